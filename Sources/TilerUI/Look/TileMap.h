#pragma once

#include "TilerCore/LayoutStyle.h"
#include "TilerCore/TileRect.h"
#include "TilerUI/Look/LookPalette.h"

#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

class QPainter;

namespace brivola {

// A picture of a layout: the tiles the layout engine gives a style and window count on a fixed model
// screen of 1600 by 1000, scaled to the room it is given at that screen's 1.6 aspect ratio.
class TileMap final : public QWidget {
public:
    TileMap(LayoutStyle style, int count, bool numbers, double corner, bool emphasised,
            QWidget* parent = nullptr);

    // The tiles on the model screen with a gap of 30; tile 0 is the main tile.
    static std::vector<TileRect> tiles(LayoutStyle style, int count);
    // "Grid", "Columns", "Rows", "Side".
    static QString styleName(LayoutStyle style);
    // "Grid layout with 3 windows": the count as far as the model screen holds it.
    static QString accessibilityLabel(LayoutStyle style, int count);
    // The largest 1.6-wide-per-high area centred in the bounds.
    static QRectF picture(const QRectF& bounds);
    // Numbers show only on tiles drawn wider than 26 and higher than 20.
    static bool showsNumber(double drawnWidth, double drawnHeight) {
        return drawnWidth > 26 && drawnHeight > 20;
    }

    static void paint(QPainter& painter, const QRectF& bounds, const LookPalette& palette, LayoutStyle style,
                      int count, bool numbers, double corner, bool emphasised);

    // A tile on the model screen as a picture in motion draws it: tile 0 is the main tile.
    struct DrawnTile {
        TileRect rect;
        double opacity = 1;
        bool operator==(const DrawnTile&) const = default;
    };
    static void paintTiles(QPainter& painter, const QRectF& bounds, const LookPalette& palette,
                           const std::vector<DrawnTile>& tiles, bool numbers, double corner, bool emphasised);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayoutStyle style_;
    int count_;
    bool numbers_;
    double corner_;
    bool emphasised_;
};

} // namespace brivola
