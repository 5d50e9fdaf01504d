#pragma once

#include "TilerCore/LayoutStyle.h"
#include "TilerCore/TileRect.h"

#include <optional>
#include <vector>

// Turns a hand resize of tiled windows into hand-set layout preferences: column or row weights for the
// columns and rows styles, a main share for the grid and side styles.
namespace brivola::SplitResize {

// The smallest weight a column or row keeps after a drag.
inline constexpr double minimumShare = 0.15;
// A derived main share is kept within these bounds, as the layout engine does.
inline constexpr double mainShareLowest = 0.25;
inline constexpr double mainShareHighest = 0.75;
// An edge counts as dragged only when both the window's size and that edge moved by more than this.
inline constexpr double movementThreshold = 12;

// `tiles` are the current layout's tiles; `actual` the frames their front windows have now; `previous` the
// frames they settled at after the last layout, where known. One weight per tile, summing to 1, or absent
// when nothing was dragged or the inputs do not fit the style.
std::optional<std::vector<double>>
weights(LayoutStyle style, bool tall, const std::vector<TileRect>& tiles,
        const std::vector<std::optional<TileRect>>& actual,
        const std::optional<std::vector<std::optional<TileRect>>>& previous, double gap);

// The share of the main tile the drag leaves, within the main share bounds, or absent.
std::optional<double> mainShare(LayoutStyle style, bool tall, bool ultrawide,
                                const std::vector<TileRect>& tiles,
                                const std::vector<std::optional<TileRect>>& actual,
                                const std::optional<std::vector<std::optional<TileRect>>>& previous,
                                double gap);

} // namespace brivola::SplitResize
