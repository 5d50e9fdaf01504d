#pragma once

#include "Platform/PlatformGeometry.h"
#include "TilerCore/LayoutEngine.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace brivola {

inline void PrintTo(const PlatformRect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// The usable area of the fixture's default screen (1440 x 900, 25 points of menu bar), top-left.
inline constexpr TileRect defaultUsable{0, 25, 1440, 875};

// A tile as it lands on a window: rounded to whole points, halves away from zero.
inline PlatformRect written(const TileRect& rect) {
    return PlatformRect{std::round(rect.x), std::round(rect.y), std::round(rect.width),
                        std::round(rect.height)};
}

// The frames the windows of one screen get, tile by tile.
inline std::vector<PlatformRect> tileFrames(LayoutStyle style, std::int64_t count,
                                            const TileRect& usable = defaultUsable, double gap = 8,
                                            std::optional<std::vector<double>> weights = std::nullopt,
                                            MainShare share = MainShare::half) {
    LayoutRequest request;
    request.style = style;
    request.count = count;
    request.screen = ScreenTraits{usable};
    request.mainShare = share;
    request.gap = gap;
    request.weights = std::move(weights);
    std::vector<PlatformRect> frames;
    for (const TileRect& tile : LayoutEngine::tiles(request)) {
        frames.push_back(written(tile));
    }
    return frames;
}

} // namespace brivola
