#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholder until the tile-handle actions land.
void TilerController::tileAction(const TileAction&, const std::string&, std::int64_t) {}

} // namespace brivola
