#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>

class QPainter;

namespace brivola {

// The small pictures the interface draws beside or in place of words. Each is one colour: whoever
// draws it gives the palette colour, so it follows dark, light and increased contrast like the text.
enum class Symbol {
    grid,
    scope,
    keyboard,
    window,
    chart,
    info,
    viewfinder,
    halfCircle,
    insetSquare,
    undo,
    warning,
    upDownChevron,
    stackedWindows,
    search,
    wifi,
    battery,
    checkmarkCircle,
    dottedCircle,
};

inline constexpr std::array allSymbols{
    Symbol::grid,    Symbol::scope,           Symbol::keyboard,       Symbol::window,      Symbol::chart,
    Symbol::info,    Symbol::viewfinder,      Symbol::halfCircle,     Symbol::insetSquare, Symbol::undo,
    Symbol::warning, Symbol::upDownChevron,   Symbol::stackedWindows, Symbol::search,      Symbol::wifi,
    Symbol::battery, Symbol::checkmarkCircle, Symbol::dottedCircle,
};

namespace Symbols {

// The desktop icon theme's name for the symbol, asked for in its single-colour ("-symbolic") form;
// empty when no standard icon name means the same thing.
QString themeName(Symbol symbol);
// Our own drawing of the symbol, in the program's resources.
QString resource(Symbol symbol);
// Whether the current icon theme draws the symbol; when it does not, our own drawing stands in.
bool fromTheme(Symbol symbol);

// The square side, in device-independent pixels, of a symbol set beside text of `pointSize`.
double side(double pointSize);

// The symbol filling `size` (keeping its proportions, centred) in `colour`, at `devicePixelRatio`
// device pixels a unit; the image carries that ratio.
QImage image(Symbol symbol, QSizeF size, double devicePixelRatio, const QColor& colour);

// Draws the symbol into `box` at the painter's own device resolution, so that it stays sharp on a
// scaled screen.
void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour);

} // namespace Symbols

} // namespace brivola
