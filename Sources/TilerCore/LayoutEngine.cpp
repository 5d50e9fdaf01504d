/*
 * Splits a screen into tile rectangles for a layout style. The tile count is first cut to the
 * style's capacity, and the helpers rely on that: they handle no more tiles than capacity allows.
 * The chosen style then divides the inset screen by share or weights, and a last pass insets the
 * tiles to open the gaps.
 */
#include "TilerCore/LayoutEngine.h"

#include <algorithm>

namespace brivola::LayoutEngine {
namespace {

constexpr double lowestShare = 0.25;
constexpr double highestShare = 0.75;

std::vector<double> equalWeights(std::int64_t n) {
    return std::vector<double>(static_cast<std::size_t>(n), 1.0);
}

void append(std::vector<TileRect>& to, const std::vector<TileRect>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The share sets the split for two and three tiles and is ignored from four on. The screen's shape
// matters only for two, since a tall screen holds at most three here.
std::vector<TileRect> grid(std::int64_t n, const TileRect& r, double share, bool tall) {
    switch (n) {
    case 1:
        return {r};
    case 2:
        return tall ? r.rows({share, 1 - share}) : r.columns({share, 1 - share});
    case 3: {
        const std::vector<TileRect> halves = r.rows({share, 1 - share});
        std::vector<TileRect> result{halves[0]};
        append(result, halves[1].columns({1, 1}));
        return result;
    }
    // Reached with 4 or 5 tiles: two above, then two or three below.
    default: {
        const std::vector<TileRect> halves = r.rows({1, 1});
        std::vector<TileRect> result = halves[0].columns({1, 1});
        append(result, halves[1].columns(n == 4 ? std::vector<double>{1, 1} : std::vector<double>{1, 1, 1}));
        return result;
    }
    }
}

std::vector<TileRect> side(std::int64_t n, const TileRect& r, double share, const ScreenTraits& screen) {
    if (n == 1) {
        return {r};
    }
    if (screen.isTall()) {
        const std::vector<TileRect> halves = r.rows({share, 1 - share});
        std::vector<TileRect> result{halves[0]};
        append(result, halves[1].columns(equalWeights(n - 1)));
        return result;
    }
    // Two wide columns and a narrow one that stacks the rest, so five tiles give 1, 1 and 3. The
    // share has no effect here; with two tiles the plain split below still uses it.
    if (screen.isUltrawide() && n >= 3) {
        const std::vector<TileRect> thirds = r.columns({0.4, 0.4, narrowColumnShare});
        std::vector<TileRect> result{thirds[0], thirds[1]};
        append(result, thirds[2].rows(equalWeights(n - 2)));
        return result;
    }
    const std::vector<TileRect> halves = r.columns({share, 1 - share});
    std::vector<TileRect> result{halves[0]};
    append(result, halves[1].rows(equalWeights(n - 1)));
    return result;
}

} // namespace

std::int64_t capacity(LayoutStyle style, const ScreenTraits& screen) {
    const bool tall = screen.isTall();
    const double width = screen.frame.width;
    const double height = screen.frame.height;
    switch (style) {
    case LayoutStyle::grid:
        return tall ? 3 : 5;
    case LayoutStyle::columns:
        // A tall screen stacks this style's tiles as rows, so height decides instead of width.
        if (tall) {
            return height < 1000 ? 2 : 3;
        }
        return width < 1800 ? 3 : 4;
    case LayoutStyle::rows:
        return height < 1000 ? 2 : 3;
    case LayoutStyle::side:
        return tall || screen.isUltrawide() ? 5 : 4;
    }
    return 1;
}

std::vector<TileRect> tiles(const LayoutRequest& request) {
    const std::int64_t n =
        std::clamp<std::int64_t>(request.count, 0, capacity(request.style, request.screen));
    if (n == 0) {
        return {};
    }
    // Half the gap comes off the screen's edge and half off each tile. With a gap of 10, an edge
    // gets 5 + 5 and two neighbours also leave 5 + 5 between them.
    const double half = request.gap / 2;
    double share = request.mainSplit.value_or(mainShareValue(request.mainShare));
    // Keeps both sides of the split usable: a hand-set 0.9 becomes 0.75, leaving 0.25.
    share = share <= lowestShare ? lowestShare : share > highestShare ? highestShare : share;
    const TileRect inner = request.screen.frame.inset(half);
    const bool tall = request.screen.isTall();
    // Compared with the clamped count, so weights set for another number of tiles give equal sizes
    // instead of a partial match. Only columns and rows use them.
    const std::vector<double> weights =
        request.weights && request.weights->size() == static_cast<std::size_t>(n) ? *request.weights
                                                                                  : equalWeights(n);

    std::vector<TileRect> laid;
    switch (request.style) {
    case LayoutStyle::grid:
        laid = grid(n, inner, share, tall);
        break;
    case LayoutStyle::columns:
        laid = tall ? inner.rows(weights) : inner.columns(weights);
        break;
    case LayoutStyle::rows:
        laid = inner.rows(weights);
        break;
    case LayoutStyle::side:
        laid = side(n, inner, share, request.screen);
        break;
    }
    for (TileRect& tile : laid) {
        tile = tile.inset(half);
    }
    return laid;
}

} // namespace brivola::LayoutEngine
