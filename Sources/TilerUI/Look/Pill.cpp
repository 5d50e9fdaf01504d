/*
 * Paints the shapes that controls and cards are built from, with antialiasing and without keeping
 * state. A pill is a capsule fill plus, when it has a border, a separate ring path around it; a
 * card is a filled rounded rectangle with a stroke on top. The painter's pen, brush and hints are
 * saved and restored around the drawing, so callers get them back unchanged.
 */
#include "TilerUI/Look/Pill.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brivola {

void paintCapsule(QPainter& painter, const QRectF& bounds, const QColor& fill) {
    if (bounds.isEmpty() || fill.alpha() == 0) {
        return;
    }
    // Half the shorter side makes the ends full half circles: 80 by 28 gives 14.
    const double radius = std::min(bounds.width(), bounds.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);
    painter.restore();
}

void paintPill(QPainter& painter, const QRectF& bounds, const QColor& fill,
               const std::optional<QColor>& border) {
    if (!border) {
        paintCapsule(painter, bounds, fill);
        return;
    }
    // The border is a ring, not a capsule under the fill: a translucent fill must not show it through.
    const QRectF inner = bounds.adjusted(1, 1, -1, -1);
    paintCapsule(painter, inner, fill);
    if (bounds.isEmpty() || border->alpha() == 0) {
        return;
    }
    const double outerRadius = std::min(bounds.width(), bounds.height()) / 2;
    // Bounds of 80 by 28 have an outer radius of 14 and an inner one of 13, which keeps the ring 1
    // wide around the ends too.
    const double innerRadius = std::max(0.0, std::min(inner.width(), inner.height()) / 2);
    QPainterPath ring;
    // The inner shape lies inside the outer one, so odd-even filling leaves it as a hole.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(bounds, outerRadius, outerRadius);
    // Bounds no more than 2 wide or high have no room inside, and the ring becomes a solid shape.
    if (!inner.isEmpty()) {
        ring.addRoundedRect(inner, innerRadius, innerRadius);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*border);
    painter.drawPath(ring);
    painter.restore();
}

void paintCard(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
               const QColor& border, double borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);
    // Inside the edge: the stroke's centre line runs half its width in.
    const double half = borderWidth / 2;
    QPen pen(border, borderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the rectangle: a border of 1 on a radius of 12 is stroked at 11.5,
    // and its outer edge then follows the fill's corner.
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

} // namespace brivola
