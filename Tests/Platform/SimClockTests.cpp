/*
 * Drives a simulated clock by hand and checks what runs, in which order and at what simulated
 * time. Tasks made by the fixture log their name and the clock's time in one shared list, so a
 * single comparison covers order and timing. Time moves through advance, runFor and sleep, which
 * differ in the work they let run.
 */
#include "Platform/Sim/SimClock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brivola {
namespace {

using std::chrono::milliseconds;

struct ClockTest : ::testing::Test {
    SimClock clock{WallTime{}};
    std::vector<std::string> ran;
    auto note(std::string what) {
        // The count is in nanoseconds, so dividing by 1,000,000 gives whole milliseconds: a task
        // at 150 ms logs "first@150". The time is read when the task runs, not when it is made.
        return [this, what] { ran.push_back(what + "@" + std::to_string(clock.now().count() / 1'000'000)); };
    }
};

TEST_F(ClockTest, WorkRunsByDeadlineThenInOrderOfSubmission) {
    auto late = clock.after(milliseconds(300), note("late"));
    auto first = clock.after(milliseconds(150), note("first"));
    auto second = clock.after(milliseconds(150), note("second"));
    auto dropped = clock.after(milliseconds(100), note("dropped"));
    dropped.cancel();
    auto now = clock.after(Duration{0}, [&] {
        ran.push_back("now");
        // Zero-delay work from inside a task waits for the current task to end.
        clock.post(Duration{0}, note("queued"));
        ran.push_back("end of now");
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs inline";

    clock.advance(milliseconds(200));
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "end of now", "queued@0", "first@150", "second@150"}));
    EXPECT_EQ(clock.now(), milliseconds(200));
    { auto withdrawn = clock.after(milliseconds(10), note("withdrawn")); }
    EXPECT_TRUE(clock.runUntilIdle());
    EXPECT_EQ(ran.back(), "late@300");
    // Five entries by 200 ms plus "late" make six, so neither "dropped" nor "withdrawn" ran.
    EXPECT_EQ(ran.size(), 6u);
}

TEST_F(ClockTest, SleepMovesTimeAndRunsOnlyAppSideEvents) {
    auto work = clock.after(milliseconds(10), note("main"));
    clock.simulateAfter(milliseconds(20), note("app"));
    clock.sleep(milliseconds(50));
    EXPECT_EQ(ran, (std::vector<std::string>{"app@20"}));
    EXPECT_EQ(clock.now(), milliseconds(50));
    clock.runDue(); // the main thread is free again: the overdue work runs late
    EXPECT_EQ(ran.back(), "main@50");
}

TEST_F(ClockTest, RepeatingTimerKeepsItsBeatAndSkipsMissedTicks) {
    auto timer = clock.every(milliseconds(100), note("tick"));
    clock.advance(milliseconds(250));
    EXPECT_EQ(ran, (std::vector<std::string>{"tick@100", "tick@200"}));

    // The sleep hides the beats at 300, 400, 500 and 600. They give one late tick at 670, and the
    // next falls on the old beat at 700, not at 770.
    auto blocker = clock.after(Duration{0}, [&] { clock.sleep(milliseconds(420)); }); // 250 -> 670
    clock.advance(milliseconds(480));                                                 // to 730
    EXPECT_EQ(ran, (std::vector<std::string>{"tick@100", "tick@200", "tick@670", "tick@700"}));

    timer.cancel();
    clock.advance(milliseconds(500));
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(ClockTest, RunForInsideATaskRunsDueWork) {
    auto timer = clock.every(milliseconds(40), note("tick"));
    // The wait happens inside a running task, yet the 40 ms timer still ticks at 40 and 80 before
    // "waited" is logged; sleep would have held those ticks back.
    auto waiter = clock.after(Duration{0}, [&] {
        clock.runFor(milliseconds(100));
        ran.push_back("waited");
    });
    clock.runDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"tick@40", "tick@80", "waited"}));
    EXPECT_EQ(clock.now(), milliseconds(100));
    EXPECT_TRUE(clock.runUntilIdle()) << "a repeating timer alone is idle";
    EXPECT_EQ(clock.now(), milliseconds(100));
}

} // namespace
} // namespace brivola
