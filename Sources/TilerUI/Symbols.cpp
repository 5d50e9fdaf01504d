/*
 * Draws the interface's symbols in one colour of the caller's choice. The desktop theme's symbolic
 * icon is used where there is one, otherwise the SVG drawing from the program's resources. image
 * renders either source into a bitmap and then replaces its colours, keeping only the coverage;
 * paint aligns the box to device pixels and draws that bitmap.
 */
#include "TilerUI/Symbols.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace brivola::Symbols {

namespace {

// The names are the file names resource builds on, so a new symbol needs an entry here and a
// drawing of the same name. The switch has no default, which lets the compiler warn about a symbol
// without a case.
const char* baseName(Symbol symbol) {
    switch (symbol) {
    case Symbol::grid:
        return "grid";
    case Symbol::scope:
        return "scope";
    case Symbol::keyboard:
        return "keyboard";
    case Symbol::window:
        return "window";
    case Symbol::chart:
        return "chart";
    case Symbol::info:
        return "info";
    case Symbol::viewfinder:
        return "viewfinder";
    case Symbol::halfCircle:
        return "halfCircle";
    case Symbol::insetSquare:
        return "insetSquare";
    case Symbol::undo:
        return "undo";
    case Symbol::warning:
        return "warning";
    case Symbol::upDownChevron:
        return "upDownChevron";
    case Symbol::stackedWindows:
        return "stackedWindows";
    case Symbol::search:
        return "search";
    case Symbol::wifi:
        return "wifi";
    case Symbol::battery:
        return "battery";
    case Symbol::checkmarkCircle:
        return "checkmarkCircle";
    case Symbol::dottedCircle:
        return "dottedCircle";
    }
    return "";
}

// A null icon, from a missing name or a theme without that icon, tells image to fall back on the
// drawing.
QIcon themeIcon(Symbol symbol) {
    const QString name = themeName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

// Parsed once a symbol; the drawings never change while the program runs.
QSvgRenderer& renderer(Symbol symbol) {
    // Indexed by the enum's value, so the values must run from zero without gaps. The slots are
    // filled without a lock, so calls must not overlap between threads.
    static std::array<std::unique_ptr<QSvgRenderer>, allSymbols.size()> renderers;
    std::unique_ptr<QSvgRenderer>& slot = renderers[static_cast<std::size_t>(symbol)];
    if (!slot) {
        slot = std::make_unique<QSvgRenderer>(resource(symbol));
        // By default the renderer stretches a drawing to its box, which would distort it in one
        // that is not of the same shape.
        slot->setAspectRatioMode(Qt::KeepAspectRatio);
    }
    return *slot;
}

// How many device pixels one unit of the painter's coordinates covers.
double deviceScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    // paint divides by this value, so a transform that collapses to nothing must not give zero.
    return scale > 0 ? scale : 1.0;
}

} // namespace

// Symbols without a theme name get an empty string and always use the drawing. The keyboard
// becomes "input-keyboard-symbolic".
QString themeName(Symbol symbol) {
    const char* name = [symbol] {
        switch (symbol) {
        case Symbol::keyboard:
            return "input-keyboard";
        case Symbol::info:
            return "help-about";
        case Symbol::undo:
            return "edit-undo";
        case Symbol::warning:
            return "dialog-warning";
        case Symbol::search:
            return "system-search";
        case Symbol::wifi:
            return "network-wireless";
        case Symbol::battery:
            return "battery";
        default:
            return "";
        }
    }();
    // Only a single-colour icon can take the palette's colours; a full-colour one would turn into a
    // silhouette.
    return *name == '\0' ? QString() : QString::fromLatin1(name) + QStringLiteral("-symbolic");
}

QString resource(Symbol symbol) {
    return QStringLiteral(":/Symbols/") + QString::fromLatin1(baseName(symbol)) + QStringLiteral(".svg");
}

// Makes the same test as image, so it tells which source an image made now would use.
bool fromTheme(Symbol symbol) {
    return !themeIcon(symbol).isNull();
}

// Rounded to a whole number: 13 gives 15.6 and so 16.
double side(double pointSize) {
    return std::round(pointSize * 1.2);
}

QImage image(Symbol symbol, QSizeF size, double devicePixelRatio, const QColor& colour) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // At least one pixel each way, because an empty image cannot be painted on. A size of 16 at a
    // ratio of 1.5 gives 24 pixels.
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * ratio))),
                       std::max(1, static_cast<int>(std::lround(size.height() * ratio))));
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        // The block ends the painter before the ratio is set below, so all the drawing in it
        // counts in plain pixels.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (const QIcon icon = themeIcon(symbol); !icon.isNull()) {
            const int edge = std::min(pixels.width(), pixels.height());
            // The ratio of 1 makes the requested edge mean real pixels, whatever the screen's
            // scale.
            const QPixmap drawn = icon.pixmap(QSize(edge, edge), 1.0);
            // A theme may only have a smaller icon than asked for, so it is scaled up to the edge:
            // 20 by 10 in an edge of 24 becomes 24 by 12, placed 6 pixels down in a square image.
            const QSize got = drawn.size().scaled(QSize(edge, edge), Qt::KeepAspectRatio);
            painter.drawPixmap(
                QRect(QPoint((pixels.width() - got.width()) / 2, (pixels.height() - got.height()) / 2), got),
                drawn);
        } else {
            renderer(symbol).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        // Every drawing is a shape on clear: only its coverage counts, the colour is the caller's.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // With SourceIn the colour takes over the alpha already there: clear pixels stay clear,
        // and a half-covered edge gets the colour at half strength.
        painter.fillRect(result.rect(), colour);
    }
    // Gives the image back its size in the caller's units.
    result.setDevicePixelRatio(ratio);
    return result;
}

void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour) {
    const double scale = deviceScale(painter);
    // Whole device pixels for the corner and the size, so the image lands one to one.
    const QPointF corner(std::round(box.left() * scale) / scale, std::round(box.top() * scale) / scale);
    // At a scale of 1.5 a width of 16.4 covers 24.6 pixels, is rounded to 25 and becomes 16.67;
    // image multiplies by the same scale and arrives at 25 again.
    const QSizeF size(std::round(box.width() * scale) / scale, std::round(box.height() * scale) / scale);
    const QImage drawn = image(symbol, size, scale, colour);
    painter.drawImage(QRectF(corner, size), drawn);
}

} // namespace brivola::Symbols
