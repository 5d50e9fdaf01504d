/*
 * Lists the button titles of each set; HandleSize sums its widths from them and
 * HandleView::items() builds buttons with the same titles and order, so both lists must change
 * together.
 */
#include "TilerUI/Overlays/HandleActions.h"

namespace brivola {

QStringList handleTitles(HandleActions actions) {
    switch (actions) {
    case HandleActions::none:
        return {};
    case HandleActions::quick:
        return {QStringLiteral("Focus"), QStringLiteral("Dim"), QStringLiteral("Restore")};
    case HandleActions::full:
        return {QStringLiteral("Big"), QStringLiteral("Fill"),  QStringLiteral("Float"),
                QStringLiteral("Dim"), QStringLiteral("Plain"), QStringLiteral("Restore")};
    }
    return {};
}

} // namespace brivola
