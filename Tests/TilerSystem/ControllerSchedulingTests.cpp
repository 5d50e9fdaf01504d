/*
 * Pins down at which virtual second the controller runs its passes after a notification, a launch
 * or quit, a change of screens or spaces, a timer tick or a settling look. The table test builds a
 * new desk for each case, plays the events at their times and compares the recorded signal times
 * with the expected ones. A separate test covers a process id that is used again after its first
 * owner quit.
 */
#include "ControllerFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace brivola {
namespace {

// Passes are counted by the interface signal each complete pass ends with. The desktop holds one screen
// and one dialog, which never takes a tile, so that no layout adds passes of its own.
class SchedulingDesk : public ControllerHarness {
public:
    SchedulingDesk() {
        addScreen();
        pid_ = launch("com.example.notes", "Notes");
        dialog_ = desk().openWindow(pid_, {.kind = WindowKind::dialog, .frame = {200, 200, 400, 300}});
        start();
        ControllerProbe::watcher(controller()).observe(runningApp(pid_));
    }

    // One window notification through the watcher.
    void nudge() {
        // Reading the frame back each time makes every nudge a real move by one more point. The
        // local variable hides the method of the same name, hence this->.
        PlatformRect frame = this->frame(dialog_);
        frame.x += 1;
        desk().moveWindow(dialog_, frame);
    }

    // Times are absolute and the clock only runs forward, so events must be listed in rising
    // order.
    void at(double seconds, const std::function<void()>& event) {
        advanceTo(seconds);
        event();
    }

    std::int32_t pid_ = 0;
    SimWindowId dialog_ = 0;
};

struct Event {
    double at;
    std::function<void(SchedulingDesk&)> happen;
};

// All times are seconds since the desk was started; passes must list every signal up to until, the
// first pass at 0.15 included.
struct SchedulingCase {
    std::string name;
    std::vector<Event> events;
    double until;
    std::vector<double> passes;
    // When the controller last saw a Space change, a wake or a change of screens.
    std::optional<double> spaceChange = std::nullopt;
};

TEST(ControllerSchedulingTest, PassesRunWhenTheirTriggersSay) {
    auto nudge = [](SchedulingDesk& t) { t.nudge(); };
    auto screens = [](SchedulingDesk& t) { t.addScreen({1440, 0, 1920, 1080}); };
    // Most cases stop at 1.9 to stay clear of the timer's pass at 2.0. The first notification
    // fixes the time: 0.50 + 0.15 = 0.65, and the one at 0.64 does not move it. A change of
    // screens waits 0.6 s, so 0.5 gives 1.1 and the nudge at 0.6 brings no pass at 0.75. With the
    // button held, the pass due at 0.65 moves to 0.95 and then 1.25, after the release at 1.0. A
    // settling look comes 1 s after it is first asked for.
    const std::vector<SchedulingCase> cases = {
        {"start alone", {}, 1.9, {0.15}},
        {"ten notifications within 0.15 s",
         {{0.50, nudge},
          {0.51, nudge},
          {0.52, nudge},
          {0.53, nudge},
          {0.54, nudge},
          {0.55, nudge},
          {0.56, nudge},
          {0.57, nudge},
          {0.58, nudge},
          {0.64, nudge}},
         1.9,
         {0.15, 0.65}},
        {"a longer delay stands against a shorter one",
         {{0.5, screens}, {0.6, nudge}},
         1.9,
         {0.15, 1.1},
         0.5},
        {"application launched",
         {{0.5, [](auto& t) { t.launch("com.example.mail", "Mail"); }}},
         1.9,
         {0.15, 0.9}},
        // The quit app's dialog is kept for one more look before it counts as gone.
        {"application terminated", {{0.5, [](auto& t) { t.desk().quitApp(t.pid_); }}}, 1.9, {0.15, 0.9, 1.1}},
        {"space changed", {{0.5, [](auto& t) { t.desk().changeSpace(); }}}, 1.9, {0.15, 0.9}, 0.5},
        {"woke", {{0.5, [](auto& t) { t.desk().wake(); }}}, 1.9, {0.15, 0.9}, 0.5},
        {"the timer runs a pass and the delayed one still comes",
         {{1.8, screens}},
         2.5,
         {0.15, 2.0, 2.4},
         1.8},
        {"the timer keeps ticking", {}, 6.1, {0.15, 2.0, 4.0, 6.0}},
        {"a held button puts the pass off by 0.3 s each time",
         {{0.4, [](auto& t) { t.desk().setMouseButtons(1); }},
          {0.5, nudge},
          {1.0, [](auto& t) { t.desk().setMouseButtons(0); }}},
         1.9,
         {0.15, 1.25}},
        {"two settling looks within a second make one",
         {{0.5, [](auto& t) { ControllerProbe::scheduleSettleLook(t.controller()); }},
          {0.9, [](auto& t) { ControllerProbe::scheduleSettleLook(t.controller()); }}},
         1.9,
         {0.15, 1.5}},
        {"a settling look is not held back by a pending pass",
         {{0.5, screens}, {0.55, [](auto& t) { ControllerProbe::scheduleSettleLook(t.controller()); }}},
         1.9,
         {0.15, 1.1, 1.55},
         0.5},
    };
    for (const SchedulingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulingDesk t;
        for (const Event& event : c.events) {
            t.at(event.at, [&] { event.happen(t); });
        }
        // No event, just the rest of the time, so that a pass too many would be recorded.
        t.at(c.until, [] {});
        // A wrong count ends the whole test here, before the loop below could index past the
        // recorded times.
        ASSERT_EQ(t.stateChangeTimes().size(), c.passes.size());
        for (std::size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_NEAR(t.stateChangeTimes()[i], c.passes[i], 1e-9) << "pass " << i;
        }
        const auto spaceChange = ControllerProbe::lastSpaceChange(t.controller());
        // Both must be set or both empty, as the comparison below reads both.
        ASSERT_EQ(spaceChange.has_value(), c.spaceChange.has_value());
        if (spaceChange) {
            EXPECT_NEAR(toSeconds(*spaceChange), *c.spaceChange, 1e-9);
        }
    }
}

TEST(ControllerSchedulingTest, AProcessGivenTheIdOfOneThatQuitIsWatchedAfresh) {
    ControllerHarness t;
    t.addScreen();
    t.desk().launchApp({.bundleIdentifier = "com.example.notes", .pid = 900});
    t.start();
    auto& watcher = ControllerProbe::watcher(t.controller());
    watcher.observe(t.runningApp(900));
    ASSERT_TRUE(watcher.isObserving(900));
    t.desk().quitApp(900);
    t.advance(1);
    EXPECT_FALSE(watcher.isObserving(900));

    t.desk().launchApp({.bundleIdentifier = "com.example.mail", .pid = 900});
    const auto window = t.openWindow(900);
    watcher.observe(t.runningApp(900));
    // Runs past the timer's tick at 2.0 and the delays of the launch. The next tick is at 4.0, so
    // one more pass by 3.15 can only come from the move at 3.0, reported for the new process.
    t.advanceTo(3.0);
    const auto passes = t.stateChanges();
    t.desk().moveWindow(window, {300, 300, 800, 600});
    t.advanceTo(3.15);
    EXPECT_EQ(t.stateChanges(), passes + 1);
}

} // namespace
} // namespace brivola
