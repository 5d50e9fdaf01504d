/*
 * Checks how `AwayTracker` remembers the windows of a screen that has gone and hands them back if
 * it returns in time. `screenLeft` makes a record, and either `screenReturned` or `expire` takes
 * it away. Times are passed in, so nothing here waits.
 */
#include "TilerCore/AwayTracker.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<WindowId>;
using Keys = std::vector<std::string>;

TEST(AwayTracker, AScreenWithoutWindowsIsNotRemembered) {
    AwayTracker tracker(600s);
    tracker.screenLeft("left", {}, 10s);
    EXPECT_TRUE(tracker.awayScreens().empty());
    EXPECT_EQ(tracker.screenReturned("left", 20s, {1}), Ids{});
}

TEST(AwayTracker, AReturningScreenGetsItsOpenWindowsBackWithinTheKeepingTime) {
    struct Case {
        const char* name;
        MonoTime returnedAt;
        Ids back;
    };
    // The screen leaves at 10s and is kept for 600s, so 610s is the last moment that still counts.
    // The result keeps the order at departure, {7, 3}, not that of the open windows, and 5 is
    // missing because it is no longer open.
    const std::vector<Case> cases = {
        {"soon", 15s, {7, 3}},
        {"exactly at the keeping time", 610s, {7, 3}},
        {"a moment too late", 610s + 1ns, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AwayTracker tracker(600s);
        tracker.screenLeft("left", {7, 5, 3}, 10s);
        // A second departure neither replaces the windows nor restarts the clock.
        tracker.screenLeft("left", {9}, 300s);
        tracker.screenLeft("right", {8}, 10s);
        EXPECT_EQ(tracker.awayScreens(), (std::set<std::string>{"left", "right"}));
        EXPECT_EQ(tracker.screenReturned("left", c.returnedAt, {3, 7, 9}), c.back);
        EXPECT_EQ(tracker.awayScreens(), (std::set<std::string>{"right"}));
        // The first return used up the record, so asking again gives nothing.
        EXPECT_EQ(tracker.screenReturned("left", c.returnedAt, {3, 7, 9}), Ids{});
    }
}

TEST(AwayTracker, ExpireDropsOnlyRecordsPastTheKeepingTime) {
    AwayTracker tracker(600s);
    tracker.screenLeft("left", {1}, 0s);
    tracker.screenLeft("right", {2}, 100s);
    EXPECT_EQ(tracker.expire(600s), Keys{});
    EXPECT_EQ(tracker.expire(600s + 1ns), Keys{"left"});
    // "left" was already reported and dropped, and "right" is 550s old.
    EXPECT_EQ(tracker.expire(650s), Keys{});
    EXPECT_EQ(tracker.expire(701s), Keys{"right"});
    EXPECT_TRUE(tracker.awayScreens().empty());
}

} // namespace
} // namespace brivola
