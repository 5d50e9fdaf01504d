/*
 * Lays out a warning symbol and a wrapping text side by side, both coloured through the palette's
 * warning member. Without a width the row layout sizes them; with one, the constructor works out
 * the height once and fixes both dimensions.
 */
#include "TilerUI/Look/WarningLine.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/SymbolView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

namespace brivola {

WarningLine::WarningLine(const QString& text, std::optional<int> width, QWidget* parent) : QWidget(parent) {
    constexpr double fontSize = 12;
    const QFont font = LookFont::font(LookFont::inter, fontSize);
    const double side = Symbols::side(fontSize);
    auto* symbol = new SymbolView(Symbol::warning, QSizeF(side, side), &LookPalette::warning, this);
    // As tall as the first line, so the symbol stands centred beside it however many lines follow.
    symbol->setFixedHeight(
        std::max(symbol->height(), static_cast<int>(std::ceil(QFontMetricsF(font).height()))));
    label_ = new LookLabel(text, font, &LookPalette::warning, this);
    label_->setWraps(true);
    constexpr int spacing = 5;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(label_, 1);
    if (width) {
        // The text wraps in what the symbol and spacing leave: at a width of 300 with a symbol 16
        // wide, that is 279. The symbol's height is the lower limit.
        setFixedSize(*width,
                     std::max(symbol->height(), label_->heightForWidth(*width - symbol->width() - spacing)));
    }
}

QString WarningLine::text() const {
    return label_->text();
}

} // namespace brivola
