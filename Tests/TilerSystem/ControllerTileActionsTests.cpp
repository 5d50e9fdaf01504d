/*
 * Sends the actions of a tile's on-screen handle to the controller and checks the board, the
 * focus, the window frames and the saved settings they lead to. An action names a screen and a
 * tile index, and the controller applies it to that tile's front window or stack. Most tests end
 * on the saved count of mouse actions, so each click in a test matters to its last expectation.
 */
#include "TiledControllerTest.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brivola {
namespace {

class ControllerTileActionsTest : public TiledControllerTest {
protected:
    void click(const TileAction& action, std::int64_t tile) { controller().tileAction(action, key(), tile); }

    // The windows in the order of their ids.
    std::vector<SimWindowId> stackInOneTile(int windows) {
        // Written before the windows are tiled, so that the first layout already has one tile and
        // stacks them all in it.
        TilerSettings settings;
        settings.memory.defaults = ScreenPrefs(LayoutStyle::grid, 1, MainShare::half);
        writeSettings(settings);
        auto stacked = tileWindows(windows);
        // The chip number of a show action counts along the ids, not from front to back, so the
        // expected windows are sorted the same way.
        std::sort(stacked.begin(), stacked.end(),
                  [this](SimWindowId a, SimWindowId b) { return idOf(a) < idOf(b); });
        return stacked;
    }
};

TEST_F(ControllerTileActionsTest, ShowBringsAWindowOfTheStableStackOrderForward) {
    const auto byId = stackInOneTile(2);

    // Going 1, 0, 1 makes the second and third clicks change the front window, whichever one was
    // in front at first.
    for (const int chip : {1, 0, 1}) {
        click(TileAction::show(chip), 0);
        EXPECT_EQ(frontOf(0), byId[chip]);
        EXPECT_EQ(desk().focusedWindow(), byId[chip]);
        EXPECT_EQ(desk().zOrder().front(), byId[chip]);
    }
    click(TileAction::show(2), 0); // a chip of a window that left: counted, nothing else
    EXPECT_EQ(frontOf(0), byId[1]);
    // Three clicks on real chips and one on chip 2, which a stack of two does not have, make four.
    EXPECT_EQ(savedMouseActions(), 4);
}

TEST_F(ControllerTileActionsTest, NextAndPreviousActivateTheNewFrontToStay) {
    // Three windows tell the directions apart: from the second, previous must return to the first,
    // where another next would reach the third.
    stackInOneTile(3);
    const SimWindowId before = frontOf(0);
    desk().focusWindow(before);
    advance(0.2);

    click(TileAction::next(), 0);
    const SimWindowId after = frontOf(0);
    ASSERT_NE(after, before);
    EXPECT_EQ(desk().focusedWindow(), after);
    // Time for later passes, which must not put the old front window back.
    advance(2.1);
    EXPECT_EQ(frontOf(0), after);

    click(TileAction::previous(), 0);
    EXPECT_EQ(frontOf(0), before);
    EXPECT_EQ(desk().focusedWindow(), before);
    EXPECT_EQ(savedMouseActions(), 2);
}

TEST_F(ControllerTileActionsTest, ButtonsActOnTheFrontWindowOfTheirTile) {
    tileWindows(3);
    // Read before the click, since the action moves windows and frontOf(2) may name another one
    // afterwards.
    const SimWindowId big = frontOf(2);
    click(TileAction::makeBig(), 2);
    EXPECT_EQ(tileOf(big), 0);
    EXPECT_EQ(frame(big), tileFrame(0));

    // Fill and focus both show the window alone; focus also gives it the focus.
    const SimWindowId filled = frontOf(1);
    // The first click fills and the second puts the window back in its tile; focus below toggles
    // the same way.
    click(TileAction::fill(), 1);
    EXPECT_EQ(frame(filled), focusFrame());
    click(TileAction::fill(), 1);
    EXPECT_EQ(frame(filled), tileFrame(1));

    click(TileAction::focus(), 1);
    EXPECT_EQ(frame(filled), focusFrame());
    EXPECT_EQ(desk().focusedWindow(), filled);
    click(TileAction::focus(), 1);
    EXPECT_EQ(frame(filled), tileFrame(1));

    const SimWindowId floated = frontOf(2);
    click(TileAction::floating(), 2);
    EXPECT_EQ(tileOf(floated), -1);
    EXPECT_EQ(requests().back(), UIRequest::floatHUD("Floating", "Notes is left where it is", key()));
    EXPECT_EQ(board().tiles().size(), 2U);
    // One makeBig, two fills, two focuses and one float.
    EXPECT_EQ(savedMouseActions(), 6);
}

TEST_F(ControllerTileActionsTest, StaleHandlesCountNothingAndASingleWindowDoesNotCycle) {
    tileWindows(2);
    const TileBoard before = board();
    // With two windows the valid tiles are 0 and 1. A bad index or an unknown screen is dropped
    // before counting, unlike a missing chip on a real tile.
    click(TileAction::makeBig(), 2); // one past the last tile
    click(TileAction::makeBig(), -1);
    controller().tileAction(TileAction::makeBig(), "no such screen", 0);
    EXPECT_EQ(savedMouseActions(), 0);

    // The tile exists, so the click counts although a stack of one has nothing to cycle to.
    click(TileAction::next(), 1);
    EXPECT_EQ(board(), before);
    EXPECT_EQ(savedMouseActions(), 1);
}

TEST_F(ControllerTileActionsTest, DimTurnsOffOnlyFromTheFocusedWindow) {
    tileWindows(2);
    const SimWindowId first = frontOf(0);
    const SimWindowId second = frontOf(1);

    click(TileAction::dim(), 0);
    EXPECT_TRUE(savedSettings().dimOthers);
    EXPECT_EQ(desk().focusedWindow(), first);

    click(TileAction::dim(), 1); // another window: it gets focus and dimming stays
    EXPECT_TRUE(savedSettings().dimOthers);
    EXPECT_EQ(desk().focusedWindow(), second);

    // The same click as before, but its window has the focus by now, so this time it turns dimming
    // off.
    click(TileAction::dim(), 1);
    EXPECT_FALSE(savedSettings().dimOthers);
    EXPECT_EQ(savedMouseActions(), 3);
}

TEST_F(ControllerTileActionsTest, PlainShowsTheHandlesWindowAloneAndRestoreUndoesAll) {
    tileWindows(2);
    const SimWindowId window = frontOf(1);
    click(TileAction::plain(), 1);
    EXPECT_TRUE(controller().isCleanSpace(key()));
    EXPECT_EQ(frame(window), focusFrame());
    EXPECT_EQ(desk().focusedWindow(), window);

    click(TileAction::plain(), 1);
    EXPECT_FALSE(controller().isCleanSpace(key()));
    EXPECT_EQ(frame(window), tileFrame(1));

    // Plain comes from tile 1 and dim from tile 0; a single restore has to clear both and bring
    // the window back to its tile.
    click(TileAction::plain(), 1);
    click(TileAction::dim(), 0);
    click(TileAction::restore(), 1);
    EXPECT_FALSE(controller().isCleanSpace(key()));
    EXPECT_FALSE(savedSettings().dimOthers);
    EXPECT_EQ(frame(window), tileFrame(1));
    EXPECT_EQ(savedMouseActions(), 5);
}

} // namespace
} // namespace brivola
