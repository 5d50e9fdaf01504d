#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholder until drag detection lands.
void TilerController::detectDrags(const DisplayInfo&) {}

} // namespace brivola
