/*
 * Finds the dividers between tiles that a hand resize moved and turns their new positions into
 * weights or a main share. Both entry points first check that style and tile count fit, then let
 * prepared() pair each window's present frame with the one it is compared to. Edges that moved
 * vote for a divider in the middle of the gap, and the votes are averaged. The dividers are then
 * measured against the span of the laid-out tiles, not of the windows. An empty result means there
 * is nothing to derive. No state is kept between calls.
 */
#include "TilerCore/SplitResize.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace brivola::SplitResize {
namespace {

// Weights this close under the minimum count as at it, so rounding cannot keep a round going.
constexpr double smallWeight = 0.149999999;

// Lets one piece of code serve both directions: start, size and end read x and width, or y and
// height when `vertical` is set.
struct Axis {
    bool vertical = false;

    double start(const TileRect& r) const { return vertical ? r.y : r.x; }
    double size(const TileRect& r) const { return vertical ? r.height : r.width; }
    double end(const TileRect& r) const { return start(r) + size(r); }

    // Asking for a changed size as well keeps a plain move out: a window shifted by 40 at the same
    // width has a new end but was not resized. A change of exactly the threshold does not count.
    bool endMoved(const TileRect& after, const TileRect& before) const {
        return std::abs(size(after) - size(before)) > movementThreshold &&
               std::abs(end(after) - end(before)) > movementThreshold;
    }
    bool startMoved(const TileRect& after, const TileRect& before) const {
        return std::abs(size(after) - size(before)) > movementThreshold &&
               std::abs(start(after) - start(before)) > movementThreshold;
    }
};

struct Frames {
    std::vector<TileRect> after;
    std::vector<TileRect> before;
};

// One window without a present frame makes the whole result absent. The previous frames are used
// only when there is one for every tile; otherwise all windows are compared with their tiles, so
// the two sources are not mixed.
std::optional<Frames> prepared(const std::vector<TileRect>& tiles,
                               const std::vector<std::optional<TileRect>>& actual,
                               const std::optional<std::vector<std::optional<TileRect>>>& previous) {
    if (actual.size() != tiles.size()) {
        return std::nullopt;
    }
    Frames frames;
    for (const std::optional<TileRect>& frame : actual) {
        if (!frame) {
            return std::nullopt;
        }
        frames.after.push_back(*frame);
    }
    const bool previousUsable =
        previous && previous->size() == tiles.size() &&
        std::all_of(previous->begin(), previous->end(), [](const auto& frame) { return frame.has_value(); });
    if (previousUsable) {
        for (const std::optional<TileRect>& frame : *previous) {
            frames.before.push_back(*frame);
        }
    } else {
        frames.before = tiles;
    }
    return frames;
}

// Entry i is the divider between tiles i and i + 1, empty when neither side moved. There must be
// at least one frame, or n - 1 wraps around. With a gap of 10, a left window now ending at 600
// votes for 605 and a right one now starting at 620 for 615, which gives 610.
std::vector<std::optional<double>> movedBoundaries(const Frames& frames, const Axis& axis, double gap) {
    const std::size_t n = frames.after.size();
    std::vector<std::optional<double>> boundaries(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double sum = 0;
        int candidates = 0;
        if (axis.endMoved(frames.after[i], frames.before[i])) {
            sum += axis.end(frames.after[i]) + gap / 2;
            ++candidates;
        }
        if (axis.startMoved(frames.after[i + 1], frames.before[i + 1])) {
            sum += axis.start(frames.after[i + 1]) - gap / 2;
            ++candidates;
        }
        if (candidates > 0) {
            boundaries[i] = sum / candidates;
        }
    }
    return boundaries;
}

// Raising a small weight shrinks the others, which can push another one under: so it goes in rounds.
void enforceMinimum(std::vector<double>& weights) {
    for (std::size_t round = 0; round < weights.size(); ++round) {
        std::size_t smallCount = 0;
        double othersSum = 0;
        for (const double w : weights) {
            if (w < smallWeight) {
                ++smallCount;
            } else {
                othersSum += w;
            }
        }
        // When every weight is small there is nothing to take from, so they stay as they are:
        // seven equal weights of about 0.143 are left alone.
        if (smallCount == 0 || smallCount == weights.size() || othersSum <= 0) {
            return;
        }
        // What the raised weights leave is shared out in proportion, which keeps the sum at 1:
        // 0.1, 0.3, 0.6 become 0.15, about 0.283 and about 0.567.
        const double room = 1 - minimumShare * static_cast<double>(smallCount);
        for (double& w : weights) {
            w = w < smallWeight ? minimumShare : room * (w / othersSum);
        }
    }
}

} // namespace

std::optional<std::vector<double>>
weights(LayoutStyle style, bool tall, const std::vector<TileRect>& tiles,
        const std::vector<std::optional<TileRect>>& actual,
        const std::optional<std::vector<std::optional<TileRect>>>& previous, double gap) {
    if ((style != LayoutStyle::columns && style != LayoutStyle::rows) || tiles.size() < 2 ||
        actual.size() != tiles.size()) {
        return std::nullopt;
    }
    const std::optional<Frames> frames = prepared(tiles, actual, previous);
    if (!frames) {
        return std::nullopt;
    }
    // The engine lays columns out as rows on a tall screen.
    const Axis axis{tall || style == LayoutStyle::rows};
    const std::vector<std::optional<double>> boundaries = movedBoundaries(*frames, axis, gap);
    if (std::none_of(boundaries.begin(), boundaries.end(), [](const auto& b) { return b.has_value(); })) {
        return std::nullopt;
    }

    const std::size_t n = tiles.size();
    // Tiles at 10 to 495 and 505 to 990 with a gap of 10 give the edges 0, 500, 1000. If the first
    // window is dragged to end at 695, the middle edge becomes 700 and the weights 0.7 and 0.3.
    std::vector<double> edges;
    edges.push_back(axis.start(tiles[0]) - gap);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        edges.push_back(boundaries[i].value_or((axis.end(tiles[i]) + axis.start(tiles[i + 1])) / 2));
    }
    edges.push_back(axis.end(tiles[n - 1]) + gap);
    // A divider dragged past the next one pushes it along, so no width is negative: 0, 700, 500,
    // 1000 becomes 0, 700, 700, 1000. The tile left with no width is raised by enforceMinimum().
    for (std::size_t i = 1; i < edges.size(); ++i) {
        edges[i] = std::max(edges[i], edges[i - 1]);
    }

    std::vector<double> result;
    for (std::size_t i = 0; i < n; ++i) {
        result.push_back(edges[i + 1] - edges[i]);
    }
    const double sum = std::accumulate(result.begin(), result.end(), 0.0);
    if (sum <= 0) {
        return std::nullopt;
    }
    for (double& w : result) {
        w /= sum;
    }
    enforceMinimum(result);
    return result;
}

std::optional<double> mainShare(LayoutStyle style, bool tall, bool ultrawide,
                                const std::vector<TileRect>& tiles,
                                const std::vector<std::optional<TileRect>>& actual,
                                const std::optional<std::vector<std::optional<TileRect>>>& previous,
                                double gap) {
    const std::size_t n = tiles.size();
    const bool gridWithShare = style == LayoutStyle::grid && (n == 2 || n == 3);
    // On an ultrawide screen the side style's share only matters with two tiles.
    const bool sideWithShare = style == LayoutStyle::side && (!ultrawide || n == 2);
    if (!(gridWithShare || sideWithShare) || n < 2 || actual.size() != n) {
        return std::nullopt;
    }
    const std::optional<Frames> frames = prepared(tiles, actual, previous);
    if (!frames) {
        return std::nullopt;
    }
    // Where the engine puts the main tile on top.
    const Axis axis{style == LayoutStyle::grid ? (n == 3 || tall) : tall};

    double sum = 0;
    int candidates = 0;
    if (axis.endMoved(frames->after[0], frames->before[0])) {
        sum += axis.end(frames->after[0]) + gap / 2;
        ++candidates;
    }
    // The first tile is the main one, and the others are all taken to start at the same divider,
    // so each start that moved has an equal vote with the main tile's end.
    for (std::size_t k = 1; k < n; ++k) {
        if (axis.startMoved(frames->after[k], frames->before[k])) {
            sum += axis.start(frames->after[k]) - gap / 2;
            ++candidates;
        }
    }
    if (candidates == 0) {
        return std::nullopt;
    }
    const double divider = sum / candidates;

    const double spanStart = axis.start(tiles[0]) - gap;
    // The last tile in the list need not reach furthest along this axis, so all ends are compared.
    double largestEnd = axis.end(tiles[0]);
    for (const TileRect& tile : tiles) {
        largestEnd = std::max(largestEnd, axis.end(tile));
    }
    const double spanEnd = gap + largestEnd;
    if (spanStart >= spanEnd) {
        return std::nullopt;
    }
    // In a span from 0 to 1000 a divider at 700 gives 0.7, while one at 800 is held at 0.75.
    const double share = (divider - spanStart) / (spanEnd - spanStart);
    return share <= mainShareLowest ? mainShareLowest : share > mainShareHighest ? mainShareHighest : share;
}

} // namespace brivola::SplitResize
