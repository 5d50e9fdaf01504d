/*
 * Checks how `ActivityStats` counts actions under a calendar's day key, sums them by week and in
 * total, and passes through JSON. The same moments are run through a Berlin and a New York
 * calendar, so a result that ignored the calendar would differ from the expected one.
 * `recordTiled` and `recordAction` fill `days`, which the tests also write directly to set up odd
 * keys and extreme counts. `total` and `allTime` then read that same map.
 */
#include "TilerCore/ActivityStats.h"
#include "TilerCore/IcuCalendar.h"

#include <gtest/gtest.h>
#include <limits>

namespace brivola {
namespace {

using namespace std::chrono;

WallTime utc(int y, unsigned m, unsigned d, int hour, int minute = 0, int second = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hour} + minutes{minute} + seconds{second};
}

// Monday-first weeks, one hour ahead of UTC in winter.
const IcuCalendar& berlin() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // stored, as the table of week cases does.
    static const IcuCalendar calendar("Europe/Berlin", "de_DE");
    return calendar;
}

// Sunday-first weeks, five hours behind UTC in winter.
const IcuCalendar& newYork() {
    static const IcuCalendar calendar("America/New_York", "en_US");
    return calendar;
}

TEST(ActivityStats, CountsOnTheCalendarsOwnDay) {
    // 23:00 UTC on 7 March is already midnight in Berlin but still the evening in New York.
    const WallTime beforeMidnight = utc(2026, 3, 7, 22, 59, 59);
    const WallTime atMidnight = utc(2026, 3, 7, 23);
    EXPECT_EQ(ActivityStats::dayKey(beforeMidnight, berlin()), "2026-03-07");
    EXPECT_EQ(ActivityStats::dayKey(atMidnight, berlin()), "2026-03-08");
    EXPECT_EQ(ActivityStats::dayKey(atMidnight, newYork()), "2026-03-07");

    ActivityStats stats;
    // A count of zero or less must not even create an entry for the day, hence the check for an
    // empty map.
    stats.recordTiled(0, atMidnight, berlin());
    stats.recordTiled(-2, atMidnight, berlin());
    EXPECT_TRUE(stats.days.empty());

    stats.recordAction(ActivityStats::Input::keyboard, beforeMidnight, berlin());
    // The three numbers of a `Day` are windows tiled, keyboard actions and mouse actions, in that
    // order.
    EXPECT_EQ(stats.days.at("2026-03-07"), (ActivityStats::Day{0, 1, 0}));
    stats.recordAction(ActivityStats::Input::mouse, atMidnight, berlin());
    stats.recordTiled(3, atMidnight, berlin());
    stats.recordTiled(2, atMidnight, berlin());
    // The two calls add up, 3 + 2 = 5, and the keyboard action one second earlier stays under the
    // previous day.
    EXPECT_EQ(stats.days.at("2026-03-08"), (ActivityStats::Day{5, 0, 1}));
    EXPECT_EQ(stats.days.size(), 2u);

    // A count edited up to the limit in the file stays at the limit instead of overflowing.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    stats.days["2026-03-08"].windowsTiled = most;
    stats.recordTiled(1, atMidnight, berlin());
    EXPECT_EQ(stats.days.at("2026-03-08").windowsTiled, most);
    // The other stored day has no tiled windows, so the sum over all days is exactly the limit as
    // well.
    EXPECT_EQ(stats.allTime().windowsTiled, most);
}

TEST(ActivityStats, WeekTotalsFollowTheCalendarsFirstWeekday) {
    ActivityStats stats;
    // The tiled counts are distinct powers of two, so a sum tells exactly which days went into it:
    // 30 can only be 2 + 4 + 8 + 16. The last two keys name no day; they belong to no week but
    // still count in the all-time sum.
    stats.days = {
        {"2026-03-01", {1, 0, 0}},  // Sunday
        {"2026-03-02", {2, 0, 0}},  // Monday
        {"2026-3-4", {4, 1, 1}},    // Wednesday, unpadded
        {"2026-03-07", {8, 0, 0}},  // Saturday
        {"2026-03-08", {16, 0, 0}}, // Sunday
        {"2026-03", {32, 0, 0}},    {"someday", {64, 0, 0}},
    };
    const WallTime wednesday = utc(2026, 3, 4, 12);

    struct Case {
        const char* name;
        const Calendar& calendar;
        WallTime date;
        std::int64_t tiled;
    };
    // In the third case 23:30 UTC on Sunday 1 March is 00:30 on Monday 2 March in Berlin, so the
    // week that starts there is summed, not the one ending on the 1st.
    const Case cases[] = {
        {"Monday-first week: Monday to Sunday", berlin(), wednesday, 2 + 4 + 8 + 16},
        {"Sunday-first week: Sunday to Saturday", newYork(), wednesday, 1 + 2 + 4 + 8},
        {"first day of the week", berlin(), utc(2026, 3, 1, 23, 30), 2 + 4 + 8 + 16},
        {"a week with nothing stored", newYork(), utc(2026, 4, 15, 12), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stats.total(c.date, c.calendar).windowsTiled, c.tiled);
    }
    // The single keyboard and mouse action come from the key "2026-3-4", so an unpadded date has
    // to be understood and not merely compared as text.
    EXPECT_EQ(stats.total(wednesday, berlin()), (ActivityStats::Day{30, 1, 1}));
    // 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
    EXPECT_EQ(stats.allTime(), (ActivityStats::Day{127, 1, 1}));

    // A calendar that cannot place the week or the stored days counts nothing for the week.
    struct Blank final : Calendar {
        CalendarDay day(WallTime) const override { return {}; }
        std::optional<WallTime> noon(std::int64_t, std::int64_t, std::int64_t) const override {
            return std::nullopt;
        }
        std::optional<WallInterval> week(WallTime moment) const override {
            // Starts and ends at the same moment, so the week has no length.
            return WallInterval{moment, moment};
        }
    };
    EXPECT_EQ(stats.total(wednesday, Blank()), ActivityStats::Day{});
    EXPECT_EQ(ActivityStats::dayKey(wednesday, Blank()), "0000-00-00");

    stats.reset();
    EXPECT_EQ(stats.allTime(), ActivityStats::Day{});
}

TEST(ActivityStats, TheUsersOwnCalendarGivesDayKeys) {
    const IcuCalendar calendar;
    const std::string key = ActivityStats::dayKey(utc(2026, 6, 15, 12), calendar);
    // The calendar depends on the machine, so just the shape of the key is checked. The assertion
    // also stops the test before `key[4]` could reach past a shorter string.
    ASSERT_EQ(key.size(), 10u);
    EXPECT_EQ(key[4], '-');
    EXPECT_TRUE(calendar.week(utc(2026, 6, 15, 12)));
}

TEST(ActivityStats, JsonIsWrittenWholeAndReadStrictly) {
    ActivityStats stats;
    stats.days["2026-03-07"] = {1, 2, 3};
    stats.days["any text"] = {0, 0, 0};
    EXPECT_EQ(ActivityStats{}.toJson().dump(), R"({"days":{}})");
    EXPECT_EQ(stats.toJson()["days"]["2026-03-07"],
              nlohmann::json::parse(R"({"keyboardActions":2,"mouseActions":3,"windowsTiled":1})"));
    // "any text" survives the round trip, which shows that keys are not checked to be dates when
    // read.
    EXPECT_EQ(ActivityStats::fromJson(stats.toJson()), stats);

    // The unknown fields "x" and "y" are skipped, while the three known counts are read.
    const auto good = R"({"days":{"d":{"windowsTiled":1,"keyboardActions":2,"mouseActions":3,"x":0}},"y":1})";
    EXPECT_EQ(ActivityStats::fromJson(nlohmann::json::parse(good)), (ActivityStats{{{"d", {1, 2, 3}}}}));

    // All of these parse as JSON, so it is `fromJson` that has to refuse them. A count must be
    // present and a whole number in range: 1.5, true and 1e30 all fail. In the entry with "ok" and
    // "d", one bad day rejects the whole document, including the good day.
    const char* bad[] = {
        R"({})",
        R"({"days":[]})",
        R"({"days":null})",
        R"({"days":{"d":{"windowsTiled":1,"keyboardActions":2}}})",
        R"({"days":{"d":{"windowsTiled":"1","keyboardActions":2,"mouseActions":3}}})",
        R"({"days":{"d":{"windowsTiled":true,"keyboardActions":2,"mouseActions":3}}})",
        R"({"days":{"d":{"windowsTiled":1.5,"keyboardActions":2,"mouseActions":3}}})",
        R"({"days":{"d":{"windowsTiled":null,"keyboardActions":2,"mouseActions":3}}})",
        R"({"days":{"d":{"windowsTiled":1e30,"keyboardActions":2,"mouseActions":3}}})",
        R"({"days":{"ok":{"windowsTiled":1,"keyboardActions":2,"mouseActions":3},"d":[]}})",
        R"([])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ActivityStats::fromJson(nlohmann::json::parse(text)));
    }
}

} // namespace
} // namespace brivola
