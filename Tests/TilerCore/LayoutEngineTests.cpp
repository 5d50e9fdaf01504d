/*
 * Checks how a style, a tile count, a screen, a share and a gap become tile rectangles. Fixed
 * tables pin the text and number forms of the enums, the capacity per screen shape and the exact
 * tiles of known arrangements. Further tests cover hand-set weights and splits, and a sweep over
 * many screens checks the spacing rule without any expected coordinates. Along a divided direction
 * a tile measures share * (length - gap) - gap, which is how the numbers in the tables come about.
 */
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/RectExpect.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

const TileRect laptop{0, 25, 1440, 875};
const TileRect ultrawide{0, 25, 3440, 1415};
const TileRect portrait{0, 0, 1080, 1895};

// Leaves weights and the main split unset, so a test sees the plain share unless it fills them in
// itself.
LayoutRequest request(LayoutStyle style, std::int64_t count, const TileRect& frame, double gap,
                      MainShare share = MainShare::half) {
    LayoutRequest r;
    r.style = style;
    r.count = count;
    r.screen = {frame};
    r.mainShare = share;
    r.gap = gap;
    return r;
}

// The list order is checked along with the texts, and parsing must refuse other case, padding and
// near misses rather than repair them.
TEST(LayoutStyle, TextsAreExact) {
    const std::vector<std::string> texts{"grid", "columns", "rows", "side"};
    ASSERT_EQ(allLayoutStyles.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(toString(allLayoutStyles[i]), texts[i]);
        EXPECT_EQ(layoutStyleFromString(texts[i]), allLayoutStyles[i]);
    }
    for (const char* text : {"Grid", " grid", "", "column", "sides"}) {
        EXPECT_EQ(layoutStyleFromString(text), std::nullopt) << text;
    }
}

TEST(MainShare, OnlyTheThreeExactValuesAreShares) {
    EXPECT_EQ(allMainShares, (std::array{MainShare::half, MainShare::sixty, MainShare::twoThirds}));
    for (const MainShare share : allMainShares) {
        EXPECT_EQ(mainShareFromValue(mainShareValue(share)), share);
    }
    EXPECT_EQ(mainShareValue(MainShare::twoThirds), 0.6667);
    for (const double value : {2.0 / 3.0, 0.66, 0.0, 0.75, 0.50001}) {
        EXPECT_EQ(mainShareFromValue(value), std::nullopt) << value;
    }
}

// Each limit is tested on both sides, and the limit itself belongs to the larger capacity: a width
// of 1800 allows four columns and 1799.5 only three. On a screen taller than wide, columns are
// stacked, so it is the height that decides there, with 990 giving two and 1000 giving three.
TEST(LayoutEngine, CapacityDependsOnStyleAndScreenShape) {
    const struct {
        LayoutStyle style;
        TileRect frame;
        std::int64_t capacity;
    } cases[] = {
        {LayoutStyle::grid, laptop, 5},
        {LayoutStyle::grid, portrait, 3},
        {LayoutStyle::columns, {0, 0, 1920, 1055}, 4},
        {LayoutStyle::columns, laptop, 3},
        {LayoutStyle::columns, portrait, 3},
        {LayoutStyle::columns, {0, 0, 800, 990}, 2},   // tall and under 1000 high
        {LayoutStyle::columns, {0, 0, 800, 1000}, 3},  // tall and exactly 1000 high
        {LayoutStyle::columns, {0, 0, 1800, 1000}, 4}, // exactly 1800 wide
        {LayoutStyle::columns, {0, 0, 1799.5, 1000}, 3},
        {LayoutStyle::rows, {0, 0, 2560, 1415}, 3},
        {LayoutStyle::rows, laptop, 2},
        {LayoutStyle::rows, {0, 0, 1600, 1000}, 3}, // exactly 1000 high
        {LayoutStyle::rows, {0, 0, 1600, 999.5}, 2},
        {LayoutStyle::side, {0, 0, 1998, 1000}, 4}, // just short of twice as wide
        {LayoutStyle::side, {0, 0, 2000, 1000}, 5},
        {LayoutStyle::side, laptop, 4},
        {LayoutStyle::side, ultrawide, 5},
        {LayoutStyle::side, portrait, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutEngine::capacity(c.style, {c.frame}), c.capacity) << toString(c.style) << c.frame;
    }
}

// In "grid 3 sixty" the main tile is 0.6 * (875 - 8) - 8 = 512.2 high, and the lower row starts at
// 33 + 512.2 + 8 = 553.2. On the ultrawide screen four side tiles use fixed shares of 0.4, 0.4 and
// 0.2 in place of the main share: 0.4 * 3430 - 10 = 1362. A gap too wide for the screen gives a
// tile of width 0 in the middle, not a negative one. Tables rounded to two decimals carry the
// tolerance of 0.01.
TEST(LayoutEngine, LaysOutTheKnownArrangements) {
    const double third = 631.6666666666666;
    const struct {
        const char* name;
        LayoutRequest request;
        std::vector<TileRect> tiles;
        double tolerance;
    } cases[] = {
        {"grid 2", request(LayoutStyle::grid, 2, laptop, 8), {{8, 33, 708, 859}, {724, 33, 708, 859}}, 1e-9},
        {"grid 3 sixty",
         request(LayoutStyle::grid, 3, laptop, 8, MainShare::sixty),
         {{8, 33, 1424, 512.2}, {8, 553.2, 708, 338.8}, {724, 553.2, 708, 338.8}},
         1e-9},
        {"grid 5",
         request(LayoutStyle::grid, 5, laptop, 8),
         {{8, 33, 708, 425.5},
          {724, 33, 708, 425.5},
          {8, 466.5, 469.33, 425.5},
          {485.33, 466.5, 469.33, 425.5},
          {962.67, 466.5, 469.33, 425.5}},
         0.01},
        {"side 4 two thirds",
         request(LayoutStyle::side, 4, laptop, 8, MainShare::twoThirds),
         {{8, 33, 946.71, 859},
          {962.71, 33, 469.29, 281},
          {962.71, 322, 469.29, 281},
          {962.71, 611, 469.29, 281}},
         0.01},
        {"side 4 ultrawide",
         request(LayoutStyle::side, 4, ultrawide, 10, MainShare::twoThirds),
         {{10, 35, 1362, 1395}, {1382, 35, 1362, 1395}, {2754, 35, 676, 692.5}, {2754, 737.5, 676, 692.5}},
         1e-9},
        {"side 2 ultrawide keeps the share",
         request(LayoutStyle::side, 2, ultrawide, 0),
         {{0, 25, 1720, 1415}, {1720, 25, 1720, 1415}},
         1e-9},
        {"side 3 tall",
         request(LayoutStyle::side, 3, portrait, 10),
         {{10, 10, 1060, 932.5}, {10, 952.5, 525, 932.5}, {545, 952.5, 525, 932.5}},
         1e-9},
        {"grid 2 tall stacks",
         request(LayoutStyle::grid, 2, portrait, 0),
         {{0, 0, 1080, 947.5}, {0, 947.5, 1080, 947.5}},
         1e-9},
        {"columns tall become rows",
         request(LayoutStyle::columns, 3, portrait, 0),
         {{0, 0, 1080, third}, {0, third, 1080, third}, {0, 2 * third, 1080, third}},
         1e-9},
        {"rows",
         request(LayoutStyle::rows, 2, laptop, 0),
         {{0, 25, 1440, 437.5}, {0, 462.5, 1440, 437.5}},
         1e-9},
        {"single grid tile", request(LayoutStyle::grid, 1, laptop, 8), {{8, 33, 1424, 859}}, 1e-9},
        {"gap wider than the screen",
         request(LayoutStyle::rows, 1, {0, 0, 6, 100}, 20),
         {{3, 20, 0, 60}},
         1e-9},
    };
    for (const auto& c : cases) {
        const std::vector<TileRect> tiles = LayoutEngine::tiles(c.request);
        ASSERT_EQ(tiles.size(), c.tiles.size()) << c.name;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_TRUE(rectNear(tiles[i], c.tiles[i], c.tolerance)) << c.name << ", tile " << i;
        }
    }
}

// Weights are relative, not fractions of one: 2, 1, 1 on a width of 1440 gives 720, 360 and 360. A
// list whose length differs from the tile count is dropped whole, so two weights for three columns
// give equal widths of 480.
TEST(LayoutEngine, HandSetWeightsApplyOnlyAtTheRightLength) {
    LayoutRequest weighted = request(LayoutStyle::columns, 3, laptop, 0);
    weighted.weights = {{2, 1, 1}};
    std::vector<double> widths;
    for (const TileRect& tile : LayoutEngine::tiles(weighted)) {
        widths.push_back(tile.width);
    }
    EXPECT_EQ(widths, (std::vector<double>{720, 360, 360}));

    weighted.weights = {{2, 1}};
    for (const TileRect& tile : LayoutEngine::tiles(weighted)) {
        EXPECT_DOUBLE_EQ(tile.width, 480);
    }
    // Weights read from a file may be as large as a double goes.
    weighted.weights = {{1e308, 1e308, 1e308}};
    // Added up directly these weights reach 3e308, past the largest double of about 1.8e308. The
    // sum would be infinite and each share zero, so the equal widths show that the weights are
    // scaled before they are summed.
    for (const TileRect& tile : LayoutEngine::tiles(weighted)) {
        EXPECT_DOUBLE_EQ(tile.width, 480);
    }
    // Weights belong to columns and rows; the grid ignores them.
    LayoutRequest grid = request(LayoutStyle::grid, 2, laptop, 8);
    // Two weights match the two grid tiles in number, so an unchanged result is due to the style
    // and not to the length rule.
    const std::vector<TileRect> plain = LayoutEngine::tiles(grid);
    grid.weights = {{3, 1}};
    EXPECT_EQ(LayoutEngine::tiles(grid), plain);
}

TEST(LayoutEngine, MainSplitOverridesTheShareWithinAQuarterAndThreeQuarters) {
    const struct {
        LayoutStyle style;
        double mainSplit;
        MainShare sameAs;
        double sameAsSplit;
    } cases[] = {
        {LayoutStyle::grid, 0.9, MainShare::half, 0.75},
        {LayoutStyle::grid, 0.1, MainShare::half, 0.25},
        {LayoutStyle::side, 0.6, MainShare::half, 0.6},
        {LayoutStyle::side, 0.25, MainShare::twoThirds, 0.25},
    };
    for (const auto& c : cases) {
        // The share here is two thirds while some references use a half. Equal tiles then show
        // that a set split replaces the share entirely, and that 0.9 is laid out as 0.75 and 0.1
        // as 0.25.
        LayoutRequest split = request(c.style, 3, laptop, 8, MainShare::twoThirds);
        split.mainSplit = c.mainSplit;
        LayoutRequest reference = request(c.style, 3, laptop, 8, c.sameAs);
        reference.mainSplit = c.sameAsSplit;
        EXPECT_EQ(LayoutEngine::tiles(split), LayoutEngine::tiles(reference)) << c.mainSplit;
    }
    LayoutRequest sixty = request(LayoutStyle::side, 2, laptop, 0, MainShare::half);
    sixty.mainSplit = 0.6;
    EXPECT_DOUBLE_EQ(LayoutEngine::tiles(sixty)[0].width, 864);
}

// Asking for too many tiles gives as many as the style holds on this screen, and zero or a
// negative count gives an empty list.
TEST(LayoutEngine, CountIsClampedToCapacity) {
    const struct {
        LayoutStyle style;
        std::int64_t count;
        std::size_t tiles;
    } cases[] = {
        {LayoutStyle::grid, 9, 5}, {LayoutStyle::columns, 9, 3}, {LayoutStyle::rows, 9, 2},
        {LayoutStyle::side, 9, 4}, {LayoutStyle::grid, 0, 0},    {LayoutStyle::side, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutEngine::tiles(request(c.style, c.count, laptop, 8)).size(), c.tiles)
            << toString(c.style) << " " << c.count;
    }
}

// Each side of a tile faces either the screen edge or another tile, exactly one gap away, and no two tiles
// come closer than the gap.
TEST(LayoutEngine, FullGapEverywhereOnEveryScreenShape) {
    const double widths[] = {800, 1080, 1440, 1920, 2560, 3440, 3840};
    const double heights[] = {875, 1055, 1415, 1895, 2160};
    const double eps = 1e-6;
    for (const double width : widths) {
        for (const double height : heights) {
            // The negative x stands for a screen left of the origin, so a layout that forgets to
            // add the frame's origin fails here.
            const TileRect frame{-width / 3, 25, width, height};
            for (const double gap : {4.0, 10.0, 24.0}) {
                for (const LayoutStyle style : allLayoutStyles) {
                    for (std::int64_t count = 1; count <= 5; ++count) {
                        const std::vector<TileRect> tiles =
                            LayoutEngine::tiles(request(style, count, frame, gap));
                        const std::string where = std::string(toString(style)) + " " + std::to_string(count) +
                                                  " on " + std::to_string(width) + "x" +
                                                  std::to_string(height) + " gap " + std::to_string(gap);
                        // An assertion rather than an expectation, since the geometry checks below
                        // mean little with the wrong number of tiles. The count is limited to
                        // capacity, so high counts repeat the fullest layout on small screens.
                        ASSERT_EQ(static_cast<std::int64_t>(tiles.size()),
                                  std::min(count, LayoutEngine::capacity(style, {frame})))
                            << where;
                        for (std::size_t i = 0; i < tiles.size(); ++i) {
                            const TileRect& a = tiles[i];
                            // Each flag starts as true if that side lies one gap from the screen
                            // edge. The inner loop can only turn flags on, so one suitable
                            // neighbour per side is enough, even where a side borders several
                            // tiles.
                            bool left = std::abs(a.x - frame.x - gap) < eps;
                            bool right = std::abs(frame.maxX() - a.maxX() - gap) < eps;
                            bool top = std::abs(a.y - frame.y - gap) < eps;
                            bool bottom = std::abs(frame.maxY() - a.maxY() - gap) < eps;
                            for (std::size_t j = 0; j < tiles.size(); ++j) {
                                if (i == j) {
                                    continue;
                                }
                                const TileRect& b = tiles[j];
                                // Neighbours count only if their extents overlap on the other
                                // axis. Without this, a tile diagonally across could pass as the
                                // one next to a side.
                                const bool sideBySide = a.y < b.maxY() && b.y < a.maxY();
                                const bool aboveBelow = a.x < b.maxX() && b.x < a.maxX();
                                left = left || (sideBySide && std::abs(a.x - b.maxX() - gap) < eps);
                                right = right || (sideBySide && std::abs(b.x - a.maxX() - gap) < eps);
                                top = top || (aboveBelow && std::abs(a.y - b.maxY() - gap) < eps);
                                bottom = bottom || (aboveBelow && std::abs(b.y - a.maxY() - gap) < eps);
                                // Each tile is grown by half the gap less eps. With a gap of 10
                                // both grow by just under 5, so tiles exactly 10 apart stay clear
                                // of each other while closer ones overlap.
                                EXPECT_FALSE(a.inset(-gap / 2 + eps).overlaps(b.inset(-gap / 2 + eps)))
                                    << where << ": tiles " << i << " and " << j;
                            }
                            EXPECT_TRUE(left && right && top && bottom)
                                << where << ": tile " << i << " " << a;
                        }
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace brivola
