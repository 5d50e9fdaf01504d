#pragma once

#include "Platform/X11/X11Monitors.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <xcb/xcb.h>

namespace brivola {

// Frames of top-level windows as the server last reported them, so that a pass over unchanged windows asks
// the server nothing. The server tells us of every change to a root's child (ConfigureNotify): an entry
// lives until such an event, or a write of ours, says the frame may differ.
//
// Replies and events are ordered by request sequence numbers, not by when we happen to read them: an
// event read before a reply may be newer than the reply, so a reply is kept only when no change was seen
// at or after its request.
class X11FrameCache {
public:
    std::optional<X11Rect> find(xcb_window_t frame) const;
    // The answer to the request with this sequence number.
    void store(xcb_window_t frame, X11Rect rect, std::uint32_t requestSequence);
    // An event with this sequence number said the frame changed (mapped, unmapped, reparented, gone).
    void changed(xcb_window_t frame, std::uint32_t eventSequence);
    // An event with this sequence number gave the frame's new geometry.
    void configured(xcb_window_t frame, X11Rect rect, std::uint32_t eventSequence);
    // A request of ours may change it, at a time the window manager chooses.
    void forget(xcb_window_t frame);
    // Drops what is known of windows that are no longer top-level frames.
    void keepOnly(const std::set<xcb_window_t>& frames);

private:
    std::map<xcb_window_t, X11Rect> entries_;
    std::map<xcb_window_t, std::uint32_t> lastChange_;
};

} // namespace brivola
