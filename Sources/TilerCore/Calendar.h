#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace brivola {

// A moment on the wall clock. The core never reads the clock: callers pass the moment in.
using WallTime = std::chrono::system_clock::time_point;

// A day as a calendar names it; a component the calendar does not give is 0.
struct CalendarDay {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;

    bool operator==(const CalendarDay&) const = default;
};

// A closed span of wall time: both ends belong to it.
struct WallInterval {
    WallTime start;
    WallTime end;

    bool contains(WallTime moment) const { return start <= moment && moment <= end; }
    bool operator==(const WallInterval&) const = default;
};

// The user's calendar: local days in its time zone and weeks that begin on its own first weekday.
class Calendar {
public:
    virtual ~Calendar() = default;

    virtual CalendarDay day(WallTime moment) const = 0;

    // Noon of the given day in the calendar's time zone, or none when the calendar has no such day.
    virtual std::optional<WallTime> noon(std::int64_t year, std::int64_t month, std::int64_t day) const = 0;

    // From the start of the week that holds `moment` to the start of the next one.
    virtual std::optional<WallInterval> week(WallTime moment) const = 0;
};

} // namespace brivola
