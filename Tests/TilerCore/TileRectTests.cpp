/*
 * Checks the geometry of TileRect and the two shape tests of ScreenTraits, which wraps one
 * rectangle as its frame. Larger groups of inputs sit in tables that a loop walks, streaming the
 * row into the failure message. Results that come out exact are compared with EXPECT_EQ, while
 * splits that divide by 1.0001 go through rectNear. The tests share no state, so their order does
 * not matter.
 */
#include "TilerCore/RectExpect.h"
#include "TilerCore/ScreenTraits.h"
#include "TilerCore/TileRect.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace brivola {
namespace {

// The inset is capped on each axis at half the side, so a size cannot turn negative: 8 off a width
// of 10 is cut to 5, giving x 5 and width 0, while the height still loses 16 and ends at 84.
TEST(TileRect, InsetStopsAtTheCentreLineAndNegativeGrows) {
    const struct {
        TileRect rect;
        double amount;
        TileRect expected;
    } cases[] = {
        {{0, 0, 10, 100}, 8, {5, 8, 0, 84}},
        {{10, 20, 100, 50}, 4, {14, 24, 92, 42}},
        {{10, 20, 4, 4}, -3, {7, 17, 10, 10}},
        {{10, 20, 100, 50}, 0, {10, 20, 100, 50}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.inset(c.amount), c.expected) << c.rect << " by " << c.amount;
    }
}

// Rectangles overlap when they share more than 0.001 on both axes, so rounding noise between
// neighbouring tiles does not count. Each pair is asked in both directions because the answer must
// be symmetric.
TEST(TileRect, OverlapAndContainmentAllowAThousandthOfAPoint) {
    const TileRect a{0, 0, 100, 100};
    const struct {
        TileRect other;
        bool overlaps;
    } overlapCases[] = {
        {{100, 0, 50, 50}, false},     // shares the right edge
        {{0, 100, 50, 50}, false},     // shares the bottom edge
        {{99.9995, 0, 50, 50}, false}, // 0.0005 across
        {{99.99, 0, 50, 50}, true},    // 0.01 across
        {{-50, 99.99, 60, 60}, true},  // across a corner
        {{200, 200, 10, 10}, false},
    };
    for (const auto& c : overlapCases) {
        EXPECT_EQ(a.overlaps(c.other), c.overlaps) << c.other;
        EXPECT_EQ(c.other.overlaps(a), c.overlaps) << c.other << " (reversed)";
    }
    EXPECT_TRUE(a.contains(a));
    // The right edge lands at 100.0009 and the top at -0.0009, both inside the slack, whereas the
    // next two rectangles stick out by 0.002.
    EXPECT_TRUE(a.contains({0.0009, -0.0009, 100, 100}));
    EXPECT_FALSE(a.contains({0.002, 0, 100, 100}));
    EXPECT_FALSE(a.contains({-0.002, 0, 10, 10}));
    EXPECT_TRUE(a.contains({10, 10, 20, 20}));
}

TEST(TileRect, SplitsNormaliseWeightsAndRunFromTheOrigin) {
    // A zero weight is raised to 0.0001, so the weights add up to 1.0001 and the second column is
    // 1000 * 0.0001 / 1.0001 wide.
    const std::vector<TileRect> columns = TileRect{0, 0, 1000, 50}.columns({1, 0});
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_TRUE(rectNear(columns[0], TileRect{0, 0, 1000 / 1.0001, 50}));
    EXPECT_TRUE(rectNear(columns[1], TileRect{1000 / 1.0001, 0, 0.1 / 1.0001, 50}));

    const std::vector<TileRect> rows = TileRect{5, 10, 80, 1200}.rows({2, 1, 1});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TileRect{5, 10, 80, 600}));
    EXPECT_EQ(rows[1], (TileRect{5, 610, 80, 300}));
    EXPECT_EQ(rows[2], (TileRect{5, 910, 80, 300}));

    // A negative weight counts as a sliver, like zero.
    const std::vector<TileRect> slivers = TileRect{0, 0, 1000, 50}.columns({-3, 1});
    EXPECT_TRUE(rectNear(slivers[0], TileRect{0, 0, 0.1 / 1.0001, 50}));

    const TileRect wide{0, 0, 1000, 50};
    EXPECT_TRUE(wide.columns({}).empty());
    EXPECT_TRUE(wide.rows({}).empty());
}

// Adding 1e308 to itself already overflows to infinity, so the shares cannot come from a plain sum
// of the weights. In the last row the zero weight ends near 0 and not near 0.1, which shows that
// the sliver is a fixed 0.0001 and not a fraction of the largest weight.
TEST(TileRect, WeightsNearTheLargestDoubleStillShareTheSpace) {
    const double most = std::numeric_limits<double>::max();
    const struct {
        std::vector<double> weights;
        std::vector<double> widths;
    } cases[] = {
        {{1e308, 1e308}, {500, 500}},
        {{most, most, most, most}, {250, 250, 250, 250}},
        {{most, most / 3}, {750, 250}},
        {{1e308, 0}, {1000, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<TileRect> columns = TileRect{0, 0, 1000, 50}.columns(c.weights);
        ASSERT_EQ(columns.size(), c.widths.size());
        double right = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_NEAR(columns[i].width, c.widths[i], 1e-9) << c.weights[0] << ", column " << i;
            // Each column has to start where the widths before it end, leaving no gap.
            EXPECT_DOUBLE_EQ(columns[i].x, right);
            right += columns[i].width;
        }
    }
}

// 0.0 and -0.0 compare equal but differ in their bits, so a hash taken from the raw bits would
// break the rule that equal keys hash alike.
TEST(TileRect, EqualRectanglesHashAlikeIncludingNegativeZero) {
    const TileRect a{0, 25, 1440, 875};
    const TileRect b{-0.0, 25, 1440, 875};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<TileRect>{}(a), std::hash<TileRect>{}(b));
    EXPECT_EQ(std::hash<ScreenTraits>{}(ScreenTraits{a}), std::hash<ScreenTraits>{}(ScreenTraits{b}));
    const std::unordered_set<TileRect> set{a, b, {25, 0, 1440, 875}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TileRect, JsonNeedsEveryFieldAsANumber) {
    const TileRect rect{1.5, -2, 300, 400};
    EXPECT_EQ(TileRect::fromJson(rect.toJson()), rect);
    EXPECT_EQ(rect.toJson(), nlohmann::json::parse(R"({"x":1.5,"y":-2,"width":300,"height":400})"));
    for (const char* text : {R"({"x":1,"y":2,"width":3})", R"({"x":1,"y":2,"width":3,"height":"4"})",
                             R"({"x":1,"y":2,"width":3,"height":true})", R"([1,2,3,4])"}) {
        EXPECT_EQ(TileRect::fromJson(nlohmann::json::parse(text)), std::nullopt) << text;
    }
    const ScreenTraits traits{rect};
    EXPECT_EQ(ScreenTraits::fromJson(traits.toJson()), traits);
    EXPECT_EQ(ScreenTraits::fromJson(nlohmann::json::parse(R"({"frame":{"x":1}})")), std::nullopt);
    // A bare rectangle is refused because ScreenTraits expects it nested under "frame".
    EXPECT_EQ(ScreenTraits::fromJson(nlohmann::json::parse(R"({"x":1,"y":2,"width":3,"height":4})")),
              std::nullopt);
}

// Tall needs strictly more than 1.1 times the width, while a ratio of exactly 2 is enough for
// ultrawide. Raising the height to at least 1 avoids a division by zero: 2 by 0.5 counts as 2 / 1,
// and 1.5 by 0 as 1.5 / 1.
TEST(ScreenTraits, TallAndUltrawideShapes) {
    const struct {
        TileRect frame;
        bool tall;
        bool ultrawide;
    } cases[] = {
        {{0, 0, 1000, 1100}, false, false}, // exactly 1.1 times as high
        {{0, 0, 1000, 1101}, true, false},  {{0, 0, 1000, 1000}, false, false},
        {{0, 0, 3440, 1440}, false, true},  {{0, 0, 2560, 1440}, false, false},
        {{0, 0, 3840, 1920}, false, true}, // exactly twice as wide
        {{0, 0, 2, 0.5}, false, true},     // a height of at most 1 counts as 1
        {{0, 0, 1.5, 0}, false, false},
    };
    for (const auto& c : cases) {
        const ScreenTraits traits{c.frame};
        EXPECT_EQ(traits.isTall(), c.tall) << c.frame;
        EXPECT_EQ(traits.isUltrawide(), c.ultrawide) << c.frame;
    }
}

} // namespace
} // namespace brivola
