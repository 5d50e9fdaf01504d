#pragma once

#include "TilerCore/TileRect.h"

#include <QPointF>

// Where the menu panel opens: centred under the status item, kept 8 points inside the usable area.
namespace brivola::MenuPanelPlacement {

inline constexpr double edgeInset = 8;
inline constexpr double gap = 6;

// Top-left coordinates. The right bound wins on a screen narrower than the panel plus both insets.
// A status item at the bottom of the screen (a panel there is common on this desktop) gets the panel
// above it when below would leave the usable area and above does not; where neither has room, it is pulled up
// inside the usable area.
QPointF origin(const TileRect& anchor, const TileRect& usable, double width, double height);

// Without a status item to open beside: the top right corner of the usable area, as far inside.
QPointF corner(const TileRect& usable, double width);

} // namespace brivola::MenuPanelPlacement
