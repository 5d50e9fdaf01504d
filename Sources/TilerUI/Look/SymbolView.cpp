#include "TilerUI/Look/SymbolView.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookRoot.h"

#include <QPainter>
#include <cmath>

namespace brivola {

SymbolView::SymbolView(Symbol symbol, QSizeF box, QColor LookPalette::*colour, QWidget* parent)
    : QWidget(parent), symbol_(symbol), box_(box), colour_(colour) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    setFixedSize(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())));
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks go to whatever the symbol sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area(rect());
    Symbols::paint(painter, symbol_, QRectF(area.center() - QPointF(box_.width(), box_.height()) / 2, box_),
                   look(this).*colour_);
}

} // namespace brivola
