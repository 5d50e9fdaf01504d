#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;

namespace brivola {

// The capsule every button and choice is drawn on: with a border, the fill inset by 1 point inside a
// 1-point ring in the border colour, so a translucent fill shows what lies behind, not the border.
void paintPill(QPainter& painter, const QRectF& bounds, const QColor& fill,
               const std::optional<QColor>& border = std::nullopt);

// A rectangle with fully rounded ends, as wide and high as the bounds.
void paintCapsule(QPainter& painter, const QRectF& bounds, const QColor& fill);

// A rounded card: filled, with a 1-point border drawn inside its edge.
void paintCard(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
               const QColor& border, double borderWidth = 1);

} // namespace brivola
