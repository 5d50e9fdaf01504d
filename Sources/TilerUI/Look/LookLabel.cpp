/*
 * Shows one text in a palette colour, as a fixed line, a line cut short with an ellipsis, or
 * wrapped lines. The two mode setters change both the size policy and the hints, and painting
 * follows the same flags.
 */
#include "TilerUI/Look/LookLabel.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookRoot.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brivola {

// The colour is a pointer to a palette member, not a colour, so each paint picks it from the
// palette then in force.
LookLabel::LookLabel(const QString& text, const QFont& font, QColor LookPalette::*colour, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Like setWraps, this replaces the whole size policy, so the later of the two calls decides it.
void LookLabel::setElides(bool elides) {
    elides_ = elides;
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void LookLabel::setWraps(bool wraps) {
    wraps_ = wraps;
    QSizePolicy policy(wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                       wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

int LookLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // The box is far taller than needed so that only the width limits the text, and at least 1
    // wide even when the margins use up the whole width.
    const QRect bounds = QFontMetrics(font()).boundingRect(
        QRect(0, 0, std::max(1, width - margins.left() - margins.right()), 100000), Qt::TextWordWrap, text_);
    return bounds.height() + margins.top() + margins.bottom();
}

void LookLabel::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

QSize LookLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // Rounded up so that no glyph is cut: 80.3 by 14.5 without margins gives 81 by 15.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + margins.left() + margins.right(),
            static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

// Wrapping and eliding labels may shrink below their text, down to nothing or to the margins; a
// plain one may not.
QSize LookLabel::minimumSizeHint() const {
    if (wraps_) {
        return {0, sizeHint().height()};
    }
    if (!elides_) {
        return sizeHint();
    }
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), sizeHint().height()};
}

QString LookLabel::shownText() const {
    return elides_ ? QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, contentsRect().width()) : text_;
}

void LookLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.setPen(look(this).*colour_);
    const QRect area = contentsRect();
    // Wrapping is tested first, so a label with both flags wraps and is never elided.
    if (wraps_) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
        return;
    }
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace brivola
