#pragma once

#include "TilerCore/Direction.h"
#include "TilerCore/TileRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brivola::ScreenGeometry {

// A display key with its frame, in the order of the system's screen list.
struct DisplayFrame {
    std::string key;
    TileRect frame;

    bool operator==(const DisplayFrame&) const = default;
};

// The display holding the window's centre, else the one it overlaps most, else the one whose centre is
// nearest; earlier displays win ties. Absent only for an empty list.
std::optional<std::string> display(const TileRect& window, const std::vector<DisplayFrame>& displays);

// The nearest rectangle more than a point ahead within a wide cone around the direction; lower indices win
// ties.
std::optional<std::int64_t> neighbour(std::int64_t index, const std::vector<TileRect>& rects,
                                      Direction toward);

// The first rectangle holding the point, half-open: a point on a shared edge belongs to the tile to its right
// or below.
std::optional<std::int64_t> tile(double x, double y, const std::vector<TileRect>& rects);

// Mirrors between bottom-left and top-left origin against the first screen's height.
TileRect flip(const TileRect& rect, double primaryHeight);

} // namespace brivola::ScreenGeometry
