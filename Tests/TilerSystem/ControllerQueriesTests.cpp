/*
 * Checks what the controller answers about screens, apps and windows. Each test builds a simulated
 * desktop first and then asks, with a key from displays() where one particular screen is meant.
 * Tests that depend on windows call start() and advance the clock by 0.15 s, when the first pass
 * runs; names, capacities and preferences are asked without starting.
 */
#include "ControllerFixture.h"
#include "TileFrames.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class ControllerQueriesTest : public ControllerTest {
protected:
    // Reads the desktop anew at each call, in the order the screens were added here, not from left
    // to right. A key needed after its screen is gone has to be copied out first.
    std::vector<DisplayInfo> displays() { return Displays::all(desk().platform()); }
};

// A lone screen is "This screen", and of three the one at index 1 is "Screen 2". With no screens,
// or with the key of a screen that has left, the plain word is the fallback.
TEST_F(ControllerQueriesTest, ScreensAreNamedByTheirPlace) {
    EXPECT_EQ(controller().displayName("anything"), "Screen");
    const auto first = addScreen();
    EXPECT_EQ(controller().displayName(displays()[0].key), "This screen");
    addScreen({1440, 0, 1440, 900});
    const auto third = addScreen({2880, 0, 1440, 900});
    EXPECT_EQ(controller().displayCount(), 3);
    EXPECT_EQ(controller().displayName(displays()[1].key), "Screen 2");
    const std::string leaving = displays()[2].key;
    desk().removeScreen(third);
    EXPECT_EQ(controller().displayName(leaving), "Screen");
    desk().removeScreen(first);
    EXPECT_EQ(controller().displayCount(), 1);
}

TEST_F(ControllerQueriesTest, CapacityAndPreferencesAnswerForTheRightScreen) {
    TilerSettings settings;
    settings.memory.defaults = ScreenPrefs(LayoutStyle::rows, 2, MainShare::sixty);
    writeSettings(settings);
    // With no screen yet the answer is 5. Below, the tall screen gives 3 and the wide one 5, which
    // shows that a missing key and an unknown key both fall back to the first screen.
    EXPECT_EQ(controller().capacity(LayoutStyle::grid, std::nullopt), 5);
    addScreen({0, 0, 1080, 1920}); // tall
    addScreen({1080, 0, 1440, 900});
    EXPECT_EQ(controller().capacity(LayoutStyle::grid, std::nullopt), 3);
    EXPECT_EQ(controller().capacity(LayoutStyle::grid, "no such screen"), 3);
    EXPECT_EQ(controller().capacity(LayoutStyle::grid, displays()[1].key), 5);
    // Without a key the answer is a plain ScreenPrefs, not the defaults written above; those come
    // through only for a real screen.
    EXPECT_EQ(controller().prefs(std::nullopt), ScreenPrefs());
    EXPECT_EQ(controller().prefs(displays()[0].key).style, LayoutStyle::rows);
    EXPECT_FALSE(controller().fitNote(std::nullopt));
}

TEST_F(ControllerQueriesTest, TheAppListCountsVisibleWindowsPerScreen) {
    TilerSettings settings;
    settings.policy.excludedApps = {"com.example.banana"};
    writeSettings(settings);
    addScreen();
    addScreen({1440, 0, 1440, 900});
    const auto banana = launch("com.example.banana", "Banana");
    const auto apple = launch("com.example.apple", "apple");
    openWindow(banana, {100, 100, 400, 300});
    openWindow(banana, {200, 100, 400, 300});
    openWindow(banana, {1600, 100, 400, 300});
    openWindow(apple, {1600, 100, 400, 300});
    // Minimised, so it does not count, and the left screen lists no apple at all.
    desk().setMinimized(openWindow(apple, {100, 100, 400, 300}), true);
    start();
    advance(0.15);

    const auto left = controller().apps(displays()[0].key);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], (ScreenApp{"com.example.banana", "Banana", 2, false}));
    const auto right = controller().apps(displays()[1].key);
    ASSERT_EQ(right.size(), 2u);
    // Byte order would put "Banana" first, as capitals sort before small letters.
    EXPECT_EQ(right[0], (ScreenApp{"com.example.apple", "apple", 1, true})) << "sorted regardless of case";
    EXPECT_EQ(right[1], (ScreenApp{"com.example.banana", "Banana", 1, false}));
    EXPECT_TRUE(controller().apps("no such screen").empty());
}

TEST_F(ControllerQueriesTest, TheSwitcherListsStandardWindowsByScreenFromTheLeft) {
    addScreen();
    addScreen({-1920, 0, 1920, 1080});
    const auto notes = launch("com.example.notes", "Notes");
    openWindow(notes, {-1800, 100, 400, 300}, "Left");
    openWindow(notes, {100, 100, 400, 300}, "Right");
    // The dialog is the third window open, yet the switcher holds two items.
    desk().openWindow(notes, {.kind = WindowKind::dialog, .frame = {100, 100, 300, 200}});
    start();
    advance(0.15);

    const auto model = controller().makeSwitcher(true);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->items.size(), 2u);
    const auto screens = model->screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], displays()[1].key);
    const auto leftItems = model->itemsOn(screens[0]);
    ASSERT_EQ(leftItems.size(), 1u);
    EXPECT_EQ(leftItems[0].item.title, "Left");
    EXPECT_EQ(leftItems[0].item.app, "Notes");
}

TEST_F(ControllerQueriesTest, OverlaysShowLaidOutScreensOnly) {
    addScreen();
    addScreen({1440, 0, 1440, 900});
    const auto notes = launch("com.example.notes", "Notes");
    const auto back = openWindow(notes);
    openWindow(notes);
    start();
    advance(0.15);

    const auto overlays = controller().displayOverlays();
    ASSERT_EQ(overlays.size(), 1u) << "the empty screen was never laid out";
    const DisplayOverlay& overlay = overlays[0];
    EXPECT_EQ(overlay.display, displays()[0]);
    // Three tiles but two stacks: the tile without a window is included here, while stack sizes
    // and fronts have entries for occupied tiles only.
    EXPECT_EQ(overlay.tiles.size(), 3u);
    EXPECT_EQ(overlay.stackSizes, (std::vector<int>{1, 1}));
    EXPECT_EQ(overlay.stackFronts, (std::vector<int>{0, 0}));
    EXPECT_EQ(overlay.active, 0) << "the focused window is in the first tile";
    ASSERT_EQ(overlay.fronts.size(), 2u);
    ASSERT_TRUE(overlay.fronts[1]);
    EXPECT_EQ(overlay.fronts[1]->pid, notes);
    const PlatformRect backFrame = frame(back);
    EXPECT_EQ(overlay.fronts[1]->frame,
              (TileRect{backFrame.x, backFrame.y, backFrame.width, backFrame.height}));
    EXPECT_FALSE(overlay.isClean);
    EXPECT_FALSE(overlay.focusTile);
}

} // namespace
} // namespace brivola
