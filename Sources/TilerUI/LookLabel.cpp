/*
 * Paints one line of text in a palette colour, optionally shortened with an ellipsis. The size
 * hints measure the same font that paintEvent draws with, and the elide flag decides both how far
 * a layout may narrow the label and whether the text is cut.
 */
#include "TilerUI/LookLabel.h"

#include "TilerUI/LookRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace brivola {

LookLabel::LookLabel(const QString& text, const QFont& font, QColor LookPalette::*colour, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour) {
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LookLabel::setElides(bool elides) {
    elides_ = elides;
    // Preferred lets a layout squeeze the label below its full text width; Fixed holds it there.
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void LookLabel::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

QSize LookLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // Rounded up, since a fraction of a pixel lost would clip the last glyph.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + margins.left() + margins.right(),
            static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QSize LookLabel::minimumSizeHint() const {
    if (!elides_) {
        return sizeHint();
    }
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), sizeHint().height()};
}

void LookLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    // The colour is a pointer to a palette member, resolved at each paint, so a repaint picks up a
    // changed palette.
    painter.setPen(look(this).*colour_);
    const QFontMetricsF metrics(font());
    const QRect area = contentsRect();
    const QString shown = elides_ ? metrics.elidedText(text_, Qt::ElideRight, area.width()) : text_;
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace brivola
