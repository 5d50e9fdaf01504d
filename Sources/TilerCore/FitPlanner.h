#pragma once

#include "TilerCore/FitResult.h"
#include "TilerCore/LayoutRequest.h"
#include "TilerCore/TileSize.h"
#include "TilerCore/WindowId.h"

#include <unordered_map>
#include <vector>

// Finds the shares that give every window at least its learned minimum size, moving as little as it can
// away from what the user set by hand.
namespace brivola::FitPlanner {

// The room kept for each neighbour when shares are grown or squeezed.
inline constexpr double neighbourFloor = 300;

// `request` is the screen as it would be laid out by hand, its count the board's capacity; `windows` are
// the front windows of the tiles in tile order. Plans for the tiles the request lays out: a tile without a
// window needs nothing.
FitResult plan(const LayoutRequest& request, const std::vector<WindowId>& windows,
               const std::unordered_map<WindowId, TileSize>& minimums);

} // namespace brivola::FitPlanner
