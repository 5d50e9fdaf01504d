/*
 * Checks OverlayPlanner::plan(), which turns display overlays and settings into lists of borders,
 * veils and backdrops without creating a window. The placements follow the order of the displays
 * and, within one, of its tiles, so the tests pick them by index. The last two arguments say
 * whether there are screens and how to find the window number of a front window; a null lookup is
 * accepted and leaves placements without a window to sit above.
 */
#include "TilerUI/Overlays/OverlayPlan.h"

#include <gtest/gtest.h>
#include <map>

namespace brivola {
namespace {

using Kind = OverlayStyle::Kind;

// No tile is active by default. The two rectangles differ by a strip of 25 at the top, so a test
// can tell which one a placement was made from.
DisplayOverlay display(const std::string& key, std::vector<TileRect> tiles, std::optional<int> active = {}) {
    DisplayOverlay overlay;
    overlay.display = DisplayInfo{key, TileRect{0, 25, 1000, 775}, TileRect{0, 0, 1000, 800}};
    overlay.tiles = std::move(tiles);
    overlay.active = active;
    return overlay;
}

TilerSettings settings(HighlightStyle highlight, bool dim = false) {
    TilerSettings s;
    s.highlight = highlight;
    s.dimOthers = dim;
    s.dimAmount = 0.4;
    return s;
}

const TileRect left{0, 0, 500, 800};
const TileRect right{500, 0, 500, 800};
const TileRect third{0, 0, 300, 300};

// Window numbers by pid, as if every front window were still where the snapshot saw it.
OverlayPlanner::WindowNumberLookup numbersByPid() {
    return [](const OverlayFront& front) -> std::optional<std::int64_t> {
        if (front.pid == 0) {
            return std::nullopt;
        }
        return front.pid * 100;
    };
}

TEST(OverlayPlan, BordersFollowTheHighlightStyle) {
    const std::vector<DisplayOverlay> overlays = {display("A", {left, right}, 1), display("B", {third})};
    const OverlayPlan none = OverlayPlanner::plan(overlays, settings(HighlightStyle::none), true, nullptr);
    EXPECT_TRUE(none.empty());

    const OverlayPlan active =
        OverlayPlanner::plan(overlays, settings(HighlightStyle::activeBorder), true, nullptr);
    ASSERT_EQ(active.borders.size(), 1u);
    // Tile 1 of display A starts at 500 and is 500 wide; 2 points more on each side give 498 and
    // 504.
    EXPECT_EQ(active.borders[0].frame, (TileRect{498, -2, 504, 804}));
    EXPECT_EQ(active.borders[0].style, OverlayStyle::border(true));

    const OverlayPlan all =
        OverlayPlanner::plan(overlays, settings(HighlightStyle::allBorders), true, nullptr);
    ASSERT_EQ(all.borders.size(), 3u);
    EXPECT_EQ(all.borders[0].style, OverlayStyle::border(false));
    EXPECT_EQ(all.borders[1].style, OverlayStyle::border(true));
    EXPECT_EQ(all.borders[2].frame, third.inset(-2));
    // Display B has no active tile, so its border is an idle one.
    EXPECT_EQ(all.borders[2].style, OverlayStyle::border(false));
    EXPECT_TRUE(all.veils.empty());
}

TEST(OverlayPlan, VeilsCoverEveryTileButTheActiveOneOnlyWhileATileIsActive) {
    const TilerSettings dim = settings(HighlightStyle::none, true);
    // With no active tile on either display nothing is dimmed, even though dimming is on.
    EXPECT_TRUE(OverlayPlanner::plan({display("A", {left, right}), display("B", {third})}, dim, true, nullptr)
                    .veils.empty());

    const OverlayPlan plan =
        OverlayPlanner::plan({display("A", {left, right}, 0), display("B", {third})}, dim, true, nullptr);
    ASSERT_EQ(plan.veils.size(), 2u);
    EXPECT_EQ(plan.veils[0].frame, right);
    // An active tile on display A also veils the tiles of display B.
    EXPECT_EQ(plan.veils[1].frame, third);
    EXPECT_EQ(plan.veils[0].style, OverlayStyle::veil(0.4));
}

TEST(OverlayPlan, FocusModeOutlinesTheFocusWindowAndIsNeverVeiled) {
    DisplayOverlay focused = display("A", {left, right}, 0);
    // The focus tile is not the active tile here, so the outline must follow focusTile and not
    // active.
    focused.focusTile = 1;
    focused.fronts = {std::nullopt, OverlayFront{7, TileRect{200, 100, 600, 500}}};
    const std::vector<DisplayOverlay> overlays = {focused, display("B", {third})};

    const OverlayPlan plan =
        OverlayPlanner::plan(overlays, settings(HighlightStyle::allBorders, true), true, numbersByPid());
    ASSERT_EQ(plan.borders.size(), 2u);
    // The outline is taken from the front window's frame, not from the tile: 200 - 2 = 198 and 600
    // + 4 = 604. Pid 7 makes it sit above window 700.
    EXPECT_EQ(plan.borders[0],
              (OverlayPlacement{TileRect{198, 98, 604, 504}, OverlayStyle::border(true), 700}));
    EXPECT_EQ(plan.borders[1].frame, third.inset(-2)) << "the other display keeps its borders";
    // Only display B is veiled; the tiles of the focused display stay clear, including the one
    // that is not in focus.
    ASSERT_EQ(plan.veils.size(), 1u);
    EXPECT_EQ(plan.veils[0].frame, third);

    // Without a front window the focus tile itself is outlined; out of range nothing is.
    focused.fronts.clear();
    EXPECT_EQ(OverlayPlanner::plan({focused}, settings(HighlightStyle::activeBorder), true, nullptr).borders,
              (std::vector<OverlayPlacement>{{right.inset(-2), OverlayStyle::border(true), std::nullopt}}));
    // There are two tiles, so index 5 names none of them and must give an empty plan rather than a
    // read past the end.
    focused.focusTile = 5;
    EXPECT_TRUE(
        OverlayPlanner::plan({focused}, settings(HighlightStyle::activeBorder), true, nullptr).empty());
    EXPECT_TRUE(OverlayPlanner::plan({focused}, settings(HighlightStyle::none), true, nullptr).empty());
}

TEST(OverlayPlan, OverlaysSitAboveTheFrontWindowsThatCanBeFound) {
    DisplayOverlay overlay = display("A", {left, right, third}, 0);
    // The second front is gone from the list, the third tile has no entry.
    overlay.fronts = {OverlayFront{3, left}, OverlayFront{0, right}};
    std::vector<OverlayFront> asked;
    const OverlayPlan plan = OverlayPlanner::plan({overlay}, settings(HighlightStyle::allBorders, true), true,
                                                  [&](const OverlayFront& front) {
                                                      asked.push_back(front);
                                                      return numbersByPid()(front);
                                                  });
    ASSERT_EQ(plan.borders.size(), 3u);
    EXPECT_EQ(plan.borders[0].above, 300);
    EXPECT_EQ(plan.borders[1].above, std::nullopt);
    EXPECT_EQ(plan.borders[2].above, std::nullopt);
    ASSERT_EQ(plan.veils.size(), 2u);
    // Veil 0 belongs to tile 1, the one whose front has pid 0.
    EXPECT_EQ(plan.veils[0].above, std::nullopt);
    // The front window's own frame is looked up, not its tile.
    EXPECT_EQ(asked.front(), (OverlayFront{3, left}));
}

TEST(OverlayPlan, CleanDisplaysGetABackdropOverTheWholeScreen) {
    DisplayOverlay clean = display("A", {left});
    clean.isClean = true;
    TilerSettings s = settings(HighlightStyle::none);
    s.cleanTone = CleanTone::gray;
    const OverlayPlan plan = OverlayPlanner::plan({display("B", {third}), clean}, s, true, nullptr);
    // The backdrop takes the full rectangle starting at 0, not the one starting at 25, and display
    // B gets none because it is not clean.
    EXPECT_EQ(plan.plains, (std::vector<OverlayPlacement>{
                               {TileRect{0, 0, 1000, 800}, OverlayStyle::plain(CleanTone::gray), {}}}));
}

TEST(OverlayPlan, NothingWhileTilingIsOffOrWithoutScreens) {
    DisplayOverlay clean = display("A", {left, right}, 0);
    clean.isClean = true;
    // Borders, dimming and a clean display are all on, so each kind of overlay would be planned if
    // the two switches below did not stop it.
    TilerSettings s = settings(HighlightStyle::allBorders, true);
    EXPECT_TRUE(OverlayPlanner::plan({clean}, s, false, nullptr).empty());
    s.isEnabled = false;
    EXPECT_TRUE(OverlayPlanner::plan({clean}, s, true, nullptr).empty());
}

} // namespace
} // namespace brivola
