#pragma once

#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/Symbols.h"

#include <QSizeF>
#include <QWidget>

namespace brivola {

// A symbol as a view, centred in a box of its own size, in a palette colour of its root read when it
// paints. It is decoration: assistive technology passes over it.
class SymbolView final : public QWidget {
public:
    SymbolView(Symbol symbol, QSizeF box, QColor LookPalette::*colour, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    QSizeF box() const { return box_; }
    QColor LookPalette::*colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    QSizeF box_;
    QColor LookPalette::*colour_;
};

} // namespace brivola
