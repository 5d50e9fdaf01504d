/*
 * Checks the small pictures of window layouts, both the geometry behind them and the pixels they
 * paint. The calculations are called directly, while the widgets are drawn off screen into a clear
 * image and sampled at a few points. LookRoot is installed on a parent first, because the pictures
 * take their colours from there.
 */
#include "TilerUI/Look/LayoutChoice.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/TileMap.h"

#include <QImage>
#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(TileMap, ShowsWhatTheModelScreenHoldsAndSaysSo) {
    struct Case {
        LayoutStyle style;
        int count;
        std::size_t tiles;
        QString label;
    };
    // The picture holds a limited number of tiles for a style: nine grid windows become five, five
    // columns become three. A negative count is treated as none. The label names the tiles shown,
    // not the number asked for.
    for (const Case& c : {Case{LayoutStyle::grid, 3, 3, "Grid layout with 3 windows"},
                          Case{LayoutStyle::grid, 9, 5, "Grid layout with 5 windows"},
                          Case{LayoutStyle::columns, 5, 3, "Columns layout with 3 windows"},
                          Case{LayoutStyle::rows, 1, 1, "Rows layout with 1 windows"},
                          Case{LayoutStyle::side, 5, 4, "Side layout with 4 windows"},
                          Case{LayoutStyle::side, 0, 0, "Side layout with 0 windows"},
                          Case{LayoutStyle::grid, -2, 0, "Grid layout with 0 windows"}}) {
        EXPECT_EQ(TileMap::tiles(c.style, c.count).size(), c.tiles) << c.label.toStdString();
        EXPECT_EQ(TileMap::accessibilityLabel(c.style, c.count), c.label);
    }
    // The gap of 30 at the model screen's edges and between tiles.
    EXPECT_EQ(TileMap::tiles(LayoutStyle::columns, 2)[0], (TileRect{30, 30, 755, 940}));
    // The picture keeps that 1.6 shape in the middle of its space: 320 wide allows 200 high,
    // leaving 100 above. In the next case 100 high allows 160 wide, leaving 120 at the side.
    EXPECT_EQ(TileMap::picture(QRectF(0, 0, 320, 400)), QRectF(0, 100, 320, 200));
    EXPECT_EQ(TileMap::picture(QRectF(0, 0, 400, 100)), QRectF(120, 0, 160, 100));
    // Both sides have to be large enough: 26 is too narrow whatever the height, 20 too low
    // whatever the width.
    EXPECT_FALSE(TileMap::showsNumber(26, 40));
    EXPECT_FALSE(TileMap::showsNumber(40, 20));
    EXPECT_TRUE(TileMap::showsNumber(26.5, 20.5));
}

QImage rendered(QWidget& widget, const QSize& size) {
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this the checks for clear spots would read
    // leftovers.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

TEST(TileMap, OnlyTheEmphasisedMainTileTakesTheAccent) {
    const LookPalette palette = LookPalette::light();
    for (const bool emphasised : {false, true}) {
        QWidget root;
        LookRoot::install(root, palette, false);
        TileMap map(LayoutStyle::columns, 2, false, 0, emphasised, &root);
        // 160 x 100: tiles at 3..78 and 81..157 across.
        const QImage image = rendered(map, QSize(160, 100));
        // rgb() leaves the opacity out, so a translucent tile on clear ground can be compared with
        // its palette colour.
        EXPECT_EQ(image.pixelColor(40, 50).rgb(), (emphasised ? palette.accent : palette.tileMain).rgb());
        EXPECT_EQ(image.pixelColor(120, 50).rgb(), palette.tile.rgb());
        EXPECT_EQ(image.pixelColor(1, 50).alpha(), 0) << "the scaled gap stays clear";
    }
}

TEST(LayoutChoice, SelectedChoiceFramesInTheAccentAndPressesOnce) {
    const LookPalette palette = LookPalette::dark();
    int presses = 0;
    QWidget root;
    LookRoot::install(root, palette, false);
    LayoutChoice chosen(
        LayoutStyle::grid, 3, true, [&] { ++presses; }, &root);
    LayoutChoice other(LayoutStyle::rows, 3, false, {}, &root);
    EXPECT_EQ(chosen.accessibleName(), "Grid layout");
    const QImage on = rendered(chosen, QSize(96, chosen.heightForWidth(96)));
    const QImage off = rendered(other, QSize(96, other.heightForWidth(96)));
    // Both choices are drawn 96 wide, so this row crosses the left edge of either plate.
    const int middle = static_cast<int>(chosen.plate().center().y());
    EXPECT_EQ(on.pixelColor(0, middle).rgb(), palette.accent.rgb());
    EXPECT_EQ(on.pixelColor(1, middle).rgb(), palette.accent.rgb()) << "two points wide";
    EXPECT_EQ(off.pixelColor(1, middle).rgb(), palette.canvas.rgb());
    chosen.click();
    EXPECT_EQ(presses, 1);
    // The button was selected before the click and must not toggle itself off.
    EXPECT_TRUE(chosen.isChecked()) << "a press leaves the selection to the caller";
}

} // namespace
} // namespace brivola
