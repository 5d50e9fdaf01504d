#pragma once

#include "TilerCore/LayoutRequest.h"
#include "TilerCore/LayoutStyle.h"
#include "TilerCore/ScreenTraits.h"
#include "TilerCore/TileRect.h"

#include <cstdint>
#include <vector>

namespace brivola::LayoutEngine {

// The most tiles any style shows on any screen.
inline constexpr std::int64_t absoluteMax = 5;
// The narrow third column of the side style on an ultrawide screen.
inline constexpr double narrowColumnShare = 0.2;

// The most tiles the style shows on that screen, 2 to 5.
std::int64_t capacity(LayoutStyle style, const ScreenTraits& screen);

// Tile i of the screen at index i, tile 0 the main tile. The full gap lies between neighbouring tiles and
// at the screen's edges; a count above capacity gives capacity tiles, a count of 0 or less none.
std::vector<TileRect> tiles(const LayoutRequest& request);

} // namespace brivola::LayoutEngine
