#include "TilerUI/Look/RoundedShape.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace brivola::RoundedShape {

void apply(QWidget& window, const QRectF& card, double radius, bool composited) {
    if (composited) {
        window.clearMask();
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(card, radius, radius);
    window.setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace brivola::RoundedShape
