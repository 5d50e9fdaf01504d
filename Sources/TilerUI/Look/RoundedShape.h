#pragma once

#include <QRectF>
#include <QRegion>

class QWidget;

// The shape of a window whose card has rounded corners. A compositor blends the clear corners with what
// is below, so the window keeps its whole rectangle and the corners stay soft; without one the clear
// corners would show black, so the window is cut to the card.
namespace brivola::RoundedShape {

void apply(QWidget& window, const QRectF& card, double radius, bool composited);

// The pixels of a card with rounded corners, to cut a window to; none for a card without area.
QRegion region(const QRectF& card, double radius);

} // namespace brivola::RoundedShape
