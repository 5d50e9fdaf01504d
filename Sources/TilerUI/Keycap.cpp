/*
 * Draws one key of a shortcut as a rounded cap sized to its text. Whether the text is one of the
 * known glyphs is decided by a table lookup, and that choice sets both the font and the padding.
 * The font is chosen once in the constructor, and sizeHint measures with it, so text and font have
 * to stay in step.
 */
#include "TilerUI/Keycap.h"

#include "TilerCore/Text.h"
#include "TilerUI/LookFont.h"
#include "TilerUI/LookRoot.h"
#include "TilerUI/Pill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

namespace brivola {

namespace {

// Built on the first call and shared from then on. The whole text must match, so a glyph joined
// with a letter is not a symbol.
const std::map<QString, QString>& symbols() {
    static const std::map<QString, QString> table{
        {QStringLiteral("⌃"), QStringLiteral("control")},
        {QStringLiteral("⌥"), QStringLiteral("option")},
        {QStringLiteral("⇧"), QStringLiteral("shift")},
        {QStringLiteral("⌘"), QStringLiteral("command")},
        {QStringLiteral("⇥"), QStringLiteral("arrow.right.to.line")},
        {QStringLiteral("↩"), QStringLiteral("return")},
        {QStringLiteral("⌫"), QStringLiteral("delete.left")},
        {QStringLiteral("⎋"), QStringLiteral("escape")}};
    return table;
}

// Symbol glyphs come from whatever desktop font has them; key names are monospaced.
QFont capFont(bool isSymbol) {
    if (isSymbol) {
        QFont font;
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    return LookFont::font(LookFont::mono, 11, QFont::DemiBold);
}

} // namespace

Keycap::Keycap(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(capFont(symbol(text).has_value()));
    // Layouts may neither stretch nor squeeze the cap: it keeps the size from sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::optional<QString> Keycap::symbol(const QString& text) {
    const auto found = symbols().find(text);
    return found == symbols().end() ? std::nullopt : std::optional<QString>(found->second);
}

QSize Keycap::sizeHint() const {
    const bool isSymbol = symbol(text_).has_value();
    const QFontMetricsF metrics(font());
    // At least 22 wide, so short caps are square. A name of several characters gets 10 more: an
    // advance of 33.4 gives 34 + 10 = 44, while a single letter 7 wide stays at 22.
    const double content = std::max(22.0, std::ceil(metrics.horizontalAdvance(text_)));
    const bool padded = !isSymbol && text::characterCount(text_.toStdString()) >= 2;
    return {static_cast<int>(content + (padded ? 10 : 0)), 22};
}

void Keycap::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    // The card goes first, or it would cover the text.
    paintCard(painter, QRectF(rect()), 6, palette.raised, palette.hairlineStrong);
    painter.setPen(palette.text);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace brivola
