#pragma once

#include "TilerUI/Overlays/HandleActions.h"

#include <QSizeF>

// The panel sizes reserved for a tile handle. They count characters, not rendered widths, so a handle's
// panel never changes with the font that happens to be installed.
namespace brivola::HandleSize {

inline constexpr double height = 24;

// Each title's character count times 7, plus 18.
double actionsWidth(HandleActions actions);

// The open size; the closed size is the open size of the same stack without actions.
QSizeF expanded(int stack, HandleActions actions);

} // namespace brivola::HandleSize
