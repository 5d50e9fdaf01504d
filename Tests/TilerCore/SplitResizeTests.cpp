/*
 * Checks that dragging the edge between tiled windows turns into new split settings, either
 * per-column weights or one main share. The first two tests run tables of hand-written frames
 * through SplitResize, where an empty expected value means that the split stays as it is. The
 * third closes the loop: it lays tiles out with LayoutEngine, moves the edges on one divider,
 * feeds the result back through SplitResize and lays out again. A divider here is the middle of
 * the gap between two neighbouring tiles.
 */
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/RectExpect.h"
#include "TilerCore/SplitResize.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using Frames = std::vector<std::optional<TileRect>>;

// The top starts at 25 rather than 0, so splits measured along y also cover a screen offset.
const TileRect laptop{0, 25, 1440, 875};

// With the defaults this gives the undragged layout; the drag test calls it again with weights or
// a main split to see where the divider lands.
std::vector<TileRect> layout(LayoutStyle style, std::int64_t count, const TileRect& frame, double gap,
                             std::optional<std::vector<double>> weights = std::nullopt,
                             std::optional<double> mainSplit = std::nullopt) {
    LayoutRequest request;
    request.style = style;
    request.count = count;
    request.screen = {frame};
    request.gap = gap;
    request.weights = std::move(weights);
    request.mainSplit = mainSplit;
    return LayoutEngine::tiles(request);
}

// Marks each tile as a readable frame. An empty entry would stand for a window whose frame could
// not be read.
Frames framesOf(const std::vector<TileRect>& tiles) {
    return Frames(tiles.begin(), tiles.end());
}

// With a gap of 8 on the laptop screen a column is (1440 - 3 * 8) / 2 = 708 wide. The first ends
// at 716 and the second starts at 724, which puts the divider at 720.
const std::vector<TileRect> twoColumns{{8, 33, 708, 859}, {724, 33, 708, 859}};
// No gap here, so neighbouring edges coincide and the dividers are exactly at 480 and 960.
const std::vector<TileRect> threeColumns{{0, 25, 480, 875}, {480, 25, 480, 875}, {960, 25, 480, 875}};

TEST(SplitResize, WeightsFollowTheDraggedEdges) {
    const struct {
        const char* name;
        LayoutStyle style;
        std::vector<TileRect> tiles;
        // Where the windows are now, in tile order. An empty entry or a list shorter than the
        // tiles gives no weights at all, not weights for the windows that are known.
        Frames actual;
        // Reference for deciding whether an edge moved. It replaces the tiles only if it has a
        // frame for each window: with the same frames as `actual` there is no drag, while one
        // missing entry brings the tiles back as reference.
        std::optional<Frames> previous;
        double gap;
        // Weights are distances between dividers over the full width, outer gaps included. A left
        // window from 8 to 816 with a gap of 8 puts the divider at 820, giving 820 / 1440 and 620
        // / 1440. A column squeezed to 144 / 1440 = 0.1 is raised to 0.15, and the other two share
        // the remaining 0.85 in their ratio of 480 to 816.
        std::optional<std::vector<double>> expected;
    } cases[] = {
        {"left widened, right follows",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}},
         std::nullopt,
         8,
         {{820.0 / 1440, 620.0 / 1440}}},
        {"twelve points is no drag",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 720, 859}, TileRect{736, 33, 696, 859}},
         std::nullopt,
         8,
         std::nullopt},
        {"just over twelve points is a drag",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 720.5, 859}, TileRect{736.5, 33, 695.5, 859}},
         std::nullopt,
         8,
         {{732.5 / 1440, 707.5 / 1440}}},
        {"a window moved whole keeps its boundaries in the gaps",
         LayoutStyle::columns,
         threeColumns,
         {TileRect{0, 25, 600, 875}, TileRect{600, 25, 480, 875}, threeColumns[2]},
         std::nullopt,
         0,
         {{600.0 / 1440, 360.0 / 1440, 480.0 / 1440}}},
        {"a squeezed column keeps the minimum",
         LayoutStyle::columns,
         threeColumns,
         {threeColumns[0], TileRect{480, 25, 816, 875}, TileRect{1296, 25, 144, 875}},
         std::nullopt,
         0,
         {{0.85 * 480 / 1296, 0.85 * 816 / 1296, 0.15}}},
        {"settled frames are the reference when all are known",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}},
         Frames{TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}},
         8,
         std::nullopt},
        {"incomplete settled frames fall back to the tiles",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}},
         Frames{TileRect{8, 33, 808, 859}, std::nullopt},
         8,
         {{820.0 / 1440, 620.0 / 1440}}},
        {"grid has no weights",
         LayoutStyle::grid,
         twoColumns,
         {TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}},
         std::nullopt,
         8,
         std::nullopt},
        {"side has no weights",
         LayoutStyle::side,
         twoColumns,
         {TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}},
         std::nullopt,
         8,
         std::nullopt},
        {"a single tile",
         LayoutStyle::columns,
         {twoColumns[0]},
         {TileRect{8, 33, 808, 859}},
         std::nullopt,
         8,
         std::nullopt},
        {"an unreadable front window",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 808, 859}, std::nullopt},
         std::nullopt,
         8,
         std::nullopt},
        {"a frame short",
         LayoutStyle::columns,
         twoColumns,
         {TileRect{8, 33, 808, 859}},
         std::nullopt,
         8,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The second argument says whether the screen is tall; the tiles in this table lie side by
        // side on a wide one.
        const auto result = SplitResize::weights(c.style, false, c.tiles, c.actual, c.previous, c.gap);
        // Comparing presence first lets the code below dereference `expected` whenever there is a
        // result. A failed ASSERT leaves the whole test, so later rows do not run.
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.name;
        if (!result) {
            continue;
        }
        // Guards the indexing of `expected` in the loop.
        ASSERT_EQ(result->size(), c.expected->size()) << c.name;
        for (std::size_t i = 0; i < result->size(); ++i) {
            EXPECT_NEAR((*result)[i], (*c.expected)[i], 1e-9) << c.name << ", weight " << i;
        }
    }
}

TEST(SplitResize, MainShareFollowsTheMainDivider) {
    // The right edge of the left window goes from 716 to 816 and the neighbour follows, so the
    // divider moves from 720 to 820.
    const Frames widened{TileRect{8, 33, 808, 859}, TileRect{824, 33, 608, 859}};
    const std::vector<TileRect> grid2 = layout(LayoutStyle::grid, 2, laptop, 0);
    const std::vector<TileRect> grid4 = layout(LayoutStyle::grid, 4, laptop, 0);
    const std::vector<TileRect> side3 = layout(LayoutStyle::side, 3, {0, 25, 3440, 1415}, 0);
    const struct {
        const char* name;
        LayoutStyle style;
        // Handed on as written in the row, not derived from the tiles, so a row can combine an
        // ultrawide screen with the laptop-sized columns.
        bool ultrawide;
        std::vector<TileRect> tiles;
        Frames actual;
        double gap;
        // Part of the full width before the main divider, held between 0.25 and 0.75. A drop at
        // 1152 of 1440 would be 0.8 and comes back as 0.75; one at 288 would be 0.2 and comes back
        // as 0.25.
        std::optional<double> expected;
    } cases[] = {
        {"grid of two, left widened", LayoutStyle::grid, false, twoColumns, widened, 8, 820.0 / 1440},
        {"side of two on an ultrawide screen", LayoutStyle::side, true, twoColumns, widened, 8, 820.0 / 1440},
        {"pushed past three quarters",
         LayoutStyle::grid,
         false,
         grid2,
         {TileRect{0, 25, 1152, 875}, TileRect{1152, 25, 288, 875}},
         0,
         0.75},
        {"pulled under a quarter",
         LayoutStyle::grid,
         false,
         grid2,
         {TileRect{0, 25, 288, 875}, TileRect{288, 25, 1152, 875}},
         0,
         0.25},
        {"just over twelve points moves the main line",
         LayoutStyle::grid,
         false,
         twoColumns,
         {TileRect{8, 33, 720.5, 859}, TileRect{736.5, 33, 695.5, 859}},
         8,
         732.5 / 1440},
        {"twelve points is no drag",
         LayoutStyle::grid,
         false,
         twoColumns,
         {TileRect{8, 33, 720, 859}, TileRect{736, 33, 696, 859}},
         8,
         std::nullopt},
        {"grid of four", LayoutStyle::grid, false, grid4, framesOf(grid4), 0, std::nullopt},
        {"columns", LayoutStyle::columns, false, twoColumns, widened, 8, std::nullopt},
        {"side of three on an ultrawide screen", LayoutStyle::side, true, side3, framesOf(side3), 0,
         std::nullopt},
        {"an unreadable front window",
         LayoutStyle::grid,
         false,
         twoColumns,
         {TileRect{8, 33, 808, 859}, std::nullopt},
         8,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // No settled frames are passed, so movement is measured against the tiles themselves.
        const auto result =
            SplitResize::mainShare(c.style, false, c.ultrawide, c.tiles, c.actual, std::nullopt, c.gap);
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.name;
        if (result) {
            EXPECT_NEAR(*result, *c.expected, 1e-9) << c.name;
        }
    }
}

// The user drags the divider after `boundary` to `drop`: the windows on both sides follow it, a gap apart.
// Laid out again, the divider lands within half a gap of the drop, though not exactly on it, since the
// engine divides the inset screen.
TEST(SplitResize, DraggedDividerStaysWhereItWasDropped) {
    const TileRect portrait{0, 0, 1080, 1895};
    const TileRect ultrawide{0, 25, 3440, 1415};
    const struct {
        LayoutStyle style;
        std::int64_t count;
        TileRect frame;
        double gap;
        // Index of the tile before the divider. The tile after it in the list must lie on the
        // other side, since both are read to locate the divider.
        std::size_t boundary;
        double drop;
    } cases[] = {
        {LayoutStyle::columns, 2, laptop, 8, 0, 820},
        {LayoutStyle::columns, 3, laptop, 10, 1, 1100},
        {LayoutStyle::columns, 3, laptop, 24, 0, 300},
        {LayoutStyle::columns, 3, portrait, 10, 1, 1500},
        {LayoutStyle::rows, 3, {0, 25, 2560, 1415}, 12, 0, 700},
        {LayoutStyle::grid, 2, laptop, 8, 0, 950},
        {LayoutStyle::grid, 3, laptop, 8, 0, 300},
        {LayoutStyle::grid, 2, portrait, 10, 0, 700},
        {LayoutStyle::side, 4, laptop, 8, 0, 600},
        {LayoutStyle::side, 3, portrait, 16, 0, 1200},
        {LayoutStyle::side, 2, ultrawide, 10, 0, 2000},
    };
    for (const auto& c : cases) {
        const ScreenTraits screen{c.frame};
        const bool tall = screen.isTall();
        const bool byWeights = c.style == LayoutStyle::columns || c.style == LayoutStyle::rows;
        // True when the divider is moved along y. Rows and tall screens split that way, and so
        // does a grid of three on a wide screen, whose first divider runs below the first tile.
        const bool vertical = byWeights ? tall || c.style == LayoutStyle::rows
                                        : tall || (c.style == LayoutStyle::grid && c.count == 3);
        const auto start = [vertical](const TileRect& r) { return vertical ? r.y : r.x; };
        const auto end = [vertical](const TileRect& r) { return vertical ? r.maxY() : r.maxX(); };
        // Moves only the far edge: the origin stays and the size takes up the change.
        const auto moveEnd = [vertical](TileRect& r, double to) {
            (vertical ? r.height : r.width) = to - (vertical ? r.y : r.x);
        };
        // The far edge has to be read before the origin changes, because it is computed from
        // origin and size. Moving the start of a tile spanning 724 to 1432 to 824 must leave a
        // width of 608, not 708.
        const auto moveStart = [vertical, &end](TileRect& r, double to) {
            const double e = end(r);
            (vertical ? r.y : r.x) = to;
            (vertical ? r.height : r.width) = e - to;
        };

        const std::vector<TileRect> tiles = layout(c.style, c.count, c.frame, c.gap);
        std::vector<TileRect> dragged = tiles;
        // For two laptop columns with a gap of 8 this is (716 + 724) / 2 = 720.
        const double divider = (end(tiles[c.boundary]) + start(tiles[c.boundary + 1])) / 2;
        // Looks at all tiles, not just the pair around the boundary, because several tiles can
        // share the main divider. Positions are compared on the untouched `tiles`, so edges
        // already moved cannot affect the match.
        for (std::size_t i = 0; i < dragged.size(); ++i) {
            if (std::abs(end(tiles[i]) + c.gap / 2 - divider) < 1e-6) {
                // Half a gap is left free on each side of the drop: at 820 with a gap of 8, one
                // window ends at 816 and the next starts at 824.
                moveEnd(dragged[i], c.drop - c.gap / 2);
            } else if (std::abs(start(tiles[i]) - c.gap / 2 - divider) < 1e-6) {
                moveStart(dragged[i], c.drop + c.gap / 2);
            }
        }

        std::vector<TileRect> relaid;
        // Columns and rows store one weight per tile, grid and side a single main share, so the
        // drag is read back and laid out again through a different setting.
        if (byWeights) {
            const auto weights =
                SplitResize::weights(c.style, tall, tiles, framesOf(dragged), framesOf(tiles), c.gap);
            ASSERT_TRUE(weights) << toString(c.style) << " " << c.count;
            relaid = layout(c.style, c.count, c.frame, c.gap, weights);
        } else {
            const auto share = SplitResize::mainShare(c.style, tall, screen.isUltrawide(), tiles,
                                                      framesOf(dragged), std::nullopt, c.gap);
            ASSERT_TRUE(share) << toString(c.style) << " " << c.count;
            relaid = layout(c.style, c.count, c.frame, c.gap, std::nullopt, share);
        }
        // Measured in the same way as `divider`, so the two positions are comparable.
        const double landed = (end(relaid[c.boundary]) + start(relaid[c.boundary + 1])) / 2;
        // The small extra term absorbs floating-point rounding when the divider lands right at the
        // limit.
        EXPECT_LE(std::abs(landed - c.drop), c.gap / 2 + 1e-9)
            << toString(c.style) << " " << c.count << ": dropped at " << c.drop << ", landed at " << landed;
    }
}

} // namespace
} // namespace brivola
