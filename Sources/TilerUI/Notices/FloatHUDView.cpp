/*
 * Turns a title and a detail into a card of fixed size and paints it. The constructor breaks both
 * texts into lines once and adds up the card's height from them; painting then walks down the same
 * stack of padding, symbol, title and detail using the stored lines. The two sums must stay in
 * step, or the text drifts from the space kept for it. The palette is read at each paint, so a
 * change of colours needs a repaint but no new layout.
 */
#include "TilerUI/Notices/FloatHUDView.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Symbols.h"
#include "TilerUI/Notices/FloatHUDLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <climits>
#include <cmath>

namespace brivola {

namespace {

constexpr double paddingX = 22;
constexpr double paddingY = 20;
constexpr double spacing = 8;
// The symbol beside 34-point type.
const double symbolSize = Symbols::side(34);
constexpr double cornerRadius = 22;
constexpr int detailMaxLines = 4;

// No lines give a height of 0, so an empty detail still leaves the spacing above it in the card.
double linesHeight(const QStringList& lines, const QFont& font) {
    return lines.size() * QFontMetricsF(font).lineSpacing();
}

// Steps down by the same line spacing that `linesHeight` counts, so the painted block fills
// exactly the height the constructor kept for it.
void paintLines(QPainter& painter, const QStringList& lines, const QFont& font, const QColor& colour,
                double width, double top) {
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(colour);
    double y = top;
    for (const QString& line : lines) {
        painter.drawText(QRectF(paddingX, y, width, metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop,
                         line);
        y += metrics.lineSpacing();
    }
}

} // namespace

FloatHUDView::FloatHUDView(const std::string& title, const std::string& detail, QWidget* parent)
    : QWidget(parent), title_(QString::fromStdString(title)), detail_(QString::fromStdString(detail)) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    LookAccessibility::markNotification(*this);
    const double width = FloatHUDLayout::cardWidth(detail);
    // 200 - 44 leaves 156 points for text on the narrow card, 280 - 44 leaves 236 on the wide one.
    const double textWidth = width - 2 * paddingX;
    // The title has no line limit: a long one makes the card taller and is never cut.
    titleLines_ = lines(title_, titleFont(), textWidth, INT_MAX);
    detailLines_ = lines(detail_, detailFont(), textWidth, detailMaxLines);
    // Mirrors the order of `paintEvent`. The sum may be fractional, so it is rounded up below to
    // keep the last line whole.
    const double height = paddingY + symbolSize + spacing + linesHeight(titleLines_, titleFont()) + spacing +
                          linesHeight(detailLines_, detailFont()) + paddingY;
    size_ = QSize(static_cast<int>(width), static_cast<int>(std::ceil(height)));
    setFixedSize(size_);
    setAttribute(Qt::WA_TranslucentBackground);
}

QFont FloatHUDView::titleFont() {
    return LookFont::font(LookFont::inter, 15, QFont::DemiBold);
}

QFont FloatHUDView::detailFont() {
    return LookFont::font(LookFont::inter, 12);
}

QStringList FloatHUDView::lines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList result;
    if (text.isEmpty() || maxLines <= 0) {
        return result;
    }
    QString flowing = text;
    // QTextLayout lays out a single paragraph and takes the line separator, not '\n', as a forced
    // break.
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With `maxLines` 4 this is met on the fifth line: the fourth is taken back, joined to all
        // the text from the fifth on, and elided to the width. `simplified` turns the remaining
        // breaks into spaces, so the result is one line. Where the joined text fits, it stays
        // whole: "a", "b", "c", "d", "e" on five lines become "a", "b", "c", "d e".
        if (result.size() == maxLines) {
            // More text than lines: the last shown line takes the rest, cut with an ellipsis.
            const QString rest = flowing.mid(line.textStart()).prepend(result.takeLast() + ' ');
            result.append(QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        // The range of a line includes the space or separator it broke at; trimming drops it, so
        // that it does not shift the centred text.
        result.append(flowing.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

void FloatHUDView::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(rect());
    painter.setPen(Qt::NoPen);
    // The border is not stroked: the whole card is filled in the border's colour, and the plate,
    // one point smaller on each side, covers all but the rim.
    painter.setBrush(palette.hairlineStrong);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    painter.setBrush(palette.plate);
    painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);

    const double textWidth = card.width() - 2 * paddingX;
    double y = paddingY;
    Symbols::paint(painter, Symbol::stackedWindows,
                   QRectF(card.center().x() - symbolSize / 2, y, symbolSize, symbolSize), palette.accentText);
    y += symbolSize + spacing;
    paintLines(painter, titleLines_, titleFont(), palette.text, textWidth, y);
    y += linesHeight(titleLines_, titleFont()) + spacing;
    paintLines(painter, detailLines_, detailFont(), palette.textSecondary, textWidth, y);
}

} // namespace brivola
