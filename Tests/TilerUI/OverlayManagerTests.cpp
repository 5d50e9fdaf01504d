/*
 * Drives OverlayManager against a simulated desktop and checks where its windows sit, what they
 * paint and where they land in the window stack. A test fills in TilerSettings and a
 * DisplayOverlay, hands both to update(), then reads the windows back by kind. Borders come back
 * in tile order, while veils skip the active tile, so veil 0 belongs to tile 1 when tile 0 is
 * active. Windows that are not needed stay in the pool hidden, which is why the tests look at
 * visibility as well as at list size.
 */
#include "Platform/Sim/SimDesktop.h"
#include "TilerUI/Look/LookNS.h"
#include "TilerUI/Overlays/OverlayManager.h"

#include <QImage>
#include <gtest/gtest.h>

namespace brivola {
namespace {

using Kind = OverlayStyle::Kind;

struct OverlayManagerTest : testing::Test {
    // The body runs after the member initialisers, so the manager already exists when the screen
    // is added. The tests therefore rely on update() seeing a screen that arrived later.
    OverlayManagerTest() { desk.addScreen({.frame = {0, 0, 1000, 800}}); }

    // Tile 0 is active unless a test passes something else, so turning on dimming is enough to
    // veil every other tile.
    static DisplayOverlay display(std::vector<TileRect> tiles, std::optional<int> active = 0) {
        DisplayOverlay overlay;
        overlay.display = DisplayInfo{"A", TileRect{0, 0, 1000, 800}, TileRect{0, 0, 1000, 800}};
        overlay.tiles = std::move(tiles);
        overlay.active = active;
        return overlay;
    }

    // Tiles are 140 wide at a spacing of 150. The gap of 10 leaves room for the 2 points that each
    // of two neighbouring borders reaches past its tile.
    static std::vector<TileRect> row(int count) {
        std::vector<TileRect> tiles;
        for (int i = 0; i < count; ++i) {
            tiles.push_back(TileRect{i * 150.0, 0, 140, 400});
        }
        return tiles;
    }

    // Counts by isVisible() because windows(kind) also returns hidden pool members: after going
    // from 6 tiles to 2 the list still holds 6 windows and this returns 2.
    int shown(Kind kind) const {
        int count = 0;
        for (const OverlayView* window : manager.windows(kind)) {
            count += window->isVisible() ? 1 : 0;
        }
        return count;
    }

    // Renders the widget on its own, so pixel (0, 0) is the corner of the overlay window, not of
    // the screen or the tile. What lies behind a translucent window does not show in the picture.
    static QImage picture(OverlayView* window) { return window->grab().toImage(); }

    SimDesktop desk;
    // Must stay below desk: it is built from desk.platform(), and members are destroyed in reverse
    // order, so the manager goes first.
    OverlayManager manager{desk.platform()};
    TilerSettings settings;
};

// Allows a small rounding difference in each channel, since painting and reading back a
// translucent colour need not return the exact numbers.
void expectNear(const QColor& seen, const QColor& want, const char* what) {
    EXPECT_NEAR(seen.red(), want.red(), 2) << what;
    EXPECT_NEAR(seen.green(), want.green(), 2) << what;
    EXPECT_NEAR(seen.blue(), want.blue(), 2) << what;
    EXPECT_NEAR(seen.alpha(), want.alpha(), 3) << what;
}

TEST_F(OverlayManagerTest, TheActiveBorderIsDrawnAtTheTilesEdgeInTheAccent) {
    settings.highlight = HighlightStyle::allBorders;
    manager.update({display({TileRect{100, 100, 400, 300}, TileRect{520, 100, 400, 300}})}, settings);
    ASSERT_EQ(manager.windows(Kind::border).size(), 2u);
    OverlayView* active = manager.windows(Kind::border)[0];
    EXPECT_TRUE(active->isVisible());
    // The window reaches 2 points past the tile on each side: 100 - 2 = 98, 400 + 4 = 404 and 300
    // + 4 = 304.
    EXPECT_EQ(active->geometry(), QRect(98, 98, 404, 304));
    EXPECT_TRUE(active->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(active->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));

    const QImage image = picture(active);
    // The 3-point line runs along the tile's edge, 2 points inside the window.
    expectNear(image.pixelColor(1, 150), LookNS::accent(), "left edge");
    expectNear(image.pixelColor(200, 2), LookNS::accent(), "top edge");
    // Columns run from 0 to 403, so column 402 is as far from the right edge as column 1 is from
    // the left.
    expectNear(image.pixelColor(402, 150), LookNS::accent(), "right edge");
    EXPECT_EQ(image.pixelColor(10, 150).alpha(), 0) << "the tile itself stays clear";
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corner";

    const QImage idle = picture(manager.windows(Kind::border)[1]);
    expectNear(idle.pixelColor(1, 150), LookNS::borderIdle(), "the idle line is thin and faint");
    // The tile starts at column 2, so column 4 is already inside it and must be clear of the idle
    // line.
    EXPECT_EQ(idle.pixelColor(4, 150).alpha(), 0);
}

TEST_F(OverlayManagerTest, VeilsAndBackdropsPaintTheirColours) {
    settings.dimOthers = true;
    settings.dimAmount = 0.4;
    settings.cleanTone = CleanTone::gray;
    DisplayOverlay overlay = display({TileRect{0, 0, 500, 800}, TileRect{500, 0, 500, 800}});
    overlay.isClean = true;
    manager.update({overlay}, settings);

    ASSERT_EQ(shown(Kind::veil), 1);
    OverlayView* veil = manager.windows(Kind::veil)[0];
    EXPECT_EQ(veil->geometry(), QRect(500, 0, 500, 800));
    // A dim amount of 0.4 gives an alpha of 0.4 * 255 = 102 on black.
    expectNear(picture(veil).pixelColor(250, 400), QColor(0, 0, 0, 102), "veil");

    ASSERT_EQ(shown(Kind::plain), 1);
    OverlayView* plain = manager.windows(Kind::plain)[0];
    EXPECT_EQ(plain->geometry(), QRect(0, 0, 1000, 800));
    EXPECT_TRUE(plain->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    const QImage backdrop = picture(plain);
    expectNear(backdrop.pixelColor(0, 0), QColor::fromRgbF(0.16f, 0.17f, 0.19f), "gray corner");
    // The last pixel of a 1000 by 800 window. Together with the first one it shows that the
    // backdrop has no margin or rounded corner.
    expectNear(backdrop.pixelColor(999, 799), QColor::fromRgbF(0.16f, 0.17f, 0.19f), "gray edge to edge");
}

TEST_F(OverlayManagerTest, WithoutACompositorThereIsNoVeilAndBordersAreCutToSolidPixels) {
    settings.highlight = HighlightStyle::allBorders;
    settings.dimOthers = true;
    const DisplayOverlay overlay = display({TileRect{0, 0, 500, 800}, TileRect{500, 0, 500, 800}});
    // Set before the first update(), so the border windows are created while nothing can blend
    // them.
    desk.setCompositing(false);
    manager.update({overlay}, settings);
    EXPECT_EQ(shown(Kind::veil), 0) << "a veil would black the windows out";
    ASSERT_EQ(shown(Kind::border), 2);
    for (const bool active : {true, false}) {
        OverlayView* border = manager.windows(Kind::border)[active ? 0 : 1];
        const QRegion shape = border->mask();
        // In Qt an empty mask means an uncut window. It would also leave the pixel loop below with
        // nothing to visit, and the count would pass without checking a pixel.
        ASSERT_FALSE(shape.isEmpty());
        EXPECT_TRUE(shape.contains(QPoint(1, 400))) << "the line along the tile's edge";
        EXPECT_FALSE(shape.contains(QPoint(20, 400))) << "the tile itself shows through";
        const QImage image = picture(border);
        const QColor colour = active ? LookNS::accent() : LookNS::borderIdle();
        int dark = 0;
        for (const QRect& rect : shape) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor seen = image.pixelColor(x, y);
                    // rgb() drops the alpha, so the line's colour is compared as if opaque, and
                    // the alpha of the painted pixel is tested separately.
                    dark += seen.alpha() != 255 || seen.rgb() != QColor(colour.rgb()).rgb() ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(dark, 0) << "every pixel shown is the line's own colour, none half clear";
    }

    // A compositor starts: translucent again, the veil back, nothing cut.
    desk.setCompositing(true);
    manager.update({overlay}, settings);
    EXPECT_EQ(shown(Kind::veil), 1);
    EXPECT_TRUE(manager.windows(Kind::border)[0]->mask().isEmpty());
    EXPECT_TRUE(manager.windows(Kind::veil)[0]->mask().isEmpty());
}

TEST_F(OverlayManagerTest, PooledWindowsAreReusedAndHiddenWhenNotNeeded) {
    settings.highlight = HighlightStyle::allBorders;
    manager.update({display(row(6))}, settings);
    // These pointers are compared and used after later updates, so the test also depends on the
    // manager keeping its surplus windows alive.
    const std::vector<OverlayView*> made = manager.windows(Kind::border);
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(shown(Kind::border), 6);

    manager.update({display(row(2))}, settings);
    // Comparing pointers, not just sizes, shows that the same windows stay in the same order.
    EXPECT_EQ(manager.windows(Kind::border), made);
    EXPECT_EQ(shown(Kind::border), 2);
    EXPECT_FALSE(made[2]->isVisible());

    manager.update({display(row(5))}, settings);
    EXPECT_EQ(manager.windows(Kind::border), made) << "no window is made while the pool has enough";
    EXPECT_EQ(shown(Kind::border), 5);
    // Tile 4 starts at 4 * 150 = 600, so its border starts at 598 and is 140 + 4 = 144 wide. A
    // window that had been hidden must take its new place when it returns.
    EXPECT_EQ(made[4]->geometry(), QRect(598, -2, 144, 404));
}

TEST_F(OverlayManagerTest, BordersAndVeilsSitDirectlyAboveTheirFrontWindows) {
    settings.highlight = HighlightStyle::allBorders;
    settings.dimOthers = true;
    const std::int32_t pid = desk.launchApp({.localizedName = "Notes"});
    // The windows are 10 points narrower than their tiles, so the fronts further down carry the
    // window frames and not the tile rectangles.
    const PlatformRect leftFrame{0, 0, 490, 800};
    const PlatformRect rightFrame{510, 0, 490, 800};
    const SimWindowId left = desk.openWindow(pid, {.frame = leftFrame});
    const SimWindowId right = desk.openWindow(pid, {.frame = rightFrame});
    // A dialog over the right tile: it stays clear of the tile's border and veil.
    const SimWindowId dialog = desk.openWindow(pid, {.frame = {600, 200, 300, 200}});
    DisplayOverlay overlay =
        display({TileRect{0, 0, 500, 800}, TileRect{500, 0, 500, 800}, TileRect{0, 0, 1, 1}});
    // Entries match tiles by index, and nullopt marks a tile with no front window.
    overlay.fronts = {OverlayFront{pid, TileRect{0, 0, 490, 800}},
                      OverlayFront{pid, TileRect{510, 0, 490, 800}}, std::nullopt};
    manager.update({overlay}, settings);

    const std::vector<OverlayView*> borders = manager.windows(Kind::border);
    const std::vector<OverlayView*> veils = manager.windows(Kind::veil);
    ASSERT_EQ(borders.size(), 3u);
    ASSERT_EQ(veils.size(), 2u);
    // The simulated stack knows the program's own windows by native id, so the overlay's winId()
    // has to be turned into an entry before comparing.
    auto own = [](OverlayView* window) {
        return SimStackEntry::own(static_cast<std::uint64_t>(window->winId()));
    };
    // The active left tile has only its border; the right one its veil between the window and its border.
    // The third tile has no front window: its overlays go in front of every other program's window.
    const std::vector<SimStackEntry> expected = {own(borders[2]),
                                                 own(veils[1]),
                                                 SimStackEntry::window(dialog),
                                                 own(borders[1]),
                                                 own(veils[0]),
                                                 SimStackEntry::window(right),
                                                 own(borders[0]),
                                                 SimStackEntry::window(left)};
    // Entries run from front to back. The right tile's overlays lie over its window but under the
    // dialog, so raising them to the very top would fail here.
    EXPECT_EQ(desk.stacking(), expected);

    // A click brings the right window over its overlays; the next update puts them back on it.
    desk.focusWindow(right);
    EXPECT_EQ(desk.stacking().front(), SimStackEntry::window(right));
    manager.update({overlay}, settings);
    // The right window now lies over the dialog, and its veil and border follow it there, still
    // beneath the overlays of the tile without a front window.
    const std::vector<SimStackEntry> raised = {own(borders[2]),
                                               own(veils[1]),
                                               own(borders[1]),
                                               own(veils[0]),
                                               SimStackEntry::window(right),
                                               SimStackEntry::window(dialog),
                                               own(borders[0]),
                                               SimStackEntry::window(left)};
    EXPECT_EQ(desk.stacking(), raised);
    EXPECT_EQ(manager.windows(Kind::border), borders) << "reordered, not made again";

    // A front window gone from the screen leaves its tile's overlays in front of every window, still shown.
    desk.closeWindow(right);
    manager.update({overlay}, settings);
    EXPECT_EQ(shown(Kind::border), 3);
    EXPECT_EQ(shown(Kind::veil), 2);
}

TEST_F(OverlayManagerTest, TilingOffNoScreensAndHideOrderEverythingOut) {
    settings.highlight = HighlightStyle::allBorders;
    manager.update({display(row(3))}, settings);
    manager.hide();
    EXPECT_EQ(shown(Kind::border), 0);
    // hide() is not lasting: the next update() with tiles to outline shows the windows again.
    manager.update({display(row(3))}, settings);
    EXPECT_EQ(shown(Kind::border), 3) << "windows come back from the pool";

    TilerSettings off = settings;
    off.isEnabled = false;
    manager.update({display(row(3))}, off);
    EXPECT_EQ(shown(Kind::border), 0);
    // Switching tiling off hides the three borders but keeps them in the pool.
    EXPECT_EQ(manager.windows(Kind::border).size(), 3u);

    // This desktop never gets a screen, so no window is even created, although the overlay passed
    // in describes a display.
    SimDesktop empty;
    OverlayManager screenless(empty.platform());
    screenless.update({display(row(3))}, settings);
    EXPECT_TRUE(screenless.windows(Kind::border).empty());
}

} // namespace
} // namespace brivola
