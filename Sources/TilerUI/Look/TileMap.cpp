/*
 * Draws a miniature of a window layout by asking the layout engine for tiles on a fixed model
 * screen and scaling them into the space at hand. paintEvent hands the widget's stored settings
 * and its current palette to the static paint, which gets the rectangles from tiles and passes
 * them on at full opacity to paintTiles. A caller with tiles in motion can go straight to
 * paintTiles with its own rectangles and opacities. Rectangles stay in model units until
 * paintTiles scales them.
 */
#include "TilerUI/Look/TileMap.h"

#include "TilerCore/LayoutEngine.h"
#include "TilerCore/LayoutRequest.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

constexpr double modelWidth = 1600;
constexpr double modelHeight = 1000;
constexpr double aspect = modelWidth / modelHeight;

ScreenTraits modelScreen() {
    return ScreenTraits{TileRect{0, 0, modelWidth, modelHeight}};
}

} // namespace

TileMap::TileMap(LayoutStyle style, int count, bool numbers, double corner, bool emphasised, QWidget* parent)
    : QWidget(parent), style_(style), count_(count), numbers_(numbers), corner_(corner),
      emphasised_(emphasised) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(accessibilityLabel(style, count));
}

std::vector<TileRect> TileMap::tiles(LayoutStyle style, int count) {
    LayoutRequest request;
    request.style = style;
    request.count = count;
    request.screen = modelScreen();
    request.mainShare = MainShare::half;
    request.gap = 30;
    return LayoutEngine::tiles(request);
}

QString TileMap::styleName(LayoutStyle style) {
    QString name = QString::fromUtf8(toString(style).data(), static_cast<qsizetype>(toString(style).size()));
    name[0] = name[0].toUpper();
    return name;
}

// The count is held to what the engine can fit on the model screen, so the spoken number does not
// exceed that capacity: with room for 12, a count of 20 reads as 12 and -2 reads as 0.
QString TileMap::accessibilityLabel(LayoutStyle style, int count) {
    // A negative count draws nothing, like zero.
    const std::int64_t shown =
        std::clamp<std::int64_t>(count, 0, LayoutEngine::capacity(style, modelScreen()));
    return styleName(style) + " layout with " + QString::number(shown) + " windows";
}

// Tries the full width first and falls back to the full height when that is too tall. Bounds of
// 400 by 200 would need a height of 250, so the height becomes 200, the width 320, and 40 is left
// free on either side.
QRectF TileMap::picture(const QRectF& bounds) {
    double width = bounds.width();
    double height = width / aspect;
    if (height > bounds.height()) {
        height = bounds.height();
        width = height * aspect;
    }
    return {bounds.x() + (bounds.width() - width) / 2, bounds.y() + (bounds.height() - height) / 2, width,
            height};
}

void TileMap::paint(QPainter& painter, const QRectF& bounds, const LookPalette& palette, LayoutStyle style,
                    int count, bool numbers, double corner, bool emphasised) {
    std::vector<DrawnTile> drawn;
    for (const TileRect& rect : tiles(style, count)) {
        drawn.push_back({rect, 1});
    }
    paintTiles(painter, bounds, palette, drawn, numbers, corner, emphasised);
}

void TileMap::paintTiles(QPainter& painter, const QRectF& bounds, const LookPalette& palette,
                         const std::vector<DrawnTile>& tiles, bool numbers, double corner, bool emphasised) {
    const QRectF area = picture(bounds);
    // Model units to painter units: an area 160 wide gives 0.1, so the gap of 30 between tiles is
    // drawn as 3.
    const double sx = area.width() / modelWidth;
    const double sy = area.height() / modelHeight;
    painter.save();
    // setOpacity replaces the painter's value rather than multiplying it, so the caller's opacity
    // is kept here and combined with each tile's own.
    const double opacity = painter.opacity();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setFont(LookFont::font(LookFont::mono, 10, QFont::DemiBold));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileRect& r = tiles[i].rect;
        painter.setOpacity(opacity * tiles[i].opacity);
        const QRectF drawn(area.x() + r.x * sx, area.y() + r.y * sy, r.width * sx, r.height * sy);
        const bool accented = i == 0 && emphasised;
        // The accent goes to the main tile alone, and only when emphasised; otherwise that tile
        // still differs from the rest through tileMain.
        painter.setBrush(accented ? palette.accent : i == 0 ? palette.tileMain : palette.tile);
        painter.drawRoundedRect(drawn, corner, corner);
        // Tested on the scaled size, so the same layout can show numbers in a large picture and
        // none in a small one.
        if (numbers && showsNumber(drawn.width(), drawn.height())) {
            painter.setPen(accented ? palette.onAccent : palette.onTile);
            painter.drawText(drawn.adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop,
                             QString::number(i + 1));
            // Text needs a pen but tiles are filled without one; left set, it would outline the
            // next tile.
            painter.setPen(Qt::NoPen);
        }
    }
    painter.restore();
}

int TileMap::heightForWidth(int width) const {
    return static_cast<int>(std::lround(width / aspect));
}

QSize TileMap::sizeHint() const {
    return {160, 100};
}

void TileMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), look(this), style_, count_, numbers_, corner_, emphasised_);
}

} // namespace brivola
