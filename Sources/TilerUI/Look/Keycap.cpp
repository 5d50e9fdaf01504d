/*
 * Draws one key name centred on a rounded card whose size follows from the text alone, with
 * colours looked up at each paint.
 */
#include "TilerUI/Look/Keycap.h"

#include "TilerCore/Text.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

// Arrows are drawn small in the monospaced face: they get a larger size to read as well as the names.
bool isArrow(const QString& text) {
    // The range U+2190 to U+2193 holds the left, up, right and down arrows; any longer text fails
    // the size test first.
    return text.size() == 1 && text[0] >= QChar(0x2190) && text[0] <= QChar(0x2193);
}

} // namespace

Keycap::Keycap(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(LookFont::font(LookFont::mono, isArrow(text) ? 14 : 11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Keycap::sizeHint() const {
    const QFontMetricsF metrics(font());
    // A lone narrow character gets a square cap of 22 by 22. A longer name measuring 30.2 becomes
    // 31, plus 10 of padding, so 41 wide.
    const double content = std::max(22.0, std::ceil(metrics.horizontalAdvance(text_)));
    const bool padded = text::characterCount(text_.toStdString()) >= 2;
    return {static_cast<int>(content + (padded ? 10 : 0)), 22};
}

void Keycap::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), 6, palette.raised, palette.hairlineStrong);
    painter.setPen(palette.text);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace brivola
