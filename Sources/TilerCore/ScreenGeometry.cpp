/*
 * Answers where windows and points lie among rectangles by comparing centres, overlaps and edges.
 * The functions keep no state and share the small helpers at the top. Searches that rank
 * candidates replace the best one only on a strictly better value, which is what lets the earlier
 * entry win a tie.
 */
#include "TilerCore/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace brivola::ScreenGeometry {
namespace {

// The far edges are left out, so tiles that touch never both hold a point on their common edge.
bool holds(const TileRect& rect, double x, double y) {
    return rect.x <= x && x < rect.maxX() && rect.y <= y && y < rect.maxY();
}

double centreX(const TileRect& rect) {
    return rect.x + rect.width / 2;
}
double centreY(const TileRect& rect) {
    return rect.y + rect.height / 2;
}

// Each side is cut off at zero first; otherwise two negative sides, from rectangles apart both
// ways, would multiply to a positive area.
double overlapArea(const TileRect& a, const TileRect& b) {
    const double across = std::max(0.0, std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x));
    const double down = std::max(0.0, std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y));
    return across * down;
}

} // namespace

std::optional<std::string> display(const TileRect& window, const std::vector<DisplayFrame>& displays) {
    if (displays.empty()) {
        return std::nullopt;
    }
    const double cx = centreX(window);
    const double cy = centreY(window);
    for (const DisplayFrame& candidate : displays) {
        if (holds(candidate.frame, cx, cy)) {
            return candidate.key;
        }
    }
    const DisplayFrame* best = &displays.front();
    double bestArea = overlapArea(window, best->frame);
    for (const DisplayFrame& candidate : displays) {
        const double area = overlapArea(window, candidate.frame);
        if (area > bestArea) {
            best = &candidate;
            bestArea = area;
        }
    }
    // Zero means the window touches no display at all, so the choice falls to distance.
    if (bestArea > 0) {
        return best->key;
    }
    // Left squared, since only the order of the distances matters.
    const auto distance = [cx, cy](const TileRect& frame) {
        const double dx = centreX(frame) - cx;
        const double dy = centreY(frame) - cy;
        return dx * dx + dy * dy;
    };
    best = &displays.front();
    double bestDistance = distance(best->frame);
    for (const DisplayFrame& candidate : displays) {
        const double d = distance(candidate.frame);
        if (d < bestDistance) {
            best = &candidate;
            bestDistance = d;
        }
    }
    return best->key;
}

std::optional<std::int64_t> neighbour(std::int64_t index, const std::vector<TileRect>& rects,
                                      Direction toward) {
    if (index < 0 || index >= static_cast<std::int64_t>(rects.size())) {
        return std::nullopt;
    }
    const TileRect& from = rects[static_cast<std::size_t>(index)];
    std::optional<std::int64_t> best;
    double bestScore = 0;
    for (std::int64_t j = 0; j < static_cast<std::int64_t>(rects.size()); ++j) {
        if (j == index) {
            continue;
        }
        const TileRect& to = rects[static_cast<std::size_t>(j)];
        const double dx = centreX(to) - centreX(from);
        const double dy = centreY(to) - centreY(from);
        double forward = 0;
        double lateral = 0;
        // Turns the offset into progress along the direction and drift across it. y grows downward
        // here, so up is negative dy.
        switch (toward) {
        case Direction::left:
            forward = -dx;
            lateral = dy;
            break;
        case Direction::right:
            forward = dx;
            lateral = dy;
            break;
        case Direction::up:
            forward = -dy;
            lateral = dx;
            break;
        case Direction::down:
            forward = dy;
            lateral = dx;
            break;
        }
        // A tile 100 ahead may lie up to 400 to the side; one further aside is not in that
        // direction.
        if (forward <= 1 || forward < 0.25 * std::abs(lateral)) {
            continue;
        }
        // Drift costs double, so a tile 100 straight ahead (score 100) beats one 60 ahead and 30
        // aside (score 120).
        const double score = forward + 2 * std::abs(lateral);
        if (!best || score < bestScore) {
            best = j;
            bestScore = score;
        }
    }
    return best;
}

std::optional<std::int64_t> tile(double x, double y, const std::vector<TileRect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (holds(rects[i], x, y)) {
            return static_cast<std::int64_t>(i);
        }
    }
    return std::nullopt;
}

// Applying it twice gives the rectangle back: with height 900, a rectangle at y 100 and 200 high
// goes to 600, then to 100 again.
TileRect flip(const TileRect& rect, double primaryHeight) {
    return {rect.x, primaryHeight - (rect.y + rect.height), rect.width, rect.height};
}

} // namespace brivola::ScreenGeometry
