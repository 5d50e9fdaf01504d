/*
 * Pins down what equality means for four value types used by the controller: requests, actions,
 * overlay snapshots and app rows. Each test builds values, compares them and, apart from the
 * action table, changes one part at a time to show that the difference is noticed. Nothing is
 * shared between the tests, and no desktop or controller is needed.
 */
#include "TilerSystem/Controller/DisplayOverlay.h"
#include "TilerSystem/Controller/ScreenApp.h"
#include "TilerSystem/Controller/TileAction.h"
#include "TilerSystem/Controller/UIRequest.h"

#include <gtest/gtest.h>
#include <vector>

namespace brivola {
namespace {

TEST(UIRequestTest, RequestsAreEqualOnlyWithTheSameCaseAndPayload) {
    // The two requests differ in their last argument alone, so the whole payload has to take part
    // in the comparison, not just the case.
    EXPECT_NE(UIRequest::floatHUD("Floating", "Notes is left where it opens", "A"),
              UIRequest::floatHUD("Floating", "Notes is left where it opens", "B"));
    EXPECT_EQ(UIRequest::floatHUD("Floating", "x", "A"), UIRequest::floatHUD("Floating", "x", "A"));
    EXPECT_NE(UIRequest::switcher(true), UIRequest::switcher(false));
    EXPECT_EQ(UIRequest::switcher(false), UIRequest::switcher(false));
    EXPECT_NE(UIRequest::menu(), UIRequest::settings());
    EXPECT_NE(UIRequest::cheatSheet(), UIRequest::menu());
    EXPECT_EQ(UIRequest::cheatSheet(), UIRequest::cheatSheet());
}

TEST(TileActionTest, ShowCarriesItsIndexAndTheOtherCasesOnlyTheirKind) {
    const std::vector<TileAction> all{
        TileAction::show(0),    TileAction::show(1), TileAction::makeBig(),  TileAction::fill(),
        TileAction::floating(), TileAction::next(),  TileAction::previous(), TileAction::focus(),
        TileAction::dim(),      TileAction::plain(), TileAction::restore(),
    };
    // Walks all 121 ordered pairs of the eleven actions, so equality is checked in both directions
    // and each action against itself. show(0) and show(1) share a kind and must still differ.
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 0; j < all.size(); ++j) {
            EXPECT_EQ(all[i] == all[j], i == j) << i << " against " << j;
        }
    }
    // A stray index on a case without one does not make it another action.
    EXPECT_EQ((TileAction{TileAction::Kind::fill, 3}), TileAction::fill());
}

TEST(DisplayOverlayTest, OnePointOfOneFrontFrameMakesADifferentSnapshot) {
    DisplayOverlay overlay;
    overlay.display = DisplayInfo{"A", {0, 25, 1440, 875}, {0, 0, 1440, 900}};
    overlay.tiles = {{0, 25, 720, 875}, {720, 25, 720, 875}};
    overlay.active = 0;
    overlay.stackSizes = {1, 2};
    overlay.stackFronts = {0, 1};
    overlay.fronts = {OverlayFront{501, {0, 25, 720, 875}}, std::nullopt};

    DisplayOverlay moved = overlay;
    EXPECT_EQ(moved, overlay);
    // The copy has to own its fronts: if it shared them with the original, both would move and
    // still compare equal. Only fronts[0] may be reached this way, since fronts[1] is empty.
    moved.fronts[0]->frame.x += 1;
    EXPECT_NE(moved, overlay);
}

TEST(ScreenAppTest, RowsAreEqualWhenAllFourFieldsAre) {
    const ScreenApp row{"com.example.notes", "Notes", 2, true};
    EXPECT_EQ(row, (ScreenApp{"com.example.notes", "Notes", 2, true}));
    // Each unequal row departs from the first in a single field: 1 instead of 2, then false
    // instead of true.
    EXPECT_NE(row, (ScreenApp{"com.example.notes", "Notes", 1, true}));
    EXPECT_NE(row, (ScreenApp{"com.example.notes", "Notes", 2, false}));
}

} // namespace
} // namespace brivola
