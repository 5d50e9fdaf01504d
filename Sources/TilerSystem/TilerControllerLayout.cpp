#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholders until screen layout and frame writing land.

void TilerController::layout(const DisplayInfo&) {}

std::vector<TileRect> TilerController::tileRects(const TileBoard&, const DisplayInfo&) const {
    return {};
}

void TilerController::learn(const std::map<WindowId, TileRect>&, const DisplayInfo&) {}

std::optional<TileSize> TilerController::settledSize(const Platform&, const AXWindow&, TileSize) {
    return std::nullopt;
}

} // namespace brivola
