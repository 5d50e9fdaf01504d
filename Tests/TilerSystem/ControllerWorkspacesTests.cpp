/*
 * Switches, fills, deletes and leaves workspaces and checks where the hidden windows go and how
 * they return. A window of a workspace that is not showing is parked: moved past the rightmost
 * screen's corner, or minimised where the manager keeps part of each window on screen. Its earlier
 * frame is kept by the controller and in a mark on the window itself, so that switching back,
 * stopping or a later start can restore it. The tests also change the screens, or let the desktop
 * show a parked window, while windows are parked.
 */
#include "TiledControllerTest.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace brivola {
namespace {

class ControllerWorkspacesTest : public TiledControllerTest {
protected:
    std::vector<std::string> names() { return controller().workspaceNames(); }

    bool onAnyScreen(const PlatformRect& window) {
        for (const DisplayInfo& display : displays()) {
            const TileRect& screen = display.full;
            // The comparisons are strict, so touching an edge is no overlap: a window at x 3360 is
            // off a screen that ends at 3360.
            if (window.x < screen.maxX() && screen.x < window.x + window.width && window.y < screen.maxY() &&
                screen.y < window.y + window.height) {
                return true;
            }
        }
        return false;
    }

    // A tiled and a fixed-size (floating) window on a right-hand screen, parked by a switch, and then that
    // screen unplugged. Answers the windows with the frames they had before parking.
    std::vector<std::pair<SimWindowId, PlatformRect>> parkedFromALostScreen() {
        addScreen({0, 0, 1440, 900});
        // Both windows open at x 1600 and 1700, right of the first screen's edge at 1440, so they
        // belong to the screen that will be removed.
        const std::uint32_t right = addScreen({1440, 0, 1920, 1080});
        const std::int32_t app = launch("com.example.notes", "Notes");
        const SimWindowId tiled = openWindow(app, {1600, 100, 800, 600});
        // Not resizable, so it floats and has no tile to go back to; its own frame is all there is
        // to restore it from.
        const SimWindowId floating =
            desk().openWindow(app, {.frame = {1700, 300, 400, 300}, .isResizable = false});
        start();
        advance(0.2);
        // Taken before the switch parks the windows, since afterwards their frames hold the
        // parking place.
        const std::vector<std::pair<SimWindowId, PlatformRect>> windows{{tiled, frame(tiled)},
                                                                        {floating, frame(floating)}};
        EXPECT_GE(frame(tiled).x, 1440);
        // Adding a workspace also switches to it, which parks both windows before their screen
        // goes.
        controller().addWorkspace("Away");
        desk().removeScreen(right);
        advance(1.0);
        for (const auto& [window, before] : windows) {
            EXPECT_FALSE(onAnyScreen(frame(window)));
        }
        return windows;
    }

    // On the main screen's usable area, as large as before where it has the room.
    void expectOnTheMainScreen(SimWindowId window, const PlatformRect& before) {
        // Read after the right-hand screen has gone, so the first display is the one that remains.
        const TileRect usable = displays().front().usable;
        const PlatformRect back = frame(window);
        EXPECT_GE(back.x, usable.x);
        EXPECT_GE(back.y, usable.y);
        EXPECT_LE(back.x + back.width, usable.maxX());
        EXPECT_LE(back.y + back.height, usable.maxY());
        // A size is cut down to the usable area but never enlarged: the floating window stays 400
        // wide, while one wider than the area comes back at the area's width.
        EXPECT_EQ(back.width, std::min(before.width, usable.width));
        EXPECT_EQ(back.height, std::min(before.height, usable.height));
    }
};

TEST_F(ControllerWorkspacesTest, HiddenWindowsParkBeyondTheRightmostScreenAndComeBack) {
    addScreen({0, 0, 1440, 900});
    addScreen({1440, 0, 1920, 1080}); // its full frame ends at x 3360 and, top-left, at y 900
    const auto windows = tileWindows(2);
    const SimWindowId sent = windows[0];
    const SimWindowId kept = windows[1];
    // Sending to a workspace acts on the focused window, so the focus chosen here decides which
    // window leaves further down.
    desk().focusWindow(sent);
    advance(0.2);
    const PlatformRect sentFrame = frame(sent);

    controller().addWorkspace("Away");
    ASSERT_EQ(controller().currentWorkspace(), 1);
    for (const SimWindowId window : windows) {
        // The corner is the right edge of the second screen, 1440 + 1920 = 3360, and its bottom
        // edge at 900.
        EXPECT_EQ(frame(window).x, 3360);
        EXPECT_EQ(frame(window).y, 900);
    }
    EXPECT_EQ(frame(sent).width, sentFrame.width); // only the position is written
    advance(2.1);                                  // passes leave parked windows alone
    EXPECT_EQ(frame(sent).x, 3360);

    controller().switchWorkspace(0);
    EXPECT_EQ(frame(sent), tileFrame(static_cast<std::size_t>(tileOf(sent))));
    EXPECT_EQ(frame(kept), tileFrame(static_cast<std::size_t>(tileOf(kept))));

    // Workspace 0 stays on screen, so the window sent to workspace 1 is parked at once, without a
    // switch.
    controller().sendFocusedToWorkspace(1);
    EXPECT_EQ(frame(sent).x, 3360);
    EXPECT_EQ(frame(kept), tileFrame(0)); // the one left takes the whole layout
    EXPECT_EQ(board().windows(), std::vector<WindowId>{idOf(kept)});

    // The frame of a window that has the layout to itself. The next switch parks it, and stopping
    // must return it to this frame rather than to its earlier half of the layout.
    const PlatformRect keptFrame = frame(kept);
    controller().switchWorkspace(1);
    EXPECT_EQ(frame(sent), tileFrame(0));
    EXPECT_EQ(frame(kept).x, 3360);

    // Stopping puts every parked window back where it was.
    controller().stop();
    EXPECT_EQ(frame(kept), keptFrame);
    // With no frame left to restore, a second round of putting back would have nothing to move.
    EXPECT_TRUE(ControllerProbe::parking(controller()).frames().empty());
}

TEST_F(ControllerWorkspacesTest,
       UnderAManagerThatKeepsACornerOnScreenParkedWindowsAreMinimisedTillTheyReturn) {
    addScreen({0, 0, 1440, 900});
    // No position hides a window completely under such a manager, so parking has to minimise it as
    // well.
    desk().keepWindowsOnScreen(PlatformSize{30, 22});
    const auto windows = tileWindows(3);
    // Minimised by its user before the switch: it stays so when it comes back.
    desk().setMinimized(windows[2], true);
    // Focused last before the switch, which decides the stacking order expected after the return.
    desk().focusWindow(windows[1]);
    advance(0.5);
    std::vector<PlatformRect> before;
    for (const SimWindowId window : windows) {
        before.push_back(frame(window));
    }

    controller().addWorkspace("Away");
    for (const SimWindowId window : windows) {
        // Either way of being out of sight will do here; the lines below ask for the minimising
        // itself.
        EXPECT_TRUE(desk().window(window).isMinimized || !onAnyScreen(frame(window))) << "window " << window;
    }
    EXPECT_TRUE(desk().window(windows[0]).isMinimized);
    EXPECT_TRUE(desk().platform().windowList.onScreenWindows()->empty()) << "nothing shows";
    // Passes that run meanwhile must not take the controller's own minimising for something to
    // undo.
    advance(2.1);

    controller().switchWorkspace(0);
    EXPECT_FALSE(desk().window(windows[0]).isMinimized);
    EXPECT_FALSE(desk().window(windows[1]).isMinimized);
    // The controller restores what it minimised itself; this window was minimised before parking
    // and is left so.
    EXPECT_TRUE(desk().window(windows[2]).isMinimized);
    EXPECT_EQ(frame(windows[0]), tileFrame(static_cast<std::size_t>(tileOf(windows[0]))));
    EXPECT_EQ(frame(windows[1]), tileFrame(static_cast<std::size_t>(tileOf(windows[1]))));
    // The window focused last comes back last, and so keeps the focus.
    EXPECT_EQ(desk().zOrder().front(), windows[1]);

    // Put back at quit, whole and on the screen.
    controller().addWorkspace("Away again");
    EXPECT_TRUE(desk().window(windows[0]).isMinimized);
    controller().stop();
    EXPECT_FALSE(desk().window(windows[0]).isMinimized);
    EXPECT_EQ(frame(windows[0]), before[0]);
}

// Whatever ends a copy while windows are parked, the next one puts them back as it starts.
TEST(ControllerParkMarks, WindowsACopyLeftParkedComeBackWhenTheNextOneStarts) {
    struct Case {
        const char* name;
        // Without a value windows are parked by position alone; with one they are minimised too,
        // and the mark has to record which it was.
        std::optional<PlatformSize> keptCorner;
    };
    const Case cases[] = {
        {"windows may go anywhere", std::nullopt},
        {"the manager keeps a corner on screen, so parked windows are minimised", PlatformSize{30, 22}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ControllerHarness h;
        h.addScreen({0, 0, 1440, 900});
        h.desk().keepWindowsOnScreen(test.keptCorner);
        const std::int32_t app = h.launch("com.example.notes", "Notes");
        const SimWindowId parked = h.openWindow(app, {100, 100, 800, 600});
        const SimWindowId shown = h.openWindow(app, {120, 120, 800, 600});
        h.start();
        h.advance(0.2);
        // Gives the focus to the window that sendFocusedToWorkspace is to take.
        h.desk().focusWindow(parked);
        h.advance(0.2);
        const PlatformRect before = h.frame(parked);
        // Adding switches to the new workspace, so the controller goes back to 0 before sending.
        // That leaves one window parked and the other in view.
        h.controller().addWorkspace("Away");
        h.controller().switchWorkspace(0);
        h.controller().sendFocusedToWorkspace(1);
        ASSERT_NE(h.frame(parked), before);
        // Asserted rather than expected, because the next lines read through the optional.
        ASSERT_TRUE(h.desk().window(parked).parkMark);
        // The mark holds the frame from before parking, which is all the next copy has to go by.
        EXPECT_EQ(h.desk().window(parked).parkMark->frame, before);
        EXPECT_EQ(h.desk().window(parked).parkMark->minimized, test.keptCorner.has_value());
        EXPECT_FALSE(h.desk().window(shown).parkMark) << "only parked windows are marked";

        // Killed: nothing is put back, and the marks stay.
        h.destroy();
        // The controller went without stop(), so nothing was put back. The marks sit on the
        // desktop's windows and outlive it.
        h.desk().endCopy();
        EXPECT_NE(h.frame(parked), before);

        h.start();
        // Checked before the clock moves: the start itself restores the window, not a later pass.
        EXPECT_EQ(h.frame(parked), before);
        EXPECT_FALSE(h.desk().window(parked).isMinimized);
        EXPECT_FALSE(h.desk().window(parked).parkMark);
        h.advance(0.2);
        // The window had been sent to another workspace, yet after the restart it shares the board
        // with the one that stayed.
        EXPECT_EQ(ControllerProbe::boards(h.controller()).begin()->second.windows().size(), 2U)
            << "it is tiled again";
    }
}

// The desktop shows a parked window again while its workspace is away: the workspace shows with it, and
// the window is back in its tile rather than left where it was parked.
TEST(ControllerBroughtBack, AParkedWindowTheDesktopShowsAgainShowsItsWorkspace) {
    struct Case {
        const char* name;
        std::optional<PlatformSize> keptCorner;
        // What the desktop does to the parked window. The controller is not told directly and has
        // to notice the change.
        std::function<void(SimDesktop&, SimWindowId)> bringBack;
    };
    const Case cases[] = {
        {"a taskbar restores it from its minimising", PlatformSize{30, 22},
         [](SimDesktop& desk, SimWindowId window) { desk.setMinimized(window, false); }},
        {"a window switcher restores and focuses it", PlatformSize{30, 22},
         [](SimDesktop& desk, SimWindowId window) {
             // Two changes in a row for one window; they must still end with its workspace
             // showing.
             desk.setMinimized(window, false);
             desk.focusWindow(window);
         }},
        {"another program activates it where windows may go anywhere", std::nullopt,
         [](SimDesktop& desk, SimWindowId window) { desk.focusWindow(window); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ControllerHarness h;
        h.addScreen({0, 0, 1440, 900});
        h.desk().keepWindowsOnScreen(test.keptCorner);
        const std::int32_t app = h.launch("com.example.notes", "Notes");
        const SimWindowId parked = h.openWindow(app, {100, 100, 800, 600});
        const SimWindowId other = h.openWindow(app, {120, 120, 800, 600});
        h.start();
        h.advance(0.2);
        const PlatformRect tile = h.frame(parked);
        h.controller().addWorkspace("Away");
        const std::int32_t away = h.launch("com.example.mail", "Mail");
        const SimWindowId mail = h.openWindow(away, {200, 200, 600, 400});
        // The focus rests on a window of the new workspace first, so that focusing the parked one
        // later is a real change.
        h.desk().focusWindow(mail);
        h.advance(0.5);
        ASSERT_NE(h.frame(parked), tile);

        test.bringBack(h.desk(), parked);
        h.advance(0.5);
        EXPECT_EQ(h.controller().currentWorkspace(), 0);
        // Back in the tile it had before, not merely visible somewhere.
        EXPECT_EQ(h.frame(parked), tile);
        EXPECT_FALSE(h.desk().window(parked).isMinimized);
        // The whole workspace returns, so the window nobody touched has lost its mark as well.
        EXPECT_FALSE(h.desk().window(other).parkMark) << "its workspace's other windows are back too";
        EXPECT_TRUE(h.desk().window(mail).parkMark) << "the away workspace's window is parked";
        h.controller().stop();
    }
}

// A manager that takes the request to minimise and keeps the window as it was: the window never read as
// minimised, so reading it so later is no restore, and the workspace that shows stays.
TEST_F(ControllerWorkspacesTest, AMinimiseTheManagerIgnoredIsNoRestore) {
    addScreen({0, 0, 1440, 900});
    desk().keepWindowsOnScreen(PlatformSize{30, 22});
    const auto windows = tileWindows(2);
    for (const SimWindowId window : windows) {
        // Set before the switch, because that is when the controller asks for the windows to be
        // minimised.
        desk().window(window).takesMinimize = false;
    }
    controller().addWorkspace("Away");
    // Long enough for the windows to be read as not minimised, which must not bring workspace 0
    // back.
    advance(3);
    EXPECT_EQ(controller().currentWorkspace(), 1);
}

TEST_F(ControllerWorkspacesTest, AWindowPutBackLosesItsMark) {
    addScreen({0, 0, 1440, 900});
    desk().keepWindowsOnScreen(PlatformSize{30, 22});
    const auto windows = tileWindows(2);
    // Counts marks on the windows themselves, so it sees what a later copy of the controller would
    // find.
    const auto marked = [&] {
        return std::count_if(windows.begin(), windows.end(),
                             [&](SimWindowId window) { return desk().window(window).parkMark.has_value(); });
    };
    controller().addWorkspace("Away");
    ASSERT_EQ(marked(), 2);
    controller().switchWorkspace(0);
    EXPECT_EQ(marked(), 0) << "shown again";

    controller().switchWorkspace(1);
    ASSERT_EQ(marked(), 2);
    controller().stop();
    EXPECT_EQ(marked(), 0) << "put back at quit";
    // No mark may stay behind on the desktop either, or the next start would restore windows that
    // were never left parked.
    EXPECT_TRUE(desk().orphanedParkMarks().empty());
}

TEST_F(ControllerWorkspacesTest, AtMostFourWorkspacesAndEveryChangeButRenameRunsAPass) {
    tileWindows(1);
    // The controller starts with one workspace, so three more reach the limit of four. An empty
    // name is replaced by "Workspace" and its number.
    for (int added = 0; added < 3; ++added) {
        controller().addWorkspace("");
    }
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Workspace 1", "Workspace 2", "Workspace 3", "Workspace 4"}));
    EXPECT_FALSE(controller().canAddWorkspace());

    const int changes = stateChanges();
    // Refused whole: no name is added, the current workspace stays and no state change is
    // announced.
    controller().addWorkspace("Fifth");
    EXPECT_EQ(names().size(), 4U);
    EXPECT_EQ(controller().currentWorkspace(), 3);
    EXPECT_EQ(stateChanges(), changes);

    controller().switchWorkspace(3); // the current one: nothing hides, yet a pass runs
    EXPECT_EQ(stateChanges(), changes + 1);
    // Spaces and tabs around the new name are trimmed off.
    controller().renameWorkspace(0, "  Mail\t");
    EXPECT_EQ(names().front(), "Mail");
    EXPECT_EQ(stateChanges(), changes + 2);
}

TEST_F(ControllerWorkspacesTest, DeletingAWorkspaceHandsItsWindowsToTheNeighbour) {
    const auto first = tileWindows(2);
    controller().addWorkspace("Second");
    // Opened while "Second" shows, so it belongs there and has that layout's first tile to itself.
    const SimWindowId later = openWindow(pid(), {200, 200, 600, 400});
    advance(0.5);
    ASSERT_EQ(tileOf(later), 0);
    // The first workspace's windows are parked at the right edge of the screen, x 1440.
    ASSERT_EQ(frame(first[0]).x, 1440);

    // The deleted workspace is the one showing. The controller falls back to workspace 0, whose
    // parked windows return and share the tiles with the window handed over.
    controller().deleteWorkspace(1);
    EXPECT_EQ(names(), std::vector<std::string>{"Workspace 1"});
    EXPECT_EQ(controller().currentWorkspace(), 0);
    for (const SimWindowId window : {first[0], first[1], later}) {
        const std::int64_t tile = tileOf(window);
        ASSERT_GE(tile, 0);
        EXPECT_EQ(frame(window), tileFrame(static_cast<std::size_t>(tile)));
    }
}

TEST_F(ControllerWorkspacesTest, ParkedWindowsStayOutOfSightWhenAScreenArrivesBesideThem) {
    const auto windows = tileWindows(2);
    controller().addWorkspace("Away");
    // The new screen will begin at exactly this x, so windows left here would come into view on
    // it.
    ASSERT_EQ(frame(windows[0]).x, 1440);
    // Taller than the first screen, it reaches below the corner the windows were parked at.
    addScreen({1440, -300, 1920, 1200});
    advance(1.0);
    for (const SimWindowId window : windows) {
        EXPECT_FALSE(onAnyScreen(frame(window)));
        // The new corner is 1440 + 1920 = 3360 across. Screens count y upwards from the first
        // one's bottom and windows downwards from its top, so a bottom at -300 is 900 + 300 = 1200
        // for a window.
        EXPECT_EQ(frame(window).x, 3360);
        EXPECT_EQ(frame(window).y, 1200);
    }

    controller().switchWorkspace(0);
    for (const SimWindowId window : windows) {
        const std::int64_t tile = tileOf(window);
        ASSERT_GE(tile, 0);
        // Parking a second time must not replace the way back: the windows return to tiles, not to
        // the first parking corner.
        EXPECT_EQ(frame(window), tileFrame(static_cast<std::size_t>(tile)));
    }
}

TEST_F(ControllerWorkspacesTest, WindowsShownAfterTheirScreenLeftComeBackOnTheMainScreen) {
    const auto windows = parkedFromALostScreen();
    controller().switchWorkspace(0);
    // The tiled window joins the main screen's layout and takes its size from there; the floating
    // one has no tile, so its old frame is fitted to the screen instead.
    ASSERT_EQ(tileOf(windows[0].first), 0);
    EXPECT_EQ(frame(windows[0].first), tileFrame(0));
    expectOnTheMainScreen(windows[1].first, windows[1].second);
}

TEST_F(ControllerWorkspacesTest, WindowsPutBackAtQuitAfterTheirScreenLeftLandOnTheMainScreen) {
    const auto windows = parkedFromALostScreen();
    // Stopping runs no layout, so here the tiled window too is put back from its old frame and
    // fitted to the remaining screen.
    controller().stop();
    for (const auto& [window, before] : windows) {
        expectOnTheMainScreen(window, before);
    }
}

} // namespace
} // namespace brivola
