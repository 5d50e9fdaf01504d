#pragma once

// Dimming lays a translucent veil over windows, which only a compositing manager can blend: without one
// the veil would black the windows out, so dimming is not offered.
namespace brivola::DimmingAvailability {

// Said where dimming is offered while it cannot be had.
inline constexpr const char* unavailable = "Dimming needs a compositing manager, and none is running";

} // namespace brivola::DimmingAvailability
