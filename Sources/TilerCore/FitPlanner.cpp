/*
 * Finds tile sizes that respect the windows' smallest sizes while changing the layout as little as
 * it can. plan tries the request as it stands, then eases sizes set by hand toward the defaults,
 * then grows single columns or rows, then moves the main line, and returns the first attempt that
 * fits. Each attempt is checked by laying it out and comparing tiles with minimums. When none
 * fits, the result carries the best weights found, if any, and the windows that still overlap.
 */
#include "TilerCore/FitPlanner.h"

#include "TilerCore/LayoutEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace brivola::FitPlanner {
namespace {

// A window may be up to this much bigger than its tile before it counts as overlapping.
constexpr double slack = 1;
constexpr int easingSteps = 50;
// Only absorbs rounding error in the sum of needs.
constexpr double sumTolerance = 1.000000001;

// Holds references only, so the windows and minimums must outlive it. Tile k belongs to window k
// throughout.
struct Planning {
    const std::vector<WindowId>& windows;
    const std::unordered_map<WindowId, TileSize>& minimums;
    std::size_t n;

    const TileSize* minimum(std::size_t k) const {
        if (k >= windows.size()) {
            return nullptr;
        }
        const auto found = minimums.find(windows[k]);
        return found == minimums.end() ? nullptr : &found->second;
    }

    std::vector<WindowId> failures(const LayoutRequest& r) const {
        std::vector<WindowId> failing;
        if (minimums.empty()) {
            return failing;
        }
        const std::vector<TileRect> tiles = LayoutEngine::tiles(r);
        for (std::size_t k = 0; k < tiles.size() && k < windows.size() && k < n; ++k) {
            const TileSize* m = minimum(k);
            // With a slack of 1, a tile 399 wide passes for a minimum of 400 and one 398 wide
            // fails. Either side alone is enough to fail.
            if (m != nullptr && (tiles[k].width + slack < m->width || tiles[k].height + slack < m->height)) {
                failing.push_back(windows[k]);
            }
        }
        return failing;
    }
};

struct Shares {
    std::vector<double> needs;
    double floor = 0;
};

// Expresses each window's minimum as a share of the screen along the axis the tiles divide. Only
// columns and rows of two or more tiles have such shares; on a tall screen columns are measured
// along the height too.
std::optional<Shares> shares(const Planning& p, const LayoutRequest& r) {
    if ((r.style != LayoutStyle::columns && r.style != LayoutStyle::rows) || p.n < 2) {
        return std::nullopt;
    }
    const bool alongHeight = r.style == LayoutStyle::rows || r.screen.isTall();
    const double axis = alongHeight ? r.screen.frame.height : r.screen.frame.width;
    const double length = axis - r.gap;
    if (length <= 0) {
        return std::nullopt;
    }
    Shares result;
    result.floor = (r.gap + neighbourFloor) / length;
    for (std::size_t k = 0; k < p.n; ++k) {
        const TileSize* m = p.minimum(k);
        const double wanted = m == nullptr ? 0 : (alongHeight ? m->height : m->width);
        // Adds the gap and one spare point: with an axis of 1010 and a gap of 10, a minimum of 489
        // needs 500 of 1000, or 0.5. A window without a known minimum needs 0.
        result.needs.push_back(wanted > 0 ? (wanted + r.gap + 1) / length : 0);
    }
    return result;
}

std::optional<std::vector<double>> finish(std::vector<double> values) {
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    // Written as a negation so that a sum that is not a number is refused as well.
    if (values.empty() || !(sum > 0)) {
        return std::nullopt;
    }
    for (double& v : values) {
        v /= sum;
    }
    return values;
}

// Gives windows that need more than an equal share exactly their need and splits the remainder
// evenly. Needs of 0.5, 0.3 and 0 first fix 0.5 and leave 0.25 each; 0.3 exceeds that and is fixed
// too, which leaves 0.2 for the third. The loop ends because each further round fixes at least one
// more window.
std::optional<std::vector<double>> grownWeights(const Planning& p, const LayoutRequest& r0) {
    const auto s = shares(p, r0);
    if (!s) {
        return std::nullopt;
    }
    const double equal = 1.0 / static_cast<double>(p.n);
    std::vector<bool> fixed(p.n, false);
    std::size_t fixedCount = 0;
    for (std::size_t k = 0; k < p.n; ++k) {
        if (s->needs[k] > equal) {
            fixed[k] = true;
            ++fixedCount;
        }
    }
    if (fixedCount == 0) {
        return std::nullopt;
    }
    double rest = 0;
    for (;;) {
        double sum = 0;
        for (std::size_t k = 0; k < p.n; ++k) {
            sum += fixed[k] ? s->needs[k] : 0;
        }
        if (fixedCount == p.n) {
            return sum <= sumTolerance ? finish(s->needs) : std::nullopt;
        }
        rest = (1 - sum) / static_cast<double>(p.n - fixedCount);
        // The windows that give way must not shrink below the floor.
        if (rest < s->floor) {
            return std::nullopt;
        }
        bool joined = false;
        for (std::size_t k = 0; k < p.n; ++k) {
            if (!fixed[k] && s->needs[k] > rest) {
                fixed[k] = true;
                ++fixedCount;
                joined = true;
            }
        }
        if (!joined) {
            break;
        }
    }
    std::vector<double> weights(p.n);
    for (std::size_t k = 0; k < p.n; ++k) {
        weights[k] = fixed[k] ? s->needs[k] : rest;
    }
    return weights;
}

// The fallback when the needs cannot all be met: every tile gets the floor, and what is left is
// shared in proportion to the need above it. With a floor of 0.1 and needs of 1.0 and 0.8, the
// room of 0.8 covers half the excess, which gives 0.55 and 0.45.
std::optional<std::vector<double>> squeezedWeights(const Planning& p, const LayoutRequest& r0) {
    const auto s = shares(p, r0);
    if (!s) {
        return std::nullopt;
    }
    std::vector<double> excess(p.n);
    double total = 0;
    for (std::size_t k = 0; k < p.n; ++k) {
        excess[k] = std::max(s->needs[k] - s->floor, 0.0);
        total += excess[k];
    }
    const double room = 1 - s->floor * static_cast<double>(p.n);
    if (room <= 0 || total <= 0) {
        return std::nullopt;
    }
    const double scale = std::min(room / total, 1.0);
    std::vector<double> weights(p.n);
    for (std::size_t k = 0; k < p.n; ++k) {
        weights[k] = scale * excess[k] + s->floor;
    }
    return finish(std::move(weights));
}

// The 51 main-line candidates from 0.25 to 0.75, nearest the chosen share first.
std::array<double, 51> splitCandidates(double share) {
    std::array<double, 51> candidates{};
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        candidates[k] = std::fma(static_cast<double>(k), 0.01, 0.25);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [share](double a, double b) { return std::abs(a - share) < std::abs(b - share); });
    return candidates;
}

std::optional<double> movedMainLine(const Planning& p, const LayoutRequest& r0) {
    const bool grid = r0.style == LayoutStyle::grid && (p.n == 2 || p.n == 3);
    const bool side = r0.style == LayoutStyle::side && p.n >= 2;
    if (!grid && !side) {
        return std::nullopt;
    }
    LayoutRequest trial = r0;
    // The nearest candidates come first, so the first that fits moves the line least.
    for (const double candidate : splitCandidates(mainShareValue(r0.mainShare))) {
        trial.mainSplit = candidate;
        if (p.failures(trial).empty()) {
            return candidate;
        }
    }
    return std::nullopt;
}

FitResult fitting(std::int64_t n, std::optional<std::vector<double>> weights = std::nullopt,
                  std::optional<double> mainSplit = std::nullopt) {
    return FitResult{n, {}, std::move(weights), mainSplit, {}};
}

} // namespace

FitResult plan(const LayoutRequest& request, const std::vector<WindowId>& windows,
               const std::unordered_map<WindowId, TileSize>& minimums) {
    // The screen is laid out with the request's count, so plan for those tiles rather than for the windows:
    // weights of any other length would be dropped by the layout engine.
    const std::int64_t n = std::min(request.count, LayoutEngine::capacity(request.style, request.screen));
    if (n < 1) {
        return FitResult{};
    }
    const Planning p{windows, minimums, static_cast<std::size_t>(n)};
    LayoutRequest r = request;
    r.count = n;

    const std::vector<WindowId> f0 = p.failures(r);
    if (f0.empty()) {
        return fitting(n);
    }

    const std::optional<std::vector<double>> handWeights =
        r.weights && r.weights->size() == p.n ? r.weights : std::nullopt;
    const std::optional<double> handSplit = r.mainSplit;
    if (handWeights || handSplit) {
        const double share = mainShareValue(r.mainShare);
        const double equal = 1.0 / static_cast<double>(n);
        LayoutRequest eased = r;
        // Starts at 1 because step 0 is the request that has just failed. Step 50 reaches the
        // defaults; a split of 0.7 with a share of 0.5 stands at 0.66 after step 10.
        for (int i = 1; i <= easingSteps; ++i) {
            const double t = static_cast<double>(i) / easingSteps;
            eased.weights = handWeights;
            if (eased.weights) {
                for (std::size_t k = 0; k < p.n; ++k) {
                    (*eased.weights)[k] = (*handWeights)[k] + t * (equal - (*handWeights)[k]);
                }
            }
            eased.mainSplit = handSplit ? std::optional(*handSplit + t * (share - *handSplit)) : std::nullopt;
            if (p.failures(eased).empty()) {
                FitResult result = fitting(n, eased.weights, eased.mainSplit);
                // The sizes returned fit; these are the windows that kept the ones set by hand
                // from being used.
                result.heldLineBack = f0;
                return result;
            }
        }
    }
    LayoutRequest r0 = r;
    r0.weights.reset();
    r0.mainSplit.reset();

    const std::optional<std::vector<double>> grown = grownWeights(p, r0);
    LayoutRequest withWeights = r0;
    if (grown) {
        withWeights.weights = grown;
        // The weights cover one axis only, so a window may still be too large across it.
        if (p.failures(withWeights).empty()) {
            return fitting(n, grown);
        }
    }

    if (const auto split = movedMainLine(p, r0)) {
        return fitting(n, std::nullopt, split);
    }

    // Grown weights that failed the check still meet every need along their axis, so they are
    // preferred to squeezed ones.
    const std::optional<std::vector<double>> bestEffort = grown ? grown : squeezedWeights(p, r0);
    if (bestEffort) {
        withWeights.weights = bestEffort;
        return FitResult{n, p.failures(withWeights), bestEffort, std::nullopt, {}};
    }
    return FitResult{n, f0, std::nullopt, std::nullopt, {}};
}

} // namespace brivola::FitPlanner
