/*
 * Checks when a pass runs, what holds it back and which tile each window gets. A pass follows 0.15
 * s after the start or a window event, 0.3 s after a mouse button is released, and otherwise on a
 * 2 s timer, so many tests stop at t = 2.5 to keep a tick from blurring the result. A pass lists
 * the windows, sorts out those that float, gives the rest tiles on their screen's board and writes
 * frames only where something changed. Times just short of a delay and exactly on it, such as
 * 0.149 and 0.001 more, pin the delay down.
 */
#include "ControllerFixture.h"
#include "TileFrames.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using ControllerPassTest = ControllerTest;

TEST_F(ControllerPassTest, NewWindowsTakeTheNextFreeTileAndClosingOneClosesTheGap) {
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto first = openWindow(notes, {100, 100, 800, 600});
    const auto grid = tileFrames(LayoutStyle::grid, 3);
    start();
    advance(0.15);
    EXPECT_EQ(frame(first), grid[0]);
    // The count is read from the saved settings, so this also shows that the pass stored it.
    EXPECT_EQ(savedSettings().activity.allTime().windowsTiled, 1) << "the tiled window is counted and saved";

    advance(2.35); // t = 2.5, between the 2 s timer's ticks
    const auto second = openWindow(notes, {300, 300, 500, 400});
    advance(0.149);
    EXPECT_EQ(frame(second), (PlatformRect{300, 300, 500, 400}));
    advance(0.001);
    EXPECT_EQ(frame(second), grid[1]);
    EXPECT_EQ(frame(first), grid[0]);

    advance(2.35); // t = 5.0
    desk().closeWindow(first);
    // Closing brings a pass at 0.15 s, which misses the window for the first time. The tile is
    // held until a second look at about 0.35 s, so a window absent from one listing does not make
    // the others jump.
    advance(0.2); // one miss is not enough to count the window as gone
    EXPECT_EQ(frame(second), grid[1]);
    advance(0.2); // the second miss, 0.2 s later, closes it and the gap
    EXPECT_EQ(frame(second), grid[0]);
    // Moving up into the gap does not count the second window again: two windows have been tiled,
    // not three.
    EXPECT_EQ(savedSettings().activity.allTime().windowsTiled, 2);
}

TEST_F(ControllerPassTest, OlderWindowsFoundInOnePassTakeTheEarlierTiles) {
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto mail = launch("com.example.mail", "Mail");
    const auto a = openWindow(notes);
    const auto b = openWindow(mail);
    const auto c = openWindow(notes);
    start();
    advance(0.15);
    // Ids are given in listing order (apps in launch order, each app's windows front first).
    const auto grid = tileFrames(LayoutStyle::grid, 3);
    // Notes was launched first, so its windows come before Mail's although b was opened before c.
    // Within Notes the later c is in front, which gives c, a, b.
    EXPECT_EQ(frame(c), grid[0]);
    EXPECT_EQ(frame(a), grid[1]);
    EXPECT_EQ(frame(b), grid[2]);
}

// One condition that alone must keep a pass from laying out windows.
struct Guard {
    const char* name;
    // Changes the desktop, the settings or both. It runs before the settings are written and
    // before start(), so the condition already holds at the first pass.
    std::function<void(SimDesktop&, TilerSettings&)> set;
    // What the status file should report as enabled. It mirrors the user's setting, not whether a
    // pass got through, so it is false only when tiling is switched off.
    bool enabled = true;
};

class ControllerGuardTest : public ControllerPassTest, public ::testing::WithParamInterface<Guard> {};

TEST_P(ControllerGuardTest, StopsThePassButStillWritesTheStatusFile) {
    enableStatusFile();
    TilerSettings settings;
    GetParam().set(desk(), settings);
    writeSettings(settings);
    const auto notes = launch("com.example.notes", "Notes");
    const auto window = openWindow(notes, {100, 100, 800, 600});
    start();
    advance(5);
    // Five seconds cover the first pass and two timer ticks. The window must keep its opening
    // frame, and no board may be created, since a board would mean that the pass went beyond the
    // guard.
    EXPECT_EQ(frame(window), (PlatformRect{100, 100, 800, 600}));
    EXPECT_TRUE(ControllerProbe::boards(controller()).empty());
    const auto status = readStatus();
    ASSERT_TRUE(status && status->is_object());
    EXPECT_EQ((*status)["enabled"], GetParam().enabled);
    EXPECT_EQ((*status)["windows"], 0);
}

// Each guard adds its own screen, because the last one needs a desktop without any. The names
// become part of the test names, for which GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Guards, ControllerGuardTest,
                         ::testing::Values(Guard{"tilingOff",
                                                 [](SimDesktop& desk, TilerSettings& s) {
                                                     desk.addScreen({.frame = {0, 0, 1440, 900}});
                                                     s.isEnabled = false;
                                                 },
                                                 false},
                                           Guard{"noPermission",
                                                 [](SimDesktop& desk, TilerSettings&) {
                                                     desk.addScreen({.frame = {0, 0, 1440, 900}});
                                                     desk.setTrusted(false);
                                                 }},
                                           Guard{"mouseButtonHeld",
                                                 [](SimDesktop& desk, TilerSettings&) {
                                                     desk.addScreen({.frame = {0, 0, 1440, 900}});
                                                     desk.setMouseButtons(1);
                                                 }},
                                           Guard{"stageManager",
                                                 [](SimDesktop& desk, TilerSettings&) {
                                                     desk.addScreen({.frame = {0, 0, 1440, 900}});
                                                     desk.system().setForeignValue("com.apple.WindowManager",
                                                                                   "GloballyEnabled", true);
                                                 }},
                                           Guard{"noScreen", [](SimDesktop&, TilerSettings&) {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The preference lives in another program's defaults, which a pass every two seconds would read each time.
TEST_F(ControllerPassTest, TheOtherWindowManagersPreferenceIsReadOnceAtStart) {
    addScreen();
    const auto window = openWindow(launch("com.example.notes", "Notes"));
    start();
    // Set after start() but before the first pass. The window is still tiled, so the value must
    // have been read during start().
    desk().system().setForeignValue("com.apple.WindowManager", "GloballyEnabled", true);
    advance(0.15);
    EXPECT_EQ(frame(window), tileFrames(LayoutStyle::grid, 3)[0]);
}

TEST_F(ControllerPassTest, AReleasedMouseButtonGetsAPassSoon) {
    addScreen();
    const auto window = openWindow(launch("com.example.notes", "Notes"));
    desk().setMouseButtons(1);
    start();
    advance(0.15);
    // The first pass at 0.15 s was held back by the button. The release schedules one 0.3 s later,
    // at 0.45 s, well before the timer would tick at 2 s.
    desk().setMouseButtons(0);
    advance(0.299);
    EXPECT_EQ(frame(window), (PlatformRect{100, 100, 800, 600}));
    advance(0.001);
    EXPECT_EQ(frame(window), tileFrames(LayoutStyle::grid, 3)[0]);
}

TEST_F(ControllerPassTest, DialogsFixedSizeWindowsAndExcludedAppsFloatWithANoticeOnlyForNewChoices) {
    TilerSettings settings;
    settings.policy.excludedApps = {"com.example.calc"};
    writeSettings(settings);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto calc = launch("com.example.calc", "Calculator");
    const PlatformRect where{200, 200, 400, 300};
    const auto early = desk().openWindow(calc, {.frame = where});
    start();
    advance(0.15);
    EXPECT_EQ(frame(early), where);
    EXPECT_TRUE(notices().empty()) << "windows of the first pass raise no notice";

    advance(2.35);
    // Four windows arrive together and just one notice is due: the dialog and the fixed-size
    // window float by their nature, the Calculator window because of the user's list, and the last
    // one is tiled.
    const auto dialog = desk().openWindow(notes, {.kind = WindowKind::dialog, .frame = where});
    const auto fixed = desk().openWindow(notes, {.frame = where, .isResizable = false});
    const auto late = desk().openWindow(calc, {.frame = where});
    const auto tiled = desk().openWindow(notes, {.frame = where});
    advance(3);
    for (const auto window : {dialog, fixed, late}) {
        EXPECT_EQ(frame(window), where);
    }
    // The floating windows take up no tile, so the only tiled one gets the first although it was
    // opened last.
    EXPECT_EQ(frame(tiled), tileFrames(LayoutStyle::grid, 3)[0]);
    const auto shown = notices();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              (UIRequest::FloatHUD{"Floating", "Calculator is left where it opens", firstDisplayKey()}));
}

TEST_F(ControllerPassTest, TheFloatNoticeWaitsForACompletePassAfterTilingReturns) {
    TilerSettings settings;
    settings.policy.excludedApps = {"com.example.calc"};
    settings.isEnabled = false;
    writeSettings(settings);
    addScreen();
    const auto calc = launch("com.example.calc", "Calculator");
    start();
    advance(2.5);
    // Opened while tiling is off, so the first pass after it returns finds this window already
    // there and raises no notice, as at a start. Only the next window counts as new.
    openWindow(calc);
    advance(1);
    controller().setEnabled(true);
    advance(1);
    EXPECT_TRUE(notices().empty());
    openWindow(calc);
    advance(1);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(ControllerPassTest, APassOverAnUnchangedDesktopWritesNoFrame) {
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto window = openWindow(notes);
    openWindow(notes);
    start();
    advance(3);
    // A nudge too small to be a drag: only a frame write would undo it.
    PlatformRect nudged = frame(window);
    nudged.x += 5;
    nudged.y += 5;
    desk().moveWindow(window, nudged);
    // Ten seconds take in several timer passes, and any one that wrote frames without need would
    // undo the nudge.
    advance(10);
    EXPECT_EQ(frame(window), nudged);
}

TEST_F(ControllerPassTest, StackedWindowsShareTheFrontsFrameAndTheFrontIsRaised) {
    TilerSettings settings;
    // With a single tile the two windows have to share it, which makes them a stack.
    settings.memory.defaults.count = 1;
    writeSettings(settings);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto back = openWindow(notes, {0, 100, 300, 300});
    const auto top = openWindow(notes, {500, 100, 300, 300});
    // The app's focus sits on the window below: the pass brings the focused window to the front of its stack.
    desk().app(notes).focusedWindow = back;
    start();
    advance(0.15);
    const auto single = tileFrames(LayoutStyle::grid, 1)[0];
    EXPECT_EQ(frame(back), single);
    EXPECT_EQ(frame(top), single);
    EXPECT_EQ(desk().zOrder().front(), back);
}

TEST_F(ControllerPassTest, AMinimisedWindowLeavesItsTileAndIsTiledAgainWhenItComesBack) {
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto second = openWindow(notes);
    // Opened last and therefore in front, so this window is listed first and gets the first tile.
    const auto first = openWindow(notes);
    const auto grid = tileFrames(LayoutStyle::grid, 3);
    start();
    advance(0.15);
    EXPECT_EQ(frame(second), grid[1]);
    advance(2.35);
    desk().setMinimized(first, true);
    advance(0.15);
    // A minimised window is still listed and is known to be minimised, so its tile is freed in the
    // next pass, without the second miss that a closed window needs.
    EXPECT_EQ(frame(second), grid[0]);
    advance(1);
    desk().setMinimized(first, false);
    advance(0.15);
    // Its old tile was taken meanwhile, so it comes back behind the other window and is counted as
    // tiled once more: 2 + 1 = 3.
    EXPECT_EQ(frame(first), grid[1]);
    EXPECT_EQ(savedSettings().activity.allTime().windowsTiled, 3);
}

TEST_F(ControllerPassTest, WindowsOfAQuitAppLeaveTheirTilesAfterTheGrace) {
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto mail = launch("com.example.mail", "Mail");
    openWindow(notes);
    const auto letter = openWindow(mail);
    const auto grid = tileFrames(LayoutStyle::grid, 3);
    start();
    advance(0.15);
    EXPECT_EQ(frame(letter), grid[1]);
    advance(2.35);
    desk().quitApp(notes);
    advance(0.4); // the launch-and-quit delay
    // The pass after the quit misses the windows for the first time, so Mail's window still holds
    // the second tile. The second miss 0.2 s later removes them and closes the gap.
    EXPECT_EQ(frame(letter), grid[1]);
    advance(0.2);
    EXPECT_EQ(frame(letter), grid[0]);
}

TEST_F(ControllerPassTest, AWindowOnItsForcedHomeIsFreeToLeaveIt) {
    addScreen();
    addScreen({1440, 0, 1440, 900});
    const auto notes = launch("com.example.notes", "Notes");
    const auto window = openWindow(notes, {1600, 100, 800, 600});
    start();
    advance(0.15);
    const auto displays = Displays::all(desk().platform());
    const TileRect right = displays[1].usable;
    EXPECT_EQ(frame(window), tileFrames(LayoutStyle::grid, 3, right)[0]);

    // A screen that came back marks its windows' home; this one is on that board already.
    ControllerProbe::forcedHome(
        controller())[ControllerProbe::boards(controller())[displays[1].key].windows()[0]] = displays[1].key;
    // A pass within these 2 s finds the window already on its home board and has to drop the
    // entry. If it stayed, the drag below would end with the window pulled back to the right
    // screen.
    advance(2);
    EXPECT_TRUE(ControllerProbe::forcedHome(controller()).empty());

    desk().moveWindow(window, {100, 100, 700, 500}); // dragged onto the left screen
    advance(2.5);
    EXPECT_EQ(frame(window), tileFrames(LayoutStyle::grid, 3)[0]);
}

} // namespace
} // namespace brivola
