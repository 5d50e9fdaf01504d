/*
 * Checks the geometry that places windows on displays and tiles, finds neighbouring tiles and
 * flips the vertical axis, along with the texts of the directions. Most checks are tables of cases
 * run through one function, with the case's name or point printed on failure. Many cases sit on an
 * edge or a tie, where a small change in a comparison would show.
 */
#include "TilerCore/RectExpect.h"
#include "TilerCore/ScreenGeometry.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using ScreenGeometry::DisplayFrame;

// Conversion must work both ways for each direction, and reading is strict: another case, extra
// letters, a leading space or an empty text give nullopt.
TEST(Direction, TextsAreExact) {
    const std::vector<std::string_view> texts{"left", "right", "up", "down"};
    ASSERT_EQ(allDirections.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(toString(allDirections[i]), texts[i]);
        EXPECT_EQ(directionFromString(texts[i]), allDirections[i]);
    }
    for (const char* text : {"Left", "upward", "", " down"}) {
        EXPECT_EQ(directionFromString(text), std::nullopt) << text;
    }
}

// The shared-edge window has its centre at 1340 + 200 / 2 = 1440, B's first column, so B gets it.
// Above both displays the centre is on neither and overlap decides: 240 x 100 on A against 160 x
// 100 on B. In the equal-distance case the window is 1290 from C and from D sideways, and the
// order of the list settles it.
TEST(ScreenGeometry, WindowBelongsToCentreThenOverlapThenNearestDisplay) {
    const DisplayFrame a{"A", {0, 0, 1440, 900}};
    const DisplayFrame b{"B", {1440, 0, 1920, 1080}};
    const struct {
        const char* name;
        TileRect window;
        std::vector<DisplayFrame> displays;
        std::optional<std::string> expected;
    } cases[] = {
        {"centre on B", {1300, 100, 400, 300}, {a, b}, "B"},
        {"centre on the shared edge", {1340, 100, 200, 300}, {a, b}, "B"},
        {"left of everything", {-500, 100, 400, 300}, {a, b}, "A"},
        {"right of everything", {5000, 100, 100, 100}, {a, b}, "B"},
        {"above both, overlaps A more", {1200, -400, 400, 500}, {a, b}, "A"},
        {"equal overlap, earlier wins", {1340, -400, 200, 500}, {a, b}, "A"},
        {"equal overlap, order reversed", {1340, -400, 200, 500}, {b, a}, "B"},
        {"equal distance, earlier wins",
         {1390, 2000, 100, 100},
         {{"C", {0, 0, 100, 100}}, {"D", {2780, 0, 100, 100}}},
         "C"},
        {"no displays", {0, 0, 10, 10}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenGeometry::display(c.window, c.displays), c.expected) << c.name;
    }
}

// From the bottom middle tile, centred on x 720, the two upper tiles are centred 360 to either
// side, so the lower index wins. The cone shows in the pair 20 across and 100 down: the second
// rect is a neighbour downwards but not to the right. An offset of exactly 1 is not ahead, 1.5 is.
TEST(ScreenGeometry, NeighbourIsTheNearestWithinTheCone) {
    const std::vector<TileRect> twoColumns{{0, 0, 720, 900}, {720, 0, 720, 900}};
    const std::vector<TileRect> fiveGrid{
        {0, 0, 720, 450}, {720, 0, 720, 450}, {0, 450, 480, 450}, {480, 450, 480, 450}, {960, 450, 480, 450}};
    const struct {
        const char* name;
        std::vector<TileRect> rects;
        std::int64_t from;
        Direction toward;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"two columns right", twoColumns, 0, Direction::right, 1},
        {"two columns left", twoColumns, 0, Direction::left, std::nullopt},
        {"two columns up", twoColumns, 0, Direction::up, std::nullopt},
        {"two columns down", twoColumns, 0, Direction::down, std::nullopt},
        {"back from the right", twoColumns, 1, Direction::left, 0},
        {"grid up from the bottom middle, tie to lower index", fiveGrid, 3, Direction::up, 0},
        {"grid down from top left", fiveGrid, 0, Direction::down, 2},
        {"grid right along the bottom", fiveGrid, 3, Direction::right, 4},
        {"one point ahead is not ahead",
         {{0, 0, 100, 100}, {1, 0, 100, 100}},
         0,
         Direction::right,
         std::nullopt},
        {"just over a point ahead", {{0, 0, 100, 100}, {1.5, 0, 100, 100}}, 0, Direction::right, 1},
        {"far to the side", {{0, 0, 10, 10}, {20, 100, 10, 10}}, 0, Direction::right, std::nullopt},
        {"same pair downwards", {{0, 0, 10, 10}, {20, 100, 10, 10}}, 0, Direction::down, 1},
        {"negative index", twoColumns, -1, Direction::right, std::nullopt},
        {"index past the end", twoColumns, 2, Direction::left, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenGeometry::neighbour(c.from, c.rects, c.toward), c.expected) << c.name;
    }
}

// A tile owns its left and top edges but not its right and bottom ones. The shared edge at 720
// therefore belongs to the second tile alone, and 1440 and 900 lie outside.
TEST(ScreenGeometry, TileUnderAPointIsHalfOpen) {
    const std::vector<TileRect> tiles{{0, 0, 720, 900}, {720, 0, 720, 900}};
    const struct {
        double x, y;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {0, 0, 0},
        {719.99, 899, 0},
        {720, 10, 1},
        {1440, 10, std::nullopt},
        {10, 900, std::nullopt},
        {-1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenGeometry::tile(c.x, c.y, tiles), c.expected) << c.x << ", " << c.y;
    }
    EXPECT_EQ(ScreenGeometry::tile(0, 0, {}), std::nullopt);
}

// Only y changes, to height - y - rect height: 900 - 0 - 50 = 850. Flipping twice gives the rect
// back, also when y is negative: -200 becomes 1080 + 200 - 480 = 800, then -200 again.
TEST(ScreenGeometry, FlipMirrorsAgainstThePrimaryHeight) {
    EXPECT_EQ(ScreenGeometry::flip({0, 0, 100, 50}, 900), (TileRect{0, 850, 100, 50}));
    const TileRect rect{30, -200, 640, 480};
    EXPECT_EQ(ScreenGeometry::flip(ScreenGeometry::flip(rect, 1080), 1080), rect);
}

} // namespace
} // namespace brivola
