/*
 * Sends tiling actions to a controller that runs on a simulated desk and checks what comes out of
 * them: window frames and tile numbers, the saved settings, the requests to the interface and the
 * running count of keyboard actions. A test first builds its desk, and where it needs its own
 * settings it writes them before tileWindows opens the windows. It then focuses a window if the
 * action depends on one, calls press and reads the results back. Time moves only through advance,
 * so a check straight after press sees what the action did by itself, while one after advance also
 * sees the later passes. The closing tests go in by other doors: restoreNormal, setTiled, activate
 * and a real shortcut press on the desk.
 */
#include "TiledControllerTest.h"
#include "TilerSystem/Adapters/HotkeyCenter.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class ControllerActionsTest : public TiledControllerTest {
protected:
    // Goes straight to perform, so no shortcut has to be registered or looked up.
    void press(TilerAction action) { controller().perform(action); }

    // Every window of the first screen's board that is in a tile sits in its tile's rectangle.
    void expectTiled(const std::vector<SimWindowId>& windows) {
        // Windows stacked in one tile share its tile number, so each of them is compared with the
        // same rectangle.
        for (const SimWindowId window : windows) {
            const std::int64_t tile = tileOf(window);
            // tileOf gives -1 for a window without a tile, which the cast below would turn into a
            // huge index. The ASSERT leaves only this helper; the calling test carries on.
            ASSERT_GE(tile, 0) << "window " << window;
            EXPECT_EQ(frame(window), tileFrame(static_cast<std::size_t>(tile))) << "window " << window;
        }
    }

    // Starts from a fresh TilerSettings, so apart from memory.defaults the written settings are
    // the built-in ones. Screens with no entry of their own take their style and count from here.
    void writeDefaults(const ScreenPrefs& prefs) {
        TilerSettings settings;
        settings.memory.defaults = prefs;
        writeSettings(settings);
    }
};

TEST_F(ControllerActionsTest, LayoutAndCountActionsLayOutTheActiveScreenAgain) {
    const auto windows = tileWindows(3);
    struct Step {
        TilerAction action;
        LayoutStyle style;
        std::int64_t count;
    };
    // The rows build on each other: an action changes either style or count and must leave the
    // other as the row before set it. So count2 keeps columns, and layoutSide keeps the 2 that
    // count2 stored.
    const Step steps[] = {
        {TilerAction::layoutRows, LayoutStyle::rows, 3},
        {TilerAction::layoutColumns, LayoutStyle::columns, 3},
        {TilerAction::count2, LayoutStyle::columns, 2}, // three windows in two tiles: one stacks
        {TilerAction::layoutSide, LayoutStyle::side, 2},
        {TilerAction::count5, LayoutStyle::side, 5}, // stored even where the screen shows fewer
        {TilerAction::layoutGrid, LayoutStyle::grid, 5},
    };
    std::int64_t counted = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(toString(step.action)));
        press(step.action);
        const ScreenPrefs prefs = savedSettings().memory.prefs(key());
        EXPECT_EQ(prefs.style, step.style);
        EXPECT_EQ(prefs.count, step.count);
        // Holds after count2 as well, where two of the three windows share a tile and so a frame.
        expectTiled(windows);
        EXPECT_EQ(savedKeyboardActions(), ++counted);
    }
}

TEST_F(ControllerActionsTest, SameOnEveryScreenReachesEveryScreenForLayoutsOnly) {
    addScreen();
    addScreen({1440, 0, 1920, 1080});
    TilerSettings settings;
    settings.sameOnEveryScreen = true;
    writeSettings(settings);
    const auto windows = tileWindows(1);
    // The focused window sits on the first screen, which makes that the screen the actions below
    // work on.
    desk().focusWindow(windows[0]);
    advance(0.2);

    press(TilerAction::layoutRows);
    EXPECT_EQ(savedSettings().memory.prefs(key(0)).style, LayoutStyle::rows);
    EXPECT_EQ(savedSettings().memory.prefs(key(1)).style, LayoutStyle::rows);

    // The flag spreads the layout style but not the main share: the first screen goes from half to
    // sixty while the second stays at half.
    press(TilerAction::growMain);
    EXPECT_EQ(savedSettings().memory.prefs(key(0)).mainShare, MainShare::sixty);
    EXPECT_EQ(savedSettings().memory.prefs(key(1)).mainShare, MainShare::half);
}

TEST_F(ControllerActionsTest, MainShareStepsStopAtBothEnds) {
    const auto windows = tileWindows(2);
    // Walks half, sixty, twoThirds and back. The third and the last press find the share already
    // at its end and must leave it there rather than wrap round.
    const std::pair<TilerAction, MainShare> steps[] = {
        {TilerAction::growMain, MainShare::sixty},     {TilerAction::growMain, MainShare::twoThirds},
        {TilerAction::growMain, MainShare::twoThirds}, {TilerAction::shrinkMain, MainShare::sixty},
        {TilerAction::shrinkMain, MainShare::half},    {TilerAction::shrinkMain, MainShare::half},
    };
    for (const auto& [action, share] : steps) {
        press(action);
        EXPECT_EQ(savedSettings().memory.prefs(key()).mainShare, share);
        expectTiled(windows);
    }
    // Six presses count six, including the two that could not change the share.
    EXPECT_EQ(savedKeyboardActions(), 6);
}

TEST_F(ControllerActionsTest, ResetSizesDropsTheHandSetSizesOfTheScreen) {
    addScreen();
    TilerSettings settings;
    // Weights of 2, 1 and 1 give the first column about half of the width and the others about a
    // quarter each. They are stored under the screen's key, which is why the screen is added
    // first.
    settings.memory.perScreen[key()] =
        ScreenPrefs(LayoutStyle::columns, 3, MainShare::half, {{2.0, 1.0, 1.0}});
    writeSettings(settings);
    const auto windows = tileWindows(3);
    // Shows that the weights are in force before the reset; without this, equal widths afterwards
    // would prove nothing.
    EXPECT_GT(frame(frontOf(0)).width, frame(frontOf(1)).width + 100);

    press(TilerAction::resetSizes);
    // The weights are removed altogether, not replaced by equal ones, and the layout falls back to
    // even columns.
    EXPECT_EQ(savedSettings().memory.prefs(key()).weights, std::nullopt);
    EXPECT_EQ(frame(frontOf(0)).width, frame(frontOf(1)).width);
    expectTiled(windows);
}

TEST_F(ControllerActionsTest, ScreenActionsWithoutAScreenChangeNothingButTheCount) {
    // No screen is added before the start, so there is none for an action to find.
    start();
    advance(0.2);
    press(TilerAction::layoutRows); // the layout actions count only when they find a screen
    press(TilerAction::count4);
    EXPECT_EQ(savedKeyboardActions(), 0);

    // These four count even though they find nothing to act on, which takes the total from 0 to 4.
    press(TilerAction::growMain);
    press(TilerAction::resetSizes);
    press(TilerAction::cleanSpace);
    press(TilerAction::swapLeft);
    EXPECT_EQ(savedKeyboardActions(), 4);
    // No entry may be stored for a screen that does not exist.
    EXPECT_TRUE(savedSettings().memory.perScreen.empty());
}

TEST_F(ControllerActionsTest, MakePrimaryAndFocusModeActOnTheFocusedWindow) {
    const auto windows = tileWindows(3);
    // Taken from the third tile, so that reaching tile 0 is a real move.
    const SimWindowId last = frontOf(2);
    desk().focusWindow(last);

    press(TilerAction::makePrimary);
    EXPECT_EQ(tileOf(last), 0);
    expectTiled(windows);

    press(TilerAction::toggleFocus);
    EXPECT_EQ(frame(last), focusFrame());
    press(TilerAction::toggleFocus);
    // Leaving focus returns the window to the tile makePrimary gave it, not to tile 2 where it
    // began.
    EXPECT_EQ(frame(last), tileFrame(0));
    EXPECT_EQ(savedKeyboardActions(), 3);
}

TEST_F(ControllerActionsTest, FloatingByHandAnnouncesItselfAndLeavesTheLayout) {
    const auto windows = tileWindows(3);
    const SimWindowId floated = frontOf(1);
    desk().focusWindow(floated);

    press(TilerAction::toggleFloat);
    ASSERT_FALSE(requests().empty());
    EXPECT_EQ(requests().back(), UIRequest::floatHUD("Floating", "Notes is left where it is", key()));
    EXPECT_FALSE(board().contains(idOf(floated)));
    // The floated window leaves no gap: the board shrinks from three tiles to two.
    EXPECT_EQ(board().tiles().size(), 2U);
    // frontOf is asked again after the float, so it names the two windows that remain and not the
    // floated one.
    expectTiled({frontOf(0), frontOf(1)});

    press(TilerAction::toggleFloat);
    EXPECT_EQ(requests().back(), UIRequest::floatHUD("Back in the layout", "Notes has a tile again", key()));
    EXPECT_TRUE(board().contains(idOf(floated)));
    expectTiled(windows);

    // With the notice switched off the window floats silently.
    controller().update([](TilerSettings& s) { s.floatNotice = false; });
    // Requests pile up in one list, so an unchanged length is what shows that no notice was sent.
    const std::size_t shown = requests().size();
    press(TilerAction::toggleFloat);
    EXPECT_EQ(requests().size(), shown);
    EXPECT_FALSE(board().contains(idOf(floated)));

    // A window no pass has seen yet is not floated.
    const SimWindowId fresh = openWindow(pid());
    // There must be no advance between opening this window and the press, or a pass would get to
    // know it.
    desk().focusWindow(fresh);
    // Plain auto takes a copy, so the comparison below is with the state before the press and not
    // with the live one.
    const auto floating = ControllerProbe::userFloating(controller());
    press(TilerAction::toggleFloat);
    EXPECT_EQ(ControllerProbe::userFloating(controller()), floating);
    EXPECT_EQ(requests().size(), shown);
}

TEST_F(ControllerActionsTest, SwapsExchangeWithAFilledNeighbourTileOnly) {
    // Three columns in one row give tiles 0, 1 and 2 from left to right, with no neighbour above
    // or below.
    writeDefaults(ScreenPrefs(LayoutStyle::columns, 3, MainShare::half));
    const auto windows = tileWindows(3);
    const SimWindowId left = frontOf(0);
    const SimWindowId right = frontOf(2);

    struct Step {
        SimWindowId focused;
        TilerAction action;
        std::int64_t tileAfter;
    };
    // The order matters, as all steps share one desk: the second undoes the first, so the last two
    // start from the original arrangement.
    const Step steps[] = {
        {left, TilerAction::swapRight, 1}, // changes places with the middle window
        {left, TilerAction::swapLeft, 0},
        {right, TilerAction::swapRight, 2}, // nothing to its right
        {right, TilerAction::swapUp, 2},    // nor above
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(toString(step.action)));
        desk().focusWindow(step.focused);
        press(step.action);
        EXPECT_EQ(tileOf(step.focused), step.tileAfter);
        expectTiled(windows);
    }

    // Towards a tile that holds no window nothing changes.
    desk().closeWindow(frontOf(1));
    // Gives a pass time to notice the closed window and close the board up to two tiles.
    advance(1.0);
    ASSERT_EQ(board().tiles().size(), 2U);
    // The window now in the last filled tile, so there is nothing to its right to change places
    // with.
    const SimWindowId second = frontOf(1);
    desk().focusWindow(second);
    press(TilerAction::swapRight);
    EXPECT_EQ(tileOf(second), 1);
}

TEST_F(ControllerActionsTest, NextAndPreviousInTileBringTheOtherWindowForwardToStay) {
    // A count of one puts both windows into the same tile, one behind the other.
    writeDefaults(ScreenPrefs(LayoutStyle::grid, 1, MainShare::half));
    tileWindows(2);
    ASSERT_EQ(board().tiles().size(), 1U);
    const SimWindowId first = frontOf(0);
    desk().focusWindow(first);
    advance(0.2);

    press(TilerAction::nextInTile);
    const SimWindowId second = frontOf(0);
    // The front window of the tile, the focus and the top of the desk's window order must all
    // change together.
    ASSERT_NE(second, first);
    EXPECT_EQ(desk().focusedWindow(), second);
    EXPECT_EQ(desk().zOrder().front(), second);
    advance(2.1); // the regular pass keeps it in front
    EXPECT_EQ(frontOf(0), second);
    EXPECT_EQ(desk().zOrder().front(), second);

    // With two windows in the tile, stepping back leads to the one the test began with.
    press(TilerAction::previousInTile);
    EXPECT_EQ(frontOf(0), first);
    EXPECT_EQ(desk().focusedWindow(), first);
    EXPECT_EQ(desk().zOrder().front(), first);
}

TEST_F(ControllerActionsTest, MoveToNextScreenNeedsTwoScreensAndWrapsAround) {
    const auto windows = tileWindows(1);
    const SimWindowId window = windows[0];
    desk().focusWindow(window);
    const PlatformRect alone = frame(window);
    // With a single screen there is nowhere to go. The window stays put, but the press still
    // counts.
    press(TilerAction::moveToNextScreen);
    EXPECT_EQ(frame(window), alone);
    EXPECT_EQ(tileOf(window, 0), 0);

    addScreen({1440, 0, 1440, 900});
    addScreen({2880, 0, 1440, 900});
    advance(1.0);
    ASSERT_EQ(displays().size(), 3U);
    // The window starts on screen 0, so three presses take it to 1, to 2 and round to 0 again.
    for (const std::size_t expected : {1U, 2U, 0U}) {
        SCOPED_TRACE(expected);
        desk().focusWindow(window);
        press(TilerAction::moveToNextScreen);
        EXPECT_EQ(tileOf(window, expected), 0);
        EXPECT_EQ(frame(window), tileFrame(0, expected));
    }
    // One press with a single screen and three with three screens.
    EXPECT_EQ(savedKeyboardActions(), 4);
}

TEST_F(ControllerActionsTest, AWindowMovedToAScreenThatLeavesTilesWhereItLands) {
    addScreen();
    // The returned number is what removeScreen needs later to take this same screen away.
    const std::uint32_t second = addScreen({1440, 0, 1440, 900});
    const auto windows = tileWindows(2);
    desk().focusWindow(windows[0]);
    press(TilerAction::moveToNextScreen);
    ASSERT_EQ(tileOf(windows[0], 1), 0);

    // The system puts the windows of a screen that leaves onto the one that stays.
    desk().removeScreen(second);
    // This frame matches no tile, so the checks below pass only if the controller lays the window
    // out again on the remaining screen.
    desk().moveWindow(windows[0], {200, 200, 600, 400});
    advance(1.0);
    ASSERT_EQ(displays().size(), 1U);
    ASSERT_GE(tileOf(windows[0]), 0);
    expectTiled(windows);
}

TEST_F(ControllerActionsTest, RequestsTogglesAndRetileCountOneKeyboardActionEach) {
    tileWindows(2);
    const std::pair<TilerAction, UIRequest> requestsFor[] = {
        {TilerAction::tabView, UIRequest::switcher(true)},
        {TilerAction::tabViewBack, UIRequest::switcher(false)},
        {TilerAction::cheatSheet, UIRequest::cheatSheet()},
    };
    std::int64_t counted = 0;
    for (const auto& [action, request] : requestsFor) {
        press(action);
        // Keeps back() from being called on an empty list.
        ASSERT_FALSE(requests().empty());
        EXPECT_EQ(requests().back(), request);
        EXPECT_EQ(savedKeyboardActions(), ++counted);
    }
    // Dimming starts switched off, so the first press turns it on and the second off.
    for (const bool dimmed : {true, false}) {
        press(TilerAction::dimOthers);
        EXPECT_EQ(savedSettings().dimOthers, dimmed);
        EXPECT_EQ(savedKeyboardActions(), ++counted);
    }
    press(TilerAction::retile);
    EXPECT_EQ(savedKeyboardActions(), ++counted);
    // Tiling starts switched on, and the press that switches it off is counted like the one that
    // brings it back.
    for (const bool enabled : {false, true}) {
        press(TilerAction::toggleTiling);
        EXPECT_EQ(savedSettings().isEnabled, enabled);
        EXPECT_EQ(savedKeyboardActions(), ++counted);
    }
}

TEST_F(ControllerActionsTest, PlainScreenNeedsTheLastFocusedWindowOnTheScreen) {
    const auto windows = tileWindows(2);
    const SimWindowId floated = frontOf(0);
    desk().focusWindow(floated);
    press(TilerAction::toggleFloat);
    advance(0.2);
    // Confirms that the floated window really is the last focused one, as the refusal below
    // depends on it.
    ASSERT_EQ(ControllerProbe::hover(controller()).lastFocused(), idOf(floated));
    press(TilerAction::cleanSpace); // the last focused window is on no board
    EXPECT_FALSE(controller().isCleanSpace(key()));

    // The order in which tileWindows returns the windows need not be tile order, so the one that
    // was not floated is picked by comparison.
    const SimWindowId shown = windows[0] == floated ? windows[1] : windows[0];
    desk().focusWindow(shown);
    advance(0.2);
    press(TilerAction::cleanSpace);
    EXPECT_TRUE(controller().isCleanSpace(key()));
    EXPECT_EQ(frame(shown), focusFrame());

    press(TilerAction::cleanSpace);
    EXPECT_FALSE(controller().isCleanSpace(key()));
    // The only window left on the board, so its tile is number 0.
    EXPECT_EQ(frame(shown), tileFrame(0));
}

TEST_F(ControllerActionsTest, RestoreNormalEndsPlainScreenFocusAndDimming) {
    tileWindows(2);
    const SimWindowId window = frontOf(1);
    desk().focusWindow(window);
    advance(0.2);
    press(TilerAction::cleanSpace);
    press(TilerAction::dimOthers);
    ASSERT_EQ(frame(window), focusFrame());

    // A single call has to end both states set above; no screen is named.
    controller().restoreNormal(std::nullopt);
    EXPECT_FALSE(controller().isCleanSpace(key()));
    EXPECT_FALSE(savedSettings().dimOthers);
    // Back in tile 1, the place it held before the plain screen.
    EXPECT_EQ(frame(window), tileFrame(1));
}

TEST_F(ControllerActionsTest, AShortcutPressLaysTheScreenOutAgain) {
    const auto windows = tileWindows(3);
    // Read from the settings, so the test does not depend on which keys the action is bound to.
    const auto combo = controller().settings().shortcuts.combo(TilerAction::layoutRows);
    ASSERT_TRUE(combo);
    ASSERT_TRUE(desk().pressHotKey(combo->keyCode, HotkeyCenter::modifierFlags(combo->modifiers)));
    // A short step is enough for the press to arrive and be carried out.
    advance(0.01);
    EXPECT_EQ(controller().settings().memory.prefs(key()).style, LayoutStyle::rows);
    expectTiled(windows);
    EXPECT_EQ(frame(frontOf(0)).width, frame(frontOf(1)).width);
    // y grows downwards, so in rows the first tile has the smaller y, while the widths are equal.
    EXPECT_LT(frame(frontOf(0)).y, frame(frontOf(1)).y);
}

TEST_F(ControllerActionsTest, SetTiledLeavesAnAppAloneAndTakesItBack) {
    const auto notes = tileWindows(2);
    const std::int32_t mail = launch("com.example.mail", "Mail");
    const SimWindowId letter = openWindow(mail, {300, 300, 700, 500});
    advance(0.5);
    ASSERT_GE(tileOf(letter), 0);

    controller().setTiled(false, "com.example.mail");
    // Checked without advancing the clock: the window has to leave the board within the call
    // itself.
    EXPECT_EQ(tileOf(letter), -1);
    EXPECT_TRUE(savedSettings().policy.excludedApps.contains("com.example.mail"));
    expectTiled(notes);

    const int changes = stateChanges();
    // A repeated call must be a no-op that does not even report a state change.
    controller().setTiled(false, "com.example.mail"); // already left alone
    EXPECT_EQ(stateChanges(), changes);

    controller().setTiled(true, "com.example.mail");
    EXPECT_GE(tileOf(letter), 0);
    expectTiled({notes[0], notes[1], letter});
}

TEST_F(ControllerActionsTest, ActivateBringsAMinimizedWindowBackWithFocus) {
    const auto windows = tileWindows(2);
    desk().focusWindow(windows[0]);
    desk().setMinimized(windows[1], true);
    advance(0.5);

    // One call restores the window, focuses it and records it as last focused, without waiting for
    // a pass.
    controller().activate(idOf(windows[1]));
    EXPECT_FALSE(desk().window(windows[1]).isMinimized);
    EXPECT_EQ(desk().focusedWindow(), windows[1]);
    EXPECT_EQ(ControllerProbe::hover(controller()).lastFocused(), idOf(windows[1]));
}

} // namespace
} // namespace brivola
