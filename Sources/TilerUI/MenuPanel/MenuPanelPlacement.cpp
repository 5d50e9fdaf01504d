#include "TilerUI/MenuPanel/MenuPanelPlacement.h"

#include <algorithm>

namespace brivola::MenuPanelPlacement {

QPointF origin(const TileRect& anchor, const TileRect& usable, double width, double height) {
    double x = anchor.x + anchor.width / 2 - width / 2;
    if (x <= usable.x + edgeInset) {
        x = usable.x + edgeInset;
    }
    x = std::min(x, usable.maxX() - width - edgeInset);

    double y = anchor.maxY() + gap;
    const double above = anchor.y - gap - height;
    if (y + height > usable.maxY() && above >= usable.y) {
        y = above;
    }
    // Room neither below nor above: pulled up inside, the top inset winning on a screen too short for it.
    if (y + height > usable.maxY()) {
        y = std::max(usable.y + edgeInset, usable.maxY() - edgeInset - height);
    }
    return {x, y};
}

QPointF corner(const TileRect& usable, double width) {
    return {std::max(usable.x, usable.maxX() - width - edgeInset), usable.y + edgeInset};
}

} // namespace brivola::MenuPanelPlacement
