/*
 * Adds up a handle's panel size from the stack and the title lengths; HandleView lays out its
 * capsule with its own widths and paddings, which have to fit in here.
 */
#include "TilerUI/Overlays/HandleSize.h"

namespace brivola::HandleSize {

double actionsWidth(HandleActions actions) {
    double width = 0;
    for (const QString& title : handleTitles(actions)) {
        width += static_cast<double>(title.size()) * 7 + 18;
    }
    return width;
}

QSizeF expanded(int stack, HandleActions actions) {
    const double bars = 12.0 * stack + 3.0 * (stack - 1);
    double width = 0;
    if (actions == HandleActions::none) {
        width = stack < 2 ? 44 : stack <= 8 ? bars + 16 + 4 : 60;
    } else {
        const double buttons = actionsWidth(actions);
        if (stack < 2) {
            width = buttons + 6 + 4 + 12;
        } else if (stack <= 8) {
            // Three bars with the quick set: 42 for the bars, 159 for the titles and 36 around
            // them make 237.
            width = bars + 8 + 9 + buttons + 3 + 4 + 12;
        } else {
            width = 57 + buttons + 3 + 4 + 12;
        }
    }
    return {width, height};
}

} // namespace brivola::HandleSize
