#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholder until hover activation lands.
void TilerController::hoverTick() {}

} // namespace brivola
