/*
 * Draws a push button as a pill and limits its clicks to that shape. The style chooses colours
 * from the palette and supplies the measures; the button combines them with its font, title and
 * optional symbol. sizeHint and paintEvent both count the symbol through symbolWidth, so the space
 * asked for matches what is drawn. The palette is looked up at each paint and not stored.
 */
#include "TilerUI/Look/PillButton.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace brivola {

QColor PillButtonStyle::fill(const LookPalette& palette, bool pressed) const {
    if (kind == Kind::primary) {
        return pressed ? palette.accentPressed : palette.accent;
    }
    return pressed ? palette.plate : palette.raised;
}

std::optional<QColor> PillButtonStyle::border(const LookPalette& palette) const {
    return kind == Kind::soft ? std::optional<QColor>(palette.hairlineStrong) : std::nullopt;
}

QColor PillButtonStyle::foreground(const LookPalette& palette) const {
    return kind == Kind::primary ? palette.onAccent : palette.text;
}

PillButton::PillButton(const QString& text, PillButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style) {
    setText(text);
    setFont(LookFont::font(LookFont::inter, style.fontSize(), QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

// The gap between the symbol and the title.
constexpr double symbolSpacing = 4;

} // namespace

void PillButton::setSymbol(Symbol symbol, double side) {
    symbol_ = symbol;
    symbolSide_ = side;
    // The size policy is fixed, so the layout has to ask for the size hint again before the wider
    // button fits.
    updateGeometry();
    update();
}

double PillButton::symbolWidth() const {
    // Includes the gap, and is zero without a symbol, so callers need no case of their own.
    return symbol_ ? symbolSide_ + symbolSpacing : 0;
}

QSize PillButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double width =
        std::ceil(symbolWidth() + metrics.horizontalAdvance(text())) + 2 * style_.sidePadding();
    // A font taller than the style's minimum makes the button grow instead of cutting the text.
    const double height = std::max(style_.minimumHeight(), std::ceil(metrics.height()));
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool PillButton::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    const double radius = std::min(width(), height()) / 2.0;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    // The corners outside the capsule do not count: on a button of 100 by 32, a press at (1, 1)
    // misses.
    return capsule.contains(pos);
}

void PillButton::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    // Set on the painter before anything is drawn, so it dims fill, ring, symbol and title alike.
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    paintPill(painter, QRectF(rect()), style_.fill(palette, isDown()), style_.border(palette));
    const QColor foreground = style_.foreground(palette);
    painter.setPen(foreground);
    if (!symbol_) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The symbol and the title centred together as one group.
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // At 100 wide with a 12 wide symbol and a title of 40, the group starts at 22 and the title at
    // 38.
    const double left = (width() - symbolWidth() - textWidth) / 2;
    Symbols::paint(painter, *symbol_, QRectF(left, (height() - symbolSide_) / 2, symbolSide_, symbolSide_),
                   foreground);
    // Text is clipped to its rectangle, so one unit beyond the measured width gives the last
    // letter room.
    painter.drawText(QRectF(left + symbolWidth(), 0, textWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace brivola
