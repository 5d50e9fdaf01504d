#pragma once

#include <chrono>

namespace brivola {

// Spans of time are whole nanoseconds so that boundaries such as 0.15 s hold exactly.
using Duration = std::chrono::nanoseconds;

// A moment on the monotonic clock, as the span since that clock's start.
using MonoTime = Duration;

// Converts a count of seconds given as a decimal, such as a setting, to a span.
constexpr Duration secondsSpan(double seconds) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

constexpr double toSeconds(Duration span) {
    return std::chrono::duration<double>(span).count();
}

} // namespace brivola
