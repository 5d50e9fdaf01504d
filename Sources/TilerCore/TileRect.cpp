/*
 * Rectangle arithmetic for laying out tiles: insetting, tolerant overlap and containment tests,
 * and cutting into columns or rows by weight. Both cuts share one normalising step that turns
 * weights into fractions adding up to 1. The rest converts a rectangle to and from JSON and hashes
 * it in line with its equality.
 */
#include "TilerCore/TileRect.h"

#include "TilerCore/JsonRead.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace brivola {
namespace {

// In points; it absorbs the rounding errors that build up when slices are placed by repeated
// addition.
constexpr double slack = 0.001;
constexpr double smallestWeight = 0.0001;

// Zero and negative weights still get a sliver, so every slice keeps its place. The weights are scaled
// by the largest first: a sum of weights near the largest double would overflow.
std::vector<double> normalised(const std::vector<double>& weights) {
    std::vector<double> result;
    result.reserve(weights.size());
    double largest = smallestWeight;
    for (const double w : weights) {
        // NaN fails the comparison as well and becomes the smallest weight.
        const double kept = w > smallestWeight ? w : smallestWeight;
        result.push_back(kept);
        largest = std::max(largest, kept);
    }
    // Weights {2, 1, 1} are scaled to {1, 0.5, 0.5} with the sum 2, and end as {0.5, 0.25, 0.25}.
    // The sum is at least 1, because the largest weight is scaled to 1, so the division is sound.
    double sum = 0;
    for (double& w : result) {
        w /= largest;
        sum += w;
    }
    for (double& w : result) {
        w /= sum;
    }
    return result;
}

} // namespace

// A 100 by 40 rectangle inset by 30 moves 30 across but only 20 down, and ends 40 wide and 0 high.
TileRect TileRect::inset(double d) const {
    const double dx = std::min(d, width / 2);
    const double dy = std::min(d, height / 2);
    return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
}

bool TileRect::overlaps(const TileRect& other) const {
    return other.x < maxX() - slack && x < other.maxX() - slack && other.y < maxY() - slack &&
           y < other.maxY() - slack;
}

bool TileRect::contains(const TileRect& other) const {
    return other.x >= x - slack && other.y >= y - slack && other.maxX() <= maxX() + slack &&
           other.maxY() <= maxY() + slack;
}

// Each slice starts exactly where the one before it ended. A width of 800 from x 0 with weights
// {3, 1} gives 600 at 0 and 200 at 600; no weights give no slices.
std::vector<TileRect> TileRect::columns(const std::vector<double>& weights) const {
    std::vector<TileRect> result;
    double position = x;
    for (const double w : normalised(weights)) {
        const double sliceWidth = width * w;
        result.push_back({position, y, sliceWidth, height});
        position += sliceWidth;
    }
    return result;
}

std::vector<TileRect> TileRect::rows(const std::vector<double>& weights) const {
    std::vector<TileRect> result;
    double position = y;
    for (const double w : normalised(weights)) {
        const double sliceHeight = height * w;
        result.push_back({x, position, width, sliceHeight});
        position += sliceHeight;
    }
    return result;
}

nlohmann::json TileRect::toJson() const {
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// All or nothing: one missing or unreadable field gives no rectangle. Ranges are not checked, so a
// negative width passes through.
std::optional<TileRect> TileRect::fromJson(const nlohmann::json& value) {
    double fields[4] = {};
    const char* const keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const nlohmann::json* member = jsonread::member(value, keys[i]);
        const std::optional<double> number = member ? jsonread::number(*member) : std::nullopt;
        if (!number) {
            return std::nullopt;
        }
        fields[i] = *number;
    }
    return TileRect{fields[0], fields[1], fields[2], fields[3]};
}

} // namespace brivola

std::size_t std::hash<brivola::TileRect>::operator()(const brivola::TileRect& rect) const noexcept {
    std::size_t seed = 0;
    for (const double field : {rect.x, rect.y, rect.width, rect.height}) {
        // -0 equals 0, so it must hash alike.
        const std::size_t h = std::hash<double>{}(field == 0 ? 0.0 : field);
        // The mixing depends on the order of the fields, so swapping x and y normally gives
        // another hash.
        seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
