#pragma once

#include "TilerCore/TileRect.h"
#include "TilerSystem/Adapters/DisplayInfo.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// The front window of one tile as the overlays see it, with its frame as read at the snapshot.
struct OverlayFront {
    std::int32_t pid = 0;
    TileRect frame;

    bool operator==(const OverlayFront&) const = default;
};

// One screen's snapshot, from which borders, dimming, plain backdrops, handles and stack bars are drawn.
// `tiles` comes from the last layout and the per-tile lists from the live board, so their lengths can
// differ for a moment after a change: index each within its own bounds.
struct DisplayOverlay {
    DisplayInfo display;
    std::vector<TileRect> tiles;
    // The tile holding the focused window, when that window is in a tile of this screen.
    std::optional<int> active;
    std::vector<int> stackSizes;
    // Each tile's front window's position in the tile's stable stack order; 0 when there is none.
    std::vector<int> stackFronts;
    bool isClean = false;
    std::vector<std::optional<OverlayFront>> fronts;
    // The tile of the window shown alone in focus mode.
    std::optional<int> focusTile;

    bool operator==(const DisplayOverlay&) const = default;
};

} // namespace brivola
