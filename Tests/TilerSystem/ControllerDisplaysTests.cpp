/*
 * Checks what happens to tiled windows when screens leave and come back: a screen's board goes
 * with it, its tiled windows are remembered for ten minutes, and a return in that time claims them
 * again. The first tests hand screen lists straight to the controller and read its boards, claims
 * and pending layouts through ControllerProbe. The later ones run the whole controller on a
 * simulated desk, remove and add real screens there, let time pass and compare window frames.
 */
#include "ControllerFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brivola {
namespace {

// The keys must match the ones under which ScreensDesk files its boards.
const DisplayInfo left{"LEFT", {0, 25, 1440, 875}, {0, 0, 1440, 900}};
const DisplayInfo right{"RIGHT", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};

// Four known windows; the right screen's board holds 1 to 3 in its tiles and 4 waiting.
class ScreensDesk : public ControllerHarness {
public:
    ScreensDesk() {
        addScreen();
        const auto pid = launch("com.example.notes", "Notes");
        for (int i = 0; i < 4; ++i) {
            windows.push_back(openWindow(pid));
        }
        make();
        // The windows have to be known before the boards refer to them, because a returning screen
        // claims only windows the controller still knows.
        ControllerProbe::listWindows(controller());
        // The board has room for three and leaves further windows floating, so the fourth one
        // opened gets no tile.
        TileBoard board(3, TileBoard::NewWindow::nextFreeTile, TileBoard::WhenFull::floating);
        for (WindowId id : {1, 2, 3, 4}) {
            board.open(id, std::nullopt);
        }
        ControllerProbe::boards(controller())["RIGHT"] = board;
        ControllerProbe::boards(controller())["LEFT"] = TileBoard(3);
    }

    // Each call is compared with the list given in the call before, so a test has to pass a first
    // list just to set the starting point.
    void screens(const std::vector<DisplayInfo>& displays) {
        ControllerProbe::handleDisplayChanges(controller(), displays);
    }

    auto& boards() { return ControllerProbe::boards(controller()); }
    auto& forcedHome() { return ControllerProbe::forcedHome(controller()); }
    auto& pending() { return ControllerProbe::pending(controller()); }

    std::vector<SimWindowId> windows;
};

TEST(ControllerDisplaysTest, TheFirstScreensAreOnlyRecorded) {
    ScreensDesk t;
    t.screens({left});
    // The RIGHT board survives although its screen is not in the list, since there is no earlier
    // list it could be missing from.
    EXPECT_EQ(t.boards().size(), 2u);
    EXPECT_TRUE(t.pending().empty());
    EXPECT_TRUE(t.forcedHome().empty());
    // Recorded: the board of a screen missing from the next call goes.
    t.screens({right});
    EXPECT_FALSE(t.boards().contains("LEFT"));
    EXPECT_EQ(t.pending(), (std::set<std::string>{"RIGHT"}));
}

TEST(ControllerDisplaysTest, AReturningScreenClaimsItsTiledWindowsThatAreStillOpen) {
    struct Case {
        double awaySeconds;
        bool closeOne;
        std::map<WindowId, std::string> forced;
    };
    // After 300 s the record still holds, but window 2 is gone and window 4 was never in a tile,
    // so 1 and 3 are claimed. After 600.001 s it has run out and nothing is claimed.
    const std::vector<Case> cases = {
        {300, true, {{1, "RIGHT"}, {3, "RIGHT"}}},
        {600.001, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awaySeconds);
        ScreensDesk t;
        t.screens({left, right});
        t.screens({left});
        EXPECT_FALSE(t.boards().contains("RIGHT"));
        EXPECT_TRUE(t.boards().contains("LEFT"));
        EXPECT_TRUE(t.pending().empty());
        if (c.closeOne) {
            // The set names the windows that stay known, so this drops window 2.
            ControllerProbe::forget(t.controller(), {1, 3, 4});
        }
        t.advance(c.awaySeconds);
        // Another pass meanwhile lets the record expire once it is older than the keep time.
        t.screens({left});
        t.screens({left, right});
        EXPECT_EQ(t.forcedHome(), c.forced);
        // The returning screen is laid out in both cases, whether or not it claims windows.
        EXPECT_EQ(t.pending(), (std::set<std::string>{"RIGHT"}));
    }
}

TEST(ControllerDisplaysTest, AScreenThatLeftEmptyIsLaidOutWhenItReturns) {
    ScreensDesk t;
    t.screens({left, right});
    // The LEFT board holds no windows, so there is nothing to claim when its screen returns.
    t.screens({right});
    t.advance(1);
    t.screens({left, right});
    EXPECT_TRUE(t.forcedHome().empty());
    EXPECT_EQ(t.pending(), (std::set<std::string>{"LEFT"}));
}

const PlatformRect rightFrame{1440, 0, 1920, 1080};

struct RightWindows {
    std::uint32_t screen = 0;
    std::vector<SimWindowId> windows;
};

// A second screen to the right of the first, with `count` windows opened and tiled on it.
RightWindows tileOnTheRight(ControllerHarness& t, int count) {
    t.addScreen();
    // The screen's number is kept so that a test can remove this screen and later add it back as
    // the same one.
    RightWindows placed{.screen = t.addScreen(rightFrame, rightFrame), .windows = {}};
    const auto pid = t.launch("com.example.notes", "Notes");
    for (int i = 0; i < count; ++i) {
        // x from 1600 lies inside the right screen, which spans 1440 to 3360, so the windows are
        // tiled there.
        placed.windows.push_back(t.openWindow(pid, {1600.0 + 10 * i, 100, 800, 600}));
    }
    t.start();
    t.advance(3);
    return placed;
}

TEST(ControllerDisplaysTest, WindowsGoBackIntoTheTilesOfAScreenThatReturnsWithinTenMinutes) {
    // 600 s is the last moment that still counts as in time; 601 s is too late.
    for (const double away : {30.0, 600.0, 601.0}) {
        SCOPED_TRACE(away);
        ControllerHarness t;
        // Here right is the screen's number and hides the DisplayInfo of the same name above.
        const auto [right, windows] = tileOnTheRight(t, 3);
        std::vector<PlatformRect> tiled;
        for (SimWindowId window : windows) {
            tiled.push_back(t.frame(window));
            EXPECT_GE(tiled.back().x, 1440);
        }

        // The system moves the windows of a screen that goes onto the one that stays.
        t.desk().removeScreen(right);
        for (SimWindowId window : windows) {
            t.desk().moveWindow(window, {100, 100, 800, 600});
        }
        t.advance(away);
        for (SimWindowId window : windows) {
            // While the screen is away its windows belong to the first one, which ends at x 1440.
            EXPECT_LT(t.frame(window).x, 1440);
        }

        t.desk().addScreen({.frame = rightFrame, .visibleFrame = rightFrame, .number = right});
        t.advance(3);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (away <= 600) {
                EXPECT_EQ(t.frame(windows[i]), tiled[i]) << i;
            } else {
                // Once the record has run out, the windows stay on the screen that took them in.
                EXPECT_LT(t.frame(windows[i]).x, 1440) << i;
            }
        }
    }
}

TEST(ControllerDisplaysTest, AWindowClaimedByAScreenThatLeftAgainTilesWhereItIs) {
    ControllerHarness t;
    const auto [right, windows] = tileOnTheRight(t, 1);
    const SimWindowId window = windows[0];
    ASSERT_GE(t.frame(window).x, 1440);

    t.desk().removeScreen(right);
    t.desk().moveWindow(window, {100, 100, 800, 600});
    t.advance(3);
    const PlatformRect tiledLeft = t.frame(window);
    // Makes sure a pass really tiled the window on the first screen, so that tiledLeft is a tile
    // and not the frame it was dropped at.
    ASSERT_NE(tiledLeft, (PlatformRect{100, 100, 800, 600}));
    // Minimised while its screen comes back, so the screen claims it but cannot take it yet.
    t.desk().setMinimized(window, true);
    t.advance(3);
    t.desk().addScreen({.frame = rightFrame, .visibleFrame = rightFrame, .number = right});
    t.advance(3);
    // The screen leaves before the window could go to it, so its claim is still open at this
    // point.
    t.desk().removeScreen(right);
    t.advance(3);

    t.desk().setMinimized(window, false);
    t.desk().moveWindow(window, {300, 300, 600, 400});
    t.advance(3);
    // A claim left over from the absent screen must not keep the window from being tiled here.
    EXPECT_EQ(t.frame(window), tiledLeft);
}

TEST(ControllerDisplaysTest, WindowsComeBackInTheirFormerTilesNotInTheOrderTheyOpened) {
    ControllerHarness t;
    const auto [right, windows] = tileOnTheRight(t, 3);
    std::vector<PlatformRect> opened;
    for (SimWindowId window : windows) {
        opened.push_back(t.frame(window));
    }

    // The user swapped the oldest and the newest window: tile order no longer follows the ids.
    for (auto& [key, board] : ControllerProbe::boards(t.controller())) {
        // The board is found by a window it holds, so the screen's key need not be known.
        if (board.contains(1)) {
            board.swap(1, 3);
            // The swap changes only the board; marking its key as pending makes the next pass move
            // the windows.
            ControllerProbe::pending(t.controller()).insert(key);
        }
    }
    t.advance(3);
    std::vector<PlatformRect> tiled;
    for (SimWindowId window : windows) {
        tiled.push_back(t.frame(window));
    }
    // The first and third windows must have traded frames, or coming back in order of opening
    // would pass the test as well.
    ASSERT_EQ(tiled[0], opened[2]);
    ASSERT_EQ(tiled[2], opened[0]);

    t.desk().removeScreen(right);
    for (SimWindowId window : windows) {
        t.desk().moveWindow(window, {100, 100, 800, 600});
    }
    t.advance(30);
    t.desk().addScreen({.frame = rightFrame, .visibleFrame = rightFrame, .number = right});
    t.advance(3);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(t.frame(windows[i]), tiled[i]) << i;
    }
}

TEST(ControllerDisplaysTest, AWindowClaimedByTwoReturningScreensIsTiledOnceAndCountedOnce) {
    ControllerHarness t;
    // Starts at 3360, where the right screen ends (1440 + 1920).
    const PlatformRect farFrame{3360, 0, 1920, 1080};
    const auto [right, windows] = tileOnTheRight(t, 1);
    const SimWindowId window = windows[0];
    const auto far = t.addScreen(farFrame, farFrame);
    t.advance(3);

    // The window's screen leaves twice, each time with the window tiled on it.
    t.desk().removeScreen(right);
    t.desk().moveWindow(window, {3500, 100, 800, 600});
    t.advance(3);
    t.desk().removeScreen(far);
    t.desk().moveWindow(window, {100, 100, 800, 600});
    t.advance(3);
    // Tiled once on each of the three screens: right, far, then the first.
    ASSERT_EQ(t.savedSettings().activity.allTime().windowsTiled, 3);

    t.desk().addScreen({.frame = rightFrame, .visibleFrame = rightFrame, .number = right});
    // Both screens return before time moves on, so a single pass meets two claims on the same
    // window.
    t.desk().addScreen({.frame = farFrame, .visibleFrame = farFrame, .number = far});
    t.advance(3);
    // Either of the two screens may win the window; both lie at 1440 or beyond.
    EXPECT_GE(t.frame(window).x, 1440);
    // Just one more than before, so the losing claim adds nothing to the count.
    EXPECT_EQ(t.savedSettings().activity.allTime().windowsTiled, 4);
}

} // namespace
} // namespace brivola
