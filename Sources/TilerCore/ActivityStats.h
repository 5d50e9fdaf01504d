#pragma once

#include "TilerCore/Calendar.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace brivola {

// Usage numbers kept on this machine only: per calendar day, windows tiled and actions by keyboard and mouse.
struct ActivityStats {
    enum class Input { keyboard, mouse };

    struct Day {
        std::int64_t windowsTiled = 0;
        std::int64_t keyboardActions = 0;
        std::int64_t mouseActions = 0;

        bool operator==(const Day&) const = default;
    };

    std::map<std::string, Day> days;

    bool operator==(const ActivityStats&) const = default;

    // "YYYY-MM-DD" of the moment's day in the calendar.
    static std::string dayKey(WallTime date, const Calendar& calendar);

    void recordTiled(std::int64_t count, WallTime date, const Calendar& calendar);
    void recordAction(Input input, WallTime date, const Calendar& calendar);

    // Sums over the stored days of the calendar week that holds `date`.
    Day total(WallTime inWeekOf, const Calendar& calendar) const;
    Day allTime() const;
    void reset() { days.clear(); }

    nlohmann::json toJson() const;
    // Strict: any bad entry rejects the whole object.
    static std::optional<ActivityStats> fromJson(const nlohmann::json& value);
};

} // namespace brivola
