/*
 * Follows a controller from construction through start() to stop() or destruction, and checks what
 * it registers, saves and leaves behind. make() builds it without running anything; start()
 * registers the shortcuts at once and schedules the first pass for 0.15 s later. The simulated
 * desktop plays the system: it can reserve key combinations for another program, withdraw the
 * accessibility permission and raise the events that would normally bring a pass. stateChanges()
 * is used to tell whether a pass has run.
 */
#include "ControllerFixture.h"
#include "Platform/InputState.h"
#include "TilerCore/Key.h"
#include "TilerCore/KeyCombo.h"

#include <fstream>
#include <gtest/gtest.h>

namespace brivola {
namespace {

class ControllerLifecycleTest : public ControllerTest {};

constexpr std::uint32_t prefixFlags = modifierFlag::control | modifierFlag::option;
constexpr std::uint32_t periodKey = 47; // retile with the default prefix

TEST_F(ControllerLifecycleTest, NothingRunsBeforeStartAndTheFirstPassFollowsStart) {
    enableStatusFile();
    addScreen();
    openWindow(launch("com.example.notes", "Notes"));
    make();
    // A space change and a new screen would each bring a pass in a started controller; here ten
    // seconds go by without one.
    desk().changeSpace();
    addScreen({1440, 0, 1920, 1080});
    advance(10);
    EXPECT_EQ(stateChanges(), 0);
    EXPECT_FALSE(std::filesystem::exists(statusFile()));
    EXPECT_EQ(desk().hotKeyCount(), 0u);

    start();
    EXPECT_EQ(desk().hotKeyCount(), 29u);
    // The two steps enclose the delay: nothing at 0.149 s, the first pass at 0.150 s.
    advance(0.149);
    EXPECT_EQ(stateChanges(), 0);
    advance(0.001);
    EXPECT_EQ(stateChanges(), 1);
    EXPECT_TRUE(std::filesystem::exists(statusFile()));
}

TEST_F(ControllerLifecycleTest, AnUndecodableSettingsFileGivesAStartedControllerWithDefaults) {
    // The array is never closed, so the text is not valid JSON. The defaults to compare with come
    // from a store whose file does not exist.
    std::ofstream(settingsFile()) << "[1, 2";
    addScreen();
    start();
    advance(0.15);
    EXPECT_EQ(controller().settings(), SettingsStore(dataDir() / "none.json").load());
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "settings.bak.json"));
    EXPECT_EQ(stateChanges(), 1);
}

TEST_F(ControllerLifecycleTest, TheSystemTableHoldsWhatAnotherProgramHolds) {
    const KeyCombo retile{periodKey, {Modifiers::control, Modifiers::option}};
    const KeyCombo elsewhere{Key::left, Modifiers::command};
    desk().reserveHotKey(periodKey, prefixFlags);
    // This combination belongs to none of the controller's registrations, so it enters the table
    // only after isHeldElsewhere() has asked about it.
    desk().reserveHotKey(Key::left, modifierFlag::command);
    make();
    EXPECT_TRUE(controller().systemShortcuts().empty()) << "nothing is known before the first registration";
    start();
    EXPECT_EQ(controller().systemShortcuts(),
              (ShortcutTable{{retile, "another program (the window manager, for example)"}}));
    EXPECT_EQ(controller().unregisteredActions(), std::set<TilerAction>{TilerAction::retile});

    // A combination asked about is remembered while it is held, also across a new registration.
    EXPECT_TRUE(controller().isHeldElsewhere(elsewhere));
    EXPECT_FALSE(controller().isHeldElsewhere(KeyCombo{Key::w, Modifiers::command}));
    // The refused retile keys and the combination asked about make two. Command-W was free, so
    // asking about it added nothing.
    EXPECT_EQ(controller().systemShortcuts().size(), 2u);
    // Moving retile to free keys registers the shortcuts anew. That clears the failure, but not
    // the knowledge that the old keys are taken.
    controller().update([&](TilerSettings& s) {
        s.shortcuts.set(KeyCombo{Key::w, Modifiers::command}, TilerAction::retile);
    });
    EXPECT_TRUE(controller().unregisteredActions().empty());
    EXPECT_EQ(controller().hotkeyFailures(), 0);
    EXPECT_EQ(controller().systemShortcuts().size(), 2u) << "the old keys are still another program's";
    EXPECT_TRUE(controller().systemShortcuts().contains(elsewhere));
}

TEST_F(ControllerLifecycleTest, SharedKeysAreUnregisteredWithoutBeingAnotherProgramsShortcut) {
    make();
    controller().update([](TilerSettings& s) {
        // These keys already belong to another action by default, so two actions now claim one
        // combination. One of them goes without, 29 - 1 = 28, and since the clash is internal the
        // system table stays empty.
        s.shortcuts.set(KeyCombo{Key::g, {Modifiers::control, Modifiers::option}},
                        TilerAction::layoutColumns);
    });
    start();
    EXPECT_EQ(controller().unregisteredActions().size(), 1u);
    EXPECT_TRUE(controller().systemShortcuts().empty());
    EXPECT_EQ(desk().hotKeyCount(), 28u) << "the first of the pair keeps its keys";
}

TEST_F(ControllerLifecycleTest, SuspendedShortcutsLetGoOfTheirKeysAndComeBackWithTheLatestMap) {
    start();
    ASSERT_EQ(desk().hotKeyCount(), 29u);
    controller().suspendShortcuts(true);
    EXPECT_TRUE(controller().areShortcutsSuspended());
    EXPECT_EQ(desk().hotKeyCount(), 0u);
    EXPECT_FALSE(desk().pressHotKey(periodKey, prefixFlags));

    // A change while suspended waits for the end of the suspension.
    controller().update([](TilerSettings& s) { s.shortcuts.disable(TilerAction::retile); });
    EXPECT_EQ(desk().hotKeyCount(), 0u);
    controller().suspendShortcuts(false);
    // The registration is rebuilt from the current settings, not from the map in force when the
    // suspension began: retile was disabled meanwhile, so 28 come back instead of 29.
    EXPECT_EQ(desk().hotKeyCount(), 28u);
    EXPECT_FALSE(desk().pressHotKey(periodKey, prefixFlags));
    EXPECT_TRUE(desk().pressHotKey(Key::g, prefixFlags));
}

TEST_F(ControllerLifecycleTest, ShortcutsTheSystemRefusesAreCountedAndLogged) {
    desk().reserveHotKey(periodKey, prefixFlags);
    start();
    EXPECT_EQ(controller().hotkeyFailures(), 1);
    EXPECT_EQ(desk().hotKeyCount(), 28u);
    EXPECT_EQ(logLines(LogLevel::error), std::vector<std::string>{"1 shortcuts could not be registered"});
}

TEST_F(ControllerLifecycleTest, AccessibilityIsAskedAnewEachTime) {
    make();
    EXPECT_TRUE(controller().isAccessibilityGranted());
    // The permission can change while the controller exists, so the answer must not be cached;
    // both directions are tried.
    desk().setTrusted(false);
    EXPECT_FALSE(controller().isAccessibilityGranted());
    desk().setTrusted(true);
    EXPECT_TRUE(controller().isAccessibilityGranted());
}

TEST_F(ControllerLifecycleTest, AfterStopNothingStartsAPass) {
    addScreen();
    const auto pid = launch("com.example.notes", "Notes");
    const auto window = openWindow(pid);
    start();
    ControllerProbe::watcher(controller()).observe(runningApp(pid));
    // The first pass is still pending: stopping withdraws it.
    advance(0.1);
    // At 0.1 s the first pass is still 0.05 s away, so a state change later on would mean that
    // stop() left it scheduled.
    controller().stop();
    EXPECT_EQ(desk().hotKeyCount(), 0u);

    // Each of these events could bring a pass if its subscription were still alive, and the ten
    // seconds also cover several ticks of the 2 s timer.
    desk().moveWindow(window, {300, 300, 800, 600});
    desk().changeSpace();
    desk().wake();
    launch("com.example.mail", "Mail");
    addScreen({1440, 0, 1920, 1080});
    EXPECT_FALSE(desk().pressHotKey(periodKey, prefixFlags));
    advance(10);
    EXPECT_EQ(stateChanges(), 0);
}

TEST_F(ControllerLifecycleTest, ARunningControllerCanBeReleased) {
    addScreen();
    const auto pid = launch("com.example.notes", "Notes");
    // Already where the first layout puts it, so that layout moves nothing and starts no pass of its own.
    const auto window = openWindow(pid, {8, 33, 1424, 426});
    // The window's frame is the first tile of the default grid: 1440 - 16 = 1424 wide and (875 -
    // 16 - 8) / 2 = 425.5, rounded to 426, high.
    start();
    ControllerProbe::watcher(controller()).observe(runningApp(pid));
    advance(0.5);
    // Both calls leave work waiting at the moment of destruction. Were it to run afterwards, it
    // would use a controller that is gone.
    ControllerProbe::scheduleReconcile(controller(), std::chrono::seconds(1));
    ControllerProbe::scheduleSettleLook(controller());
    destroy();

    desk().moveWindow(window, {300, 300, 800, 600});
    desk().changeSpace();
    addScreen({1440, 0, 1920, 1080});
    desk().pressHotKey(periodKey, prefixFlags);
    advance(10);
    // The one change is the pass at 0.15 s, before the controller was destroyed.
    EXPECT_EQ(stateChanges(), 1);
    EXPECT_EQ(desk().hotKeyCount(), 0u);
}

TEST_F(ControllerLifecycleTest, StopPutsWindowsParkedForAnotherWorkspaceBack) {
    addScreen();
    const auto pid = launch("com.example.notes", "Notes");
    const auto first = openWindow(pid, {100, 100, 800, 600});
    const auto second = openWindow(pid, {300, 200, 800, 600});
    start();
    advance(3);
    const PlatformRect firstTiled = frame(first);
    const PlatformRect secondTiled = frame(second);

    controller().addWorkspace("Other");
    advance(1);
    // The only screen ends at x = 1440, so a parked window lies wholly to its right. Unless stop()
    // brings it back, the user could not reach it.
    EXPECT_GE(frame(first).x, 1440);
    EXPECT_GE(frame(second).x, 1440);

    controller().stop();
    // The windows return to their tiled frames, not to the ones they opened with, and within
    // stop() itself, since no time is advanced.
    EXPECT_EQ(frame(first), firstTiled);
    EXPECT_EQ(frame(second), secondTiled);
}

TEST_F(ControllerLifecycleTest, AShortcutPressReachesTheController) {
    addScreen();
    start();
    ASSERT_TRUE(desk().pressHotKey(17, prefixFlags)); // toggle tiling
    // The new state has to be in the saved settings too, not just in memory, within 10 ms of the
    // press.
    advance(0.01);
    EXPECT_FALSE(controller().settings().isEnabled);
    EXPECT_FALSE(savedSettings().isEnabled);
}

} // namespace
} // namespace brivola
