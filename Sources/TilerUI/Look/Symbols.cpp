#include "TilerUI/Look/Symbols.h"

#include <QIcon>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace brivola::Symbols {

namespace {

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

// Whether every solid pixel has one colour: only such a drawing can take the palette's colour. A theme
// may answer a "-symbolic" name with a full-colour icon of the shorter name, which would turn into a
// silhouette.
bool isOneColour(const QImage& image) {
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    std::optional<QColor> first;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            if (pixel.alpha() < 128) {
                continue;
            }
            if (!first) {
                first = pixel;
            } else if (std::abs(pixel.red() - first->red()) > 24 ||
                       std::abs(pixel.green() - first->green()) > 24 ||
                       std::abs(pixel.blue() - first->blue()) > 24) {
                return false;
            }
        }
    }
    return true;
}

// The theme's single-colour drawing of the symbol, `edge` device pixels square; none when the theme has
// none.
std::optional<QPixmap> themePixmap(Symbol symbol, int edge) {
    const QString name = themeName(symbol);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull()) {
        return std::nullopt;
    }
    QPixmap drawn = icon.pixmap(QSize(edge, edge), 1.0);
    if (drawn.isNull() || !isOneColour(drawn.toImage())) {
        return std::nullopt;
    }
    return drawn;
}

// Parsed once a symbol; the drawings never change while the program runs.
QSvgRenderer& renderer(Symbol symbol) {
    static std::array<std::unique_ptr<QSvgRenderer>, allSymbols.size()> renderers;
    std::unique_ptr<QSvgRenderer>& slot = renderers[static_cast<std::size_t>(symbol)];
    if (!slot) {
        slot = std::make_unique<QSvgRenderer>(resource(symbol));
        slot->setAspectRatioMode(Qt::KeepAspectRatio);
    }
    return *slot;
}

// What a symbol's drawing covers at a size in device pixels, before it takes a colour. Each is drawn once
// for the icon theme it was drawn under, since another theme may draw it otherwise; the colour is laid on
// at every use.
class Shapes {
public:
    const QImage& shape(Symbol symbol, QSize pixels) {
        Theme now{QIcon::themeName(), QIcon::fallbackThemeName(), QIcon::themeSearchPaths()};
        if (now != theme_) {
            theme_ = std::move(now);
            shapes_.clear();
        }
        auto [found, isNew] =
            shapes_.try_emplace({static_cast<int>(symbol), pixels.width(), pixels.height()}, QImage());
        if (isNew) {
            found->second = draw(symbol, pixels);
        }
        return found->second;
    }

private:
    struct Theme {
        QString name;
        QString fallback;
        QStringList paths;

        bool operator==(const Theme&) const = default;
    };

    static QImage draw(Symbol symbol, QSize pixels) {
        QImage drawing(pixels, QImage::Format_ARGB32_Premultiplied);
        drawing.fill(Qt::transparent);
        {
            QPainter painter(&drawing);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const int edge = std::min(pixels.width(), pixels.height());
            if (const std::optional<QPixmap> drawn = themePixmap(symbol, edge)) {
                const QSize got = drawn->size().scaled(QSize(edge, edge), Qt::KeepAspectRatio);
                painter.drawPixmap(
                    QRect(QPoint((pixels.width() - got.width()) / 2, (pixels.height() - got.height()) / 2),
                          got),
                    *drawn);
            } else {
                renderer(symbol).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
            }
        }
        return drawing;
    }

    Theme theme_;
    std::map<std::tuple<int, int, int>, QImage> shapes_;
};

// One for the process, as the parsed drawings are: every view of a symbol draws the same shape.
Shapes& shapes() {
    static Shapes cache;
    return cache;
}

// How many device pixels one unit of the painter's coordinates covers.
double deviceScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    return scale > 0 ? scale : 1.0;
}

} // namespace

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
    return *name == '\0' ? QString() : QString::fromLatin1(name) + QStringLiteral("-symbolic");
}

QString resource(Symbol symbol) {
    return QStringLiteral(":/Symbols/") + QString::fromLatin1(baseName(symbol)) + QStringLiteral(".svg");
}

bool fromTheme(Symbol symbol) {
    return themePixmap(symbol, 16).has_value();
}

double side(double pointSize) {
    return std::round(pointSize * 1.2);
}

QImage image(Symbol symbol, QSizeF size, double devicePixelRatio, const QColor& colour) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * ratio))),
                       std::max(1, static_cast<int>(std::lround(size.height() * ratio))));
    QImage result = shapes().shape(symbol, pixels).copy();
    {
        QPainter painter(&result);
        // Every drawing is a shape on clear: only its coverage counts, the colour is the caller's.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), colour);
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour) {
    const QTransform toDevice = painter.deviceTransform();
    const double scale = deviceScale(painter);
    // The corner on a whole device pixel and a size of whole device pixels, so the image lands one to one.
    const QPointF onDevice = toDevice.map(box.topLeft());
    const QPointF corner =
        toDevice.inverted().map(QPointF(std::round(onDevice.x()), std::round(onDevice.y())));
    const QSizeF size(std::round(box.width() * scale) / scale, std::round(box.height() * scale) / scale);
    painter.drawImage(QRectF(corner, size), image(symbol, size, scale, colour));
}

} // namespace brivola::Symbols
