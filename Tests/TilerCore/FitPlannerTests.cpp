/*
 * Checks that the planner turns a layout request and the windows' minimum sizes into column or row
 * weights or a main split under which the windows fit, and that it names those that still do not.
 * The table tests pass each case through check, which compares the plan with worked numbers and
 * then lays the screen out again with LayoutEngine to see that the reported overlaps are the real
 * ones. The last test does the second comparison on random screens. Window ids are matched to
 * tiles by position, so the order of the windows vector matters throughout.
 */
#include "TilerCore/FitPlanner.h"
#include "TilerCore/LayoutEngine.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace brivola {
namespace {

using Minimums = std::unordered_map<WindowId, TileSize>;
using Weights = std::optional<std::vector<double>>;

const TileRect laptop{0, 25, 1440, 875};

// The aggregate is filled by position, so the arguments must follow the field order of
// LayoutRequest: style, count, screen, main share, gap, weights, main split.
LayoutRequest request(LayoutStyle style, std::int64_t count, TileRect frame, double gap,
                      MainShare share = MainShare::half, Weights weights = std::nullopt,
                      std::optional<double> split = std::nullopt) {
    return LayoutRequest{style, count, ScreenTraits{frame}, share, gap, std::move(weights), split};
}

// The screen as the caller lays it out after planning: planned shares where present, else the hand-set ones.
LayoutRequest laidOut(const LayoutRequest& handSet, const FitResult& result) {
    LayoutRequest r = handSet;
    // An empty field in the plan means "no change", not "reset": hand-set weights or a hand-set
    // split stay in force when the planner returns none.
    if (result.weights) {
        r.weights = result.weights;
    }
    if (result.mainSplit) {
        r.mainSplit = result.mainSplit;
    }
    return r;
}

// Windows more than a point bigger than their tile, in tile order.
std::vector<WindowId> failing(const LayoutRequest& r, const std::vector<WindowId>& windows,
                              const Minimums& minimums) {
    std::vector<WindowId> result;
    const std::vector<TileRect> tiles = LayoutEngine::tiles(r);
    // Stops at the shorter list, as there may be tiles without a window and windows without a
    // tile. Neither can overlap here.
    for (std::size_t k = 0; k < tiles.size() && k < windows.size(); ++k) {
        const auto m = minimums.find(windows[k]);
        if (m != minimums.end() &&
            (tiles[k].width + 1 < m->second.width || tiles[k].height + 1 < m->second.height)) {
            result.push_back(windows[k]);
        }
    }
    return result;
}

// Numbers print with about six digits, so two results that differ by less than that can read the
// same in a failure message.
std::string describe(const FitResult& r) {
    std::ostringstream out;
    out << "count " << r.count << ", overlapping";
    for (const WindowId w : r.overlapping) {
        out << " " << w;
    }
    out << ", weights";
    if (r.weights) {
        for (const double w : *r.weights) {
            out << " " << w;
        }
    } else {
        out << " none";
    }
    out << ", split " << (r.mainSplit ? std::to_string(*r.mainSplit) : "none") << ", held";
    for (const WindowId w : r.heldLineBack) {
        out << " " << w;
    }
    return out.str();
}

::testing::AssertionResult resultNear(const FitResult& actual, const FitResult& expected, double tolerance) {
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    // Presence of the optional fields is compared first, so the dereferences below are reached
    // only when both sides hold a value. The size check likewise guards std::equal, which reads as
    // many expected weights as there are actual ones.
    bool same = actual.count == expected.count && actual.overlapping == expected.overlapping &&
                actual.heldLineBack == expected.heldLineBack &&
                actual.weights.has_value() == expected.weights.has_value() &&
                actual.mainSplit.has_value() == expected.mainSplit.has_value();
    if (same && actual.weights) {
        same = actual.weights->size() == expected.weights->size() &&
               std::equal(actual.weights->begin(), actual.weights->end(), expected.weights->begin(), near);
    }
    if (same && actual.mainSplit) {
        same = near(*actual.mainSplit, *expected.mainSplit);
    }
    if (same) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << describe(actual) << "\n  expected " << describe(expected);
}

// The expected result is written by position: tile count, overlapping windows, weights, main
// split, then the windows that held a hand-set line back.
struct Case {
    const char* name;
    LayoutRequest request;
    std::vector<WindowId> windows;
    Minimums minimums;
    FitResult expected;
};

// The first expectation compares the plan with the table, the second recomputes the overlaps from
// the finished layout. A plan with the right numbers but a wrong overlap list, or the reverse,
// therefore fails too.
void check(const Case& c, double tolerance) {
    const FitResult result = FitPlanner::plan(c.request, c.windows, c.minimums);
    EXPECT_TRUE(resultNear(result, c.expected, tolerance)) << c.name;
    EXPECT_EQ(failing(laidOut(c.request, result), c.windows, c.minimums), result.overlapping) << c.name;
}

// A layout that already fits must come back without weights or split. Tiles are 708 by 859 here,
// so minimums of 709 and 860 still pass by the one point of slack. A minimum counts only if its
// window is in the list, and the count returned is the number of tiles laid out: 9 columns asked
// for become 3.
TEST(FitPlanner, KeepsAHandSetLayoutThatFits) {
    // Two columns of this screen are 708 wide.
    const LayoutRequest twoColumns = request(LayoutStyle::columns, 2, laptop, 8);
    const Case cases[] = {
        {"no minimums", twoColumns, {1, 2}, {}, {2, {}, {}, {}, {}}},
        {"minimums that fit", twoColumns, {1, 2}, {{1, {700, 800}}, {2, {0, 859}}}, {2, {}, {}, {}, {}}},
        {"one point of slack", twoColumns, {1, 2}, {{1, {709, 0}}, {2, {0, 860}}}, {2, {}, {}, {}, {}}},
        {"no window for a tile",
         request(LayoutStyle::grid, 3, laptop, 8),
         {},
         {{1, {5000, 5000}}},
         {3, {}, {}, {}, {}}},
        {"count beyond capacity",
         request(LayoutStyle::columns, 9, laptop, 8),
         {1},
         {{1, {100, 100}}},
         {3, {}, {}, {}, {}}},
        {"no tiles", request(LayoutStyle::grid, 0, laptop, 8), {1}, {{1, {5000, 5000}}}, {0, {}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        check(c, 0);
    }
    // 709.5 is more than 708 + 1, so half a point past the slack is enough to make the planner
    // act.
    const FitResult tooWide = FitPlanner::plan(twoColumns, {1, 2}, {{1, {709.5, 0}}});
    EXPECT_TRUE(tooWide.weights.has_value());
}

TEST(FitPlanner, GrowsTheShareOfAWindowThatNeedsMore) {
    const TileRect fullHd{0, 0, 1920, 1080};
    const double need = 1209.0 / 1912.0;
    const TileRect tall{0, 0, 1080, 1895};
    // A need becomes a share as (minimum + gap + 1) / (length - gap): 1200 gives 1209 / 1912,
    // which lays out 1201 wide. In the last case an equal quarter is 470 wide and would satisfy
    // the 460 of window 3. Once window 1 takes 609 / 1912, an equal split of the rest leaves about
    // 426 each, so window 3 must be fixed in a second pass before windows 2 and 4 share what
    // remains.
    const Case cases[] = {
        {"wide first column",
         request(LayoutStyle::columns, 2, fullHd, 8),
         {1, 2},
         {{1, {1200, 0}}},
         {2, {}, std::vector{need, 1 - need}, {}, {}}},
        {"rows measure heights",
         request(LayoutStyle::rows, 2, fullHd, 8),
         {1, 2},
         {{2, {0, 700}}},
         {2, {}, std::vector{1 - 709.0 / 1072.0, 709.0 / 1072.0}, {}, {}}},
        {"columns on a tall screen are rows",
         request(LayoutStyle::columns, 2, tall, 10),
         {1, 2},
         {{1, {900, 1100}}},
         {2, {}, std::vector{1111.0 / 1885.0, 1 - 1111.0 / 1885.0}, {}, {}}},
        {"two needs fixed in turn",
         request(LayoutStyle::columns, 4, fullHd, 8),
         {1, 2, 3, 4},
         {{1, {600, 0}}, {3, {460, 0}}},
         {4,
          {},
          std::vector{609.0 / 1912, (1 - 609.0 / 1912 - 469.0 / 1912) / 2, 469.0 / 1912,
                      (1 - 609.0 / 1912 - 469.0 / 1912) / 2},
          {},
          {}}},
    };
    for (const Case& c : cases) {
        check(c, 1e-12);
    }
}

// Easing moves a hand-set line in fiftieths of the way to its default and stops at the first step
// that fits. Weights head for equal shares: 0.3 + 31 / 50 * 0.2 = 0.424. The main split heads for
// the chosen share, here 0.6, so 21 steps give 0.426. If the default itself is too small, as for
// 800, the planner grows the share as if nothing had been set and names no holder.
TEST(FitPlanner, EasesAHandSetDividerAndTellsWhoHeldItBack) {
    // The first column needs 607 / 1432 of the width: from 0.3 that is 31 of the 50 steps towards a half.
    const Case cases[] = {
        {"weights",
         request(LayoutStyle::columns, 2, laptop, 8, MainShare::half, std::vector{0.3, 0.7}),
         {1, 2},
         {{1, {600, 0}}},
         {2, {}, std::vector{0.424, 0.576}, {}, {1}}},
        {"main split",
         request(LayoutStyle::side, 3, laptop, 8, MainShare::sixty, std::nullopt, 0.3),
         {1, 2, 3},
         {{1, {600, 0}}},
         {3, {}, {}, 0.3 + 0.42 * 0.3, {1}}},
        {"weights of another length are not eased",
         request(LayoutStyle::columns, 2, laptop, 8, MainShare::half, std::vector{0.2, 0.3, 0.5}),
         {1, 2},
         {{1, {800, 0}}},
         {2, {}, std::vector{809.0 / 1432, 1 - 809.0 / 1432}, {}, {}}},
        {"easing all the way is not enough",
         request(LayoutStyle::columns, 2, laptop, 8, MainShare::half, std::vector{0.3, 0.7}),
         {1, 2},
         {{1, {800, 0}}},
         {2, {}, std::vector{809.0 / 1432, 1 - 809.0 / 1432}, {}, {}}},
    };
    for (const Case& c : cases) {
        check(c, 1e-9);
    }
}

TEST(FitPlanner, MovesTheMainLineNearestTheChosenShare) {
    const Case cases[] = {
        {"grid grows the main tile",
         request(LayoutStyle::grid, 2, laptop, 8),
         {1, 2},
         {{1, {800, 0}}},
         {2, {}, {}, 0.57, {}}},
        {"grid shrinks the main tile",
         request(LayoutStyle::grid, 2, laptop, 8),
         {1, 2},
         {{2, {800, 0}}},
         {2, {}, {}, 0.43, {}}},
        {"grid of three moves the row line",
         request(LayoutStyle::grid, 3, laptop, 8),
         {1, 2, 3},
         {{3, {0, 500}}},
         {3, {}, {}, 0.41, {}}},
        {"side from two thirds",
         request(LayoutStyle::side, 2, laptop, 8, MainShare::twoThirds),
         {1, 2},
         {{2, {475, 0}}},
         {2, {}, {}, 0.66, {}}},
        {"hand-set split that cannot be eased",
         request(LayoutStyle::grid, 2, laptop, 8, MainShare::half, std::nullopt, 0.3),
         {1, 2},
         {{1, {1000, 0}}},
         {2, {}, {}, 0.71, {}}},
    };
    for (const Case& c : cases) {
        check(c, 1e-12);
    }
}

// Weights are returned even when a window still overlaps, if growing along the divided direction
// helped: window 1 gets its 1200 of width although its height of 2000 cannot be met. When no
// change along that direction is of use, both fields stay empty and the layout is left as it was.
TEST(FitPlanner, ReportsWhatStillOverlapsWithItsBestEffort) {
    // A floor of 300 / 1875 = 0.16 and needs of 0.6 and 0.55 cannot both be met.
    const TileRect squeezed{0, 0, 1875, 1000};
    // Both columns keep the 0.16 floor, which leaves 1 - 0.32 = 0.68 to hand out. The needs above
    // the floor are 0.44 and 0.39, together 0.83, so each is scaled by 0.68 / 0.83 and the weights
    // still add up to 1.
    const double k = 0.68 / 0.83;
    const Case cases[] = {
        {"squeezed columns",
         request(LayoutStyle::columns, 2, squeezed, 0),
         {1, 2},
         {{1, {1124, 0}}, {2, {0.55 * 1875 - 1, 0}}},
         {2, {1, 2}, std::vector{k * 0.44 + 0.16, k * 0.39 + 0.16}, {}, {}}},
        {"grown but too tall",
         request(LayoutStyle::columns, 2, {0, 0, 1920, 1080}, 8),
         {1, 2},
         {{1, {1200, 2000}}},
         {2, {1}, std::vector{1209.0 / 1912, 1 - 1209.0 / 1912}, {}, {}}},
        {"too narrow to grow or squeeze",
         request(LayoutStyle::columns, 2, {0, 0, 600, 600}, 8),
         {1, 2},
         {{1, {400, 0}}},
         {2, {1}, {}, {}, {}}},
        {"too tall for columns",
         request(LayoutStyle::columns, 3, laptop, 8),
         {1, 2, 3},
         {{2, {0, 900}}},
         {3, {2}, {}, {}, {}}},
        {"grid of four",
         request(LayoutStyle::grid, 4, laptop, 8),
         {1, 2, 3, 4},
         {{4, {900, 0}}},
         {4, {4}, {}, {}, {}}},
        {"one window", request(LayoutStyle::side, 1, laptop, 8), {1}, {{1, {1500, 0}}}, {1, {1}, {}, {}, {}}},
        {"no split helps",
         request(LayoutStyle::side, 2, laptop, 8),
         {1, 2},
         {{1, {1100, 0}}, {2, {500, 0}}},
         {2, {1}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        check(c, 1e-9);
    }
}

TEST(FitPlanner, PlansForEveryTileTheScreenLaysOut) {
    // Three columns, two windows: the weights must cover the empty third tile too, or the layout drops them.
    const LayoutRequest r = request(LayoutStyle::columns, 3, laptop, 8);
    const Minimums minimums{{1, {800, 0}}};
    // Makes sure the starting layout really fails, since otherwise the planner would rightly
    // return no weights and the checks below would say nothing.
    ASSERT_EQ(failing(r, {1, 2}, minimums), std::vector<WindowId>{1});
    const FitResult result = FitPlanner::plan(r, {1, 2}, minimums);
    EXPECT_EQ(result.count, 3);
    ASSERT_TRUE(result.weights.has_value());
    EXPECT_EQ(result.weights->size(), 3u);
    EXPECT_TRUE(result.overlapping.empty());
    EXPECT_TRUE(failing(laidOut(r, result), {1, 2}, minimums).empty());
}

TEST(FitPlanner, WhatItReportsIsWhatTheLayoutShows) {
    // The engine's sequence is fixed by the standard but the distributions are not, so another
    // standard library may draw other screens from this seed. Adding or moving a draw changes the
    // rounds after it.
    std::mt19937_64 random(20261231);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution(low, high)(random);
    };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    int fitted = 0;
    int eased = 0;
    for (int round = 0; round < 3000; ++round) {
        const TileRect frame{uniform(-2000, 2000), uniform(0, 50), uniform(300, 4000), uniform(300, 2600)};
        const auto style = allLayoutStyles[static_cast<std::size_t>(pick(0, 3))];
        const std::int64_t count = pick(-1, 6);
        const auto share = allMainShares[static_cast<std::size_t>(pick(0, 2))];
        Weights weights;
        if (chance(0.5)) {
            // Most weight lists get the length the layout will use, so that they take effect; the
            // rest have a random length and may be ignored. A count of -1 yields an empty list.
            const std::int64_t n = chance(0.8)
                                       ? std::min(count, LayoutEngine::capacity(style, ScreenTraits{frame}))
                                       : pick(0, 5);
            weights.emplace();
            for (std::int64_t k = 0; k < n; ++k) {
                weights->push_back(chance(0.1) ? 0 : uniform(0.05, 3));
            }
        }
        const std::optional<double> split = chance(0.4) ? std::optional(uniform(0.1, 0.9)) : std::nullopt;
        const LayoutRequest r = request(style, count, frame, uniform(0, 24), share, weights, split);

        std::vector<WindowId> windows;
        Minimums minimums;
        const int windowCount = pick(0, 6);
        for (int k = 0; k < windowCount; ++k) {
            const auto id = static_cast<WindowId>(k + 1);
            windows.push_back(id);
            // Some windows get no minimum at all, and others a zero on one axis, which any tile
            // satisfies.
            if (chance(0.6)) {
                minimums[id] = {chance(0.3) ? 0 : frame.width * uniform(0.1, 0.8),
                                chance(0.4) ? 0 : frame.height * uniform(0.1, 0.9)};
            }
        }

        const FitResult result = FitPlanner::plan(r, windows, minimums);
        const std::vector<WindowId> shown = failing(laidOut(r, result), windows, minimums);
        ASSERT_EQ(shown, result.overlapping) << "round " << round << ": " << describe(result);
        if (result.weights) {
            ASSERT_EQ(static_cast<std::int64_t>(result.weights->size()), result.count) << "round " << round;
        }
        // Counts only rounds where the hand-set layout failed and the plan cured every overlap,
        // and among those the ones reached by easing.
        if (result.overlapping.empty() && !failing(r, windows, minimums).empty()) {
            ++fitted;
            eased += result.heldLineBack.empty() ? 0 : 1;
        }
    }
    // The random screens must exercise the planner, not just layouts that already fit.
    EXPECT_GT(fitted, 150);
    EXPECT_GT(eased, 20);
}

} // namespace
} // namespace brivola
