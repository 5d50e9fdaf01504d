/*
 * Keeps a map from day key to three counters, turns a moment into its key when something is
 * recorded, and turns keys back into dates when a week is summed. All additions go through one
 * saturating helper, so totals stop at the int64 limits instead of wrapping. The map also goes to
 * JSON and back; keys read from there are stored as they are and parsed only when a weekly total
 * is asked for.
 */
#include "TilerCore/ActivityStats.h"

#include "TilerCore/JsonRead.h"
#include "TilerCore/Text.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

namespace brivola {
namespace {

// Counters come from a file the user can edit: a huge stored count must not overflow on the next add.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // An int64 sum can overflow only when both operands have the same sign, so the sign of b
        // alone tells which limit was passed.
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

void addInto(ActivityStats::Day& sum, const ActivityStats::Day& day) {
    sum.windowsTiled = saturatingAdd(sum.windowsTiled, day.windowsTiled);
    sum.keyboardActions = saturatingAdd(sum.keyboardActions, day.keyboardActions);
    sum.mouseActions = saturatingAdd(sum.mouseActions, day.mouseActions);
}

// Reads digits with an optional leading plus, so "+07" gives 7. A minus sign, an empty piece, a
// lone "+" or a value beyond int64 gives none.
std::optional<std::int64_t> decimal(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9' || __builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, c - '0', &value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Pieces that are not numbers are dropped, and exactly three numbers must remain: "2024-05-07"
// gives 2024, 5 and 7, while "2024-05" gives none.
std::optional<WallTime> dateOfKey(std::string_view key, const Calendar& calendar) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= key.size()) {
        // Without a further dash this becomes key.size(), so the last piece runs to the end and
        // the next start lies past the loop's bound.
        const std::size_t dash = std::min(key.find('-', start), key.size());
        if (const auto n = decimal(key.substr(start, dash - start))) {
            numbers.push_back(*n);
        }
        start = dash + 1;
    }
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    return calendar.noon(numbers[0], numbers[1], numbers[2]);
}

std::optional<ActivityStats::Day> dayFromJson(const nlohmann::json& value) {
    constexpr auto low = std::numeric_limits<std::int64_t>::min();
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    const auto* tiled = jsonread::member(value, "windowsTiled");
    const auto* keyboard = jsonread::member(value, "keyboardActions");
    const auto* mouse = jsonread::member(value, "mouseActions");
    if (!tiled || !keyboard || !mouse) {
        return std::nullopt;
    }
    const auto t = jsonread::integer(*tiled, low, high);
    const auto k = jsonread::integer(*keyboard, low, high);
    const auto m = jsonread::integer(*mouse, low, high);
    if (!t || !k || !m) {
        return std::nullopt;
    }
    // The order must match the order in which Day declares its fields.
    return ActivityStats::Day{*t, *k, *m};
}

} // namespace

std::string ActivityStats::dayKey(WallTime date, const Calendar& calendar) {
    const CalendarDay day = calendar.day(date);
    // Three int64 values of up to 20 characters, two dashes and the terminator need 63 bytes.
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04" PRId64 "-%02" PRId64 "-%02" PRId64, day.year, day.month,
                  day.day);
    return buffer;
}

void ActivityStats::recordTiled(std::int64_t count, WallTime date, const Calendar& calendar) {
    // Returning before the map lookup keeps a call that tiled nothing from adding an all-zero day.
    if (count <= 0) {
        return;
    }
    Day& day = days[dayKey(date, calendar)];
    day.windowsTiled = saturatingAdd(day.windowsTiled, count);
}

void ActivityStats::recordAction(Input input, WallTime date, const Calendar& calendar) {
    Day& day = days[dayKey(date, calendar)];
    std::int64_t& counter = input == Input::keyboard ? day.keyboardActions : day.mouseActions;
    counter = saturatingAdd(counter, 1);
}

// A key that yields no date is skipped here but still counts in allTime, so the two can differ
// even when all use fell in one week.
ActivityStats::Day ActivityStats::total(WallTime inWeekOf, const Calendar& calendar) const {
    Day sum;
    const auto week = calendar.week(inWeekOf);
    if (!week) {
        return sum;
    }
    for (const auto& [key, day] : days) {
        const auto date = dateOfKey(key, calendar);
        if (date && week->contains(*date)) {
            addInto(sum, day);
        }
    }
    return sum;
}

ActivityStats::Day ActivityStats::allTime() const {
    Day sum;
    for (const auto& entry : days) {
        addInto(sum, entry.second);
    }
    return sum;
}

nlohmann::json ActivityStats::toJson() const {
    // Starts as an object because a default json value is null: with no days stored, fromJson
    // would then reject the result.
    nlohmann::json list = nlohmann::json::object();
    for (const auto& [key, day] : days) {
        // Keys can come from an edited file, and nlohmann's dump throws by default on a string
        // that is not valid UTF-8.
        list[text::validUtf8(key)] = {{"windowsTiled", day.windowsTiled},
                                      {"keyboardActions", day.keyboardActions},
                                      {"mouseActions", day.mouseActions}};
    }
    return {{"days", std::move(list)}};
}

std::optional<ActivityStats> ActivityStats::fromJson(const nlohmann::json& value) {
    const auto* list = jsonread::member(value, "days");
    if (!list || !list->is_object()) {
        return std::nullopt;
    }
    ActivityStats stats;
    for (const auto& [key, entry] : list->items()) {
        auto day = dayFromJson(entry);
        if (!day) {
            return std::nullopt;
        }
        stats.days.emplace(key, *day);
    }
    return stats;
}

} // namespace brivola
