/*
 * Cuts a window to its rounded card, or leaves it whole under a compositor.
 */
#include "TilerUI/Look/RoundedShape.h"

#include <QPainterPath>
#include <QWidget>

namespace brivola::RoundedShape {

void apply(QWidget& window, const QRectF& card, double radius, bool composited) {
    if (composited) {
        // Drops a mask left by an earlier call made without a compositor.
        window.clearMask();
        return;
    }
    window.setMask(region(card, radius));
}

QRegion region(const QRectF& card, double radius) {
    if (card.width() <= 0 || card.height() <= 0) {
        return {};
    }
    QPainterPath outline;
    outline.addRoundedRect(card, radius, radius);
    // Rounds the outline to whole pixels, as a region has no partial coverage.
    return QRegion(outline.toFillPolygon().toPolygon());
}

} // namespace brivola::RoundedShape
