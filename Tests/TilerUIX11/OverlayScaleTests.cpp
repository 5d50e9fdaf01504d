/*
 * Checks that overlays, tile handles and cards land in the right device pixels when Qt works in
 * scaled points. The fixture starts a server with two monitors of 960 by 1080 at the scale under
 * test, and the controller tiles four real clients on them. One test feeds the controller's
 * snapshot to the overlay and handle managers and compares their windows with the clients' frames;
 * the other opens the switcher, cheat sheet, float notice and menu panel on the right monitor.
 * Expected places are worked out in points, multiplied by the scale and compared with what the
 * server reports, within a small slack for rounding.
 */
#include "Platform/Sim/SimSystem.h"
#include "Platform/X11/X11Desktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/Notices/CheatSheetController.h"
#include "TilerUI/Notices/FloatHUD.h"
#include "TilerUI/Notices/FloatHUDView.h"
#include "TilerUI/Notices/SwitcherController.h"
#include "TilerUI/Overlays/OverlayManager.h"
#include "TilerUI/Overlays/TileControlsManager.h"
#include "TilerUI/Overlays/TileHandlePlan.h"
#include "X11Harness.h"

#include <QApplication>
#include <QScreen>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xtest.h>

namespace brivola {
namespace {

// Two monitors side by side at the desktop's scale (Xft.dpi set before anything connects), real clients
// tiled by the controller, and the interface's real windows drawn for the controller's snapshot: what lands
// where is read back from the server in device pixels.
struct Desktop {
    int dpi;
    bool windowManager;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Desktop. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << "Xft.dpi " << desktop.dpi << (desktop.windowManager ? " under openbox" : "");
}

class OverlayScale : public testing::TestWithParam<Desktop> {
protected:
    // The members, the server among them, are ready before this body runs. The environment has to
    // be set here because each test builds its QApplication later, and Qt reads both variables
    // when it connects.
    OverlayScale() {
        ::setenv("DISPLAY", x.server.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart the fixtures of one process, so that no test reads settings saved by another.
        static std::atomic<int> counter{0};
        data_ = std::filesystem::temp_directory_path() /
                ("brivola-overlay-scale-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(data_);
    }

    ~OverlayScale() override {
        // The controller is stopped while the server and the platform still stand, and before its
        // settings folder goes. It is null if the test ended before startTiling made it.
        if (controller) {
            controller->stop();
        }
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
    }

    // Device pixels per point: 96, 120, 144 and 192 dpi give 1, 1.25, 1.5 and 2.
    double factor() const { return GetParam().dpi / 96.0; }

    X11Rect deviceFrame(xcb_window_t window) { return x.server.outerGeometry(window); }

    // Where Qt put one of its windows, once it has told the server; inside a window manager's frame, if it
    // has one.
    X11Rect deviceFrame(const QWidget& widget) {
        QCoreApplication::processEvents();
        X11Connection& c = x.server.connection();
        c.sync();
        const auto window = static_cast<xcb_window_t>(widget.winId());
        const X11Rect size = deviceFrame(window);
        // Inside a frame a window's own x and y are relative to that frame, so its corner is
        // translated to root coordinates instead. Only the size is taken from the geometry.
        auto place = c.reply(xcb_translate_coordinates_reply,
                             xcb_translate_coordinates(c.xcb(), window, c.root(), 0, 0));
        return place != nullptr ? X11Rect{place->dst_x, place->dst_y, size.width, size.height} : X11Rect{};
    }

    // Compares the four edges, not the sizes. With a slack of 1, x 0 and width 102 match x 1 and
    // width 100: the left edges differ by 1 and the right edges, 102 and 101, by 1, although the
    // widths differ by 2.
    static bool within(const X11Rect& a, const X11Rect& b, double slack) {
        return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack &&
               std::abs(a.x + a.width - b.x - b.width) <= slack &&
               std::abs(a.y + a.height - b.y - b.height) <= slack;
    }

    // A failed ASSERT leaves only this function, so callers have to check HasFatalFailure before
    // they go on. The settings are saved first because the controller is built from a store on the
    // same file.
    void startTiling(TilerSettings settings) {
        settings.memory.defaults.count = 2;
        SettingsStore(data_ / "settings.json").save(settings);
        controller = std::make_unique<TilerController>(platform, SettingsStore(data_ / "settings.json"));
        controller->start();
        // Two tiles a monitor, each with its window.
        for (const char* geometry :
             {"300x300+100+100", "300x300+500+100", "300x300+1100+100", "300x300+1500+100"}) {
            // The requested x positions put two clients on each monitor: 100 and 500 on the left
            // one, 1100 and 1500 on the right one, which begins at 960.
            clients.push_back(x.start({"xlogo", "-geometry", geometry}));
        }
        const bool tiled = x.waitUntil([&] {
            const std::vector<DisplayOverlay> overlays = controller->displayOverlays();
            std::size_t settled = 0;
            for (const DisplayOverlay& overlay : overlays) {
                // Tiles and fronts are paired by index, and the loop ends with the shorter list. A
                // tile counts as settled when its front client's window has exactly the tile's
                // frame; tiling is done when as many tiles have settled as clients were started.
                for (std::size_t j = 0; j < overlay.tiles.size() && j < overlay.fronts.size(); ++j) {
                    const auto& front = overlay.fronts[j];
                    const auto window = front ? windowOf(front->pid) : std::nullopt;
                    settled += window && x.frameOf(*window) == toPlatform(overlay.tiles[j]) ? 1 : 0;
                }
            }
            return settled == clients.size();
        });
        ASSERT_TRUE(tiled) << "the clients did not take their tiles";
    }

    std::optional<WindowRef> windowOf(std::int32_t pid) {
        const std::vector<WindowRef> windows = x.windowsOf(pid);
        return windows.empty() ? std::nullopt : std::optional(windows.front());
    }

    static PlatformRect toPlatform(const TileRect& r) { return {r.x, r.y, r.width, r.height}; }

    // Each tile's front client in device pixels.
    std::vector<X11Rect> tiledClients(const std::vector<DisplayOverlay>& overlays) {
        // A tile without a front window adds nothing, so the result lines up with the tiles by
        // index only if every tile has one. The caller compares the sizes before it relies on
        // that.
        std::vector<X11Rect> frames;
        for (const DisplayOverlay& overlay : overlays) {
            for (const auto& front : overlay.fronts) {
                if (auto window = front ? windowOf(front->pid) : std::nullopt) {
                    // Under a window manager, the frame that holds the client.
                    const X11Window* known =
                        x.backend->desktop().window(static_cast<xcb_window_t>(window->token));
                    // A window the desktop does not know still gets an entry, which keeps the
                    // later frames at their index.
                    frames.push_back(known != nullptr ? deviceFrame(known->frame) : X11Rect{});
                }
            }
        }
        return frames;
    }

    void movePointer(std::int16_t x11x, std::int16_t x11y) {
        X11Connection& c = x.server.connection();
        xcb_test_fake_input(c.xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, c.root(), x11x, x11y, 0);
        c.sync();
    }

    // Declared first, so destroyed last: the stores use its loop, the platform its backend, and
    // the controller below is built on that platform.
    X11Harness x{{.windowManager = GetParam().windowManager, .twoMonitors = true, .xftDpi = GetParam().dpi}};
    SimSystem stores{x.loop};
    Platform platform = x.backend->platform(stores, stores, stores, stores);
    std::unique_ptr<TilerController> controller;
    std::vector<pid_t> clients;
    std::filesystem::path data_;
};

TEST_P(OverlayScale, BordersVeilsBackdropsAndHandlesLieOnTheirTiles) {
    const double f = factor();
    int argc = 1;
    char name[] = "overlays";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // Every expected place below is multiplied by f, so a Qt that had not taken up the scale would
    // make all the comparisons meaningless.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), f);

    TilerSettings settings;
    settings.highlight = HighlightStyle::allBorders;
    settings.dimOthers = true;
    settings.hoverBar = true;
    // Veils are drawn only where a compositor blends them.
    x.server.spawn({"xcompmgr"});
    ASSERT_TRUE(x.waitUntil([this] { return platform.compositing.isActive(); })) << "xcompmgr did not start";
    startTiling(settings);
    if (HasFatalFailure()) {
        return;
    }
    // Held by value, so the test can change stack sizes, the active tile and the clean flag for
    // its own managers.
    std::vector<DisplayOverlay> overlays = controller->displayOverlays();
    ASSERT_EQ(overlays.size(), 2u);
    // A stack of two on one tile gives its handle the stack's bars; the focus in the first tile dims the
    // others.
    overlays[0].stackSizes = {2, 1};
    ASSERT_EQ(overlays[0].tiles.size() + overlays[1].tiles.size(), clients.size());
    overlays[0].active = 0;
    // From here on clients, handle specs and handle panels are matched by one running index:
    // display by display, and tile by tile within each.
    const std::vector<X11Rect> tiles = tiledClients(overlays);
    ASSERT_EQ(tiles.size(), clients.size());

    OverlayManager manager(platform);
    manager.update(overlays, settings);
    TileControlsManager handles(platform);
    handles.update(overlays, settings, {});

    auto onSomeTile = [&](const X11Rect& frame) {
        return std::any_of(tiles.begin(), tiles.end(),
                           [&](const X11Rect& tile) { return within(frame, tile, 1); });
    };
    for (const X11Rect& tile : tiles) {
        // A border reaches a little beyond its tile.
        const auto out = static_cast<std::int32_t>(std::lround(OverlayPlanner::borderOutset * f));
        // The outset is in points and is scaled and rounded once, then applied on both sides. An
        // outset of 3 at a scale of 1.5 would be 4.5, rounded to 5, and would make the expected
        // frame 10 pixels wider and higher.
        const X11Rect around{tile.x - out, tile.y - out, tile.width + 2 * out, tile.height + 2 * out};
        bool bordered = false;
        for (const OverlayView* border : manager.windows(OverlayStyle::Kind::border)) {
            bordered = bordered || (border->isVisible() && within(deviceFrame(*border), around, 1));
        }
        EXPECT_TRUE(bordered) << "no border on the tile at " << tile.x << "," << tile.y;
    }
    int veils = 0;
    for (const OverlayView* veil : manager.windows(OverlayStyle::Kind::veil)) {
        if (veil->isVisible()) {
            ++veils;
            const X11Rect frame = deviceFrame(*veil);
            EXPECT_TRUE(onSomeTile(frame)) << "a veil at " << frame.x << "," << frame.y;
        }
    }
    // Every tile but the focused one of each screen that has one.
    std::size_t dimmed = 0;
    for (const DisplayOverlay& overlay : overlays) {
        // With two tiles each, the first display adds one, as its active tile was set above. The
        // second adds two, or one if the snapshot gives it an active tile as well.
        dimmed += overlay.tiles.size() - (overlay.active ? 1 : 0);
    }
    EXPECT_EQ(static_cast<std::size_t>(veils), dimmed);

    // Each handle where its frame in points puts it over its tile, and showing: its window is on top.
    const std::vector<TileHandlePlan::Spec> specs = TileHandlePlan::specs(overlays, settings);
    ASSERT_EQ(specs.size(), clients.size());
    std::size_t index = 0;
    for (const DisplayOverlay& overlay : overlays) {
        for (const TileRect& tile : overlay.tiles) {
            const TileRect closed = specs[index].placed.closed;
            const X11Rect client = tiles[index];
            // The handle's offset from its tile is in points, the client's place in device pixels,
            // so only the offset is scaled. At 144 dpi, a handle 10 points right of its tile, over
            // a client at x 960, is expected at 960 + 15 = 975.
            const X11Rect expected{static_cast<std::int32_t>(std::lround(client.x + (closed.x - tile.x) * f)),
                                   static_cast<std::int32_t>(std::lround(client.y + (closed.y - tile.y) * f)),
                                   static_cast<std::int32_t>(std::lround(closed.width * f)),
                                   static_cast<std::int32_t>(std::lround(closed.height * f))};
            QWidget* panel = handles.panels().at(index);
            ASSERT_TRUE(x.waitUntil([&] {
                QCoreApplication::processEvents();
                return panel->isVisible();
            })) << "handle "
                << index << " hidden";
            const X11Rect placed = deviceFrame(*panel);
            EXPECT_TRUE(within(placed, expected, 1))
                << "handle " << index << " at " << placed.x << "," << placed.y << " " << placed.width << "x"
                << placed.height << ", its place " << expected.x << "," << expected.y << " " << expected.width
                << "x" << expected.height;
            ++index;
        }
    }

    // The clean desktop's backdrop covers its whole screen.
    overlays[1].isClean = true;
    manager.update(overlays, settings);
    const std::vector<OverlayView*> plains = manager.windows(OverlayStyle::Kind::plain);
    ASSERT_FALSE(plains.empty());
    // This is the right monitor in device pixels, the same at each scale; at 192 dpi the backdrop
    // is only 480 points wide.
    EXPECT_TRUE(within(deviceFrame(*plains.front()), X11Rect{960, 0, 960, 1080}, 1));
    manager.hide();
    handles.hide();
}

// The cards on their own: a window manager places windows larger than their screen as it likes, and at
// twice the scale the monitors of 960 device pixels are narrower than the cheat sheet.
using OverlayCards = OverlayScale;

// The alias gives this test a suite name of its own over the same fixture, so it can be
// instantiated with a shorter list of desktops.
TEST_P(OverlayCards, CardsCentreOnTheScreenUnderThePointerAndTheMenuPanelStaysInside) {
    const double f = factor();
    int argc = 1;
    char name[] = "cards";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    startTiling({});
    if (HasFatalFailure()) {
        return;
    }
    const X11Rect right{960, 0, 960, 1080};
    // Device pixels, well inside the right monitor, which runs from 960 to 1920.
    movePointer(1700, 900);
    auto centredOnRight = [&](const X11Rect& frame) {
        // The card's corner is a whole point: half a point off at most, and Qt's rounding on top.
        const double slack = std::max(1.0, f);
        // The monitor's centre is 1440,540. Halving with 2.0 keeps the half pixel of an odd width
        // or height.
        return std::abs(frame.x + frame.width / 2.0 - (right.x + right.width / 2.0)) <= slack &&
               std::abs(frame.y + frame.height / 2.0 - (right.y + right.height / 2.0)) <= slack;
    };
    auto describe = [](const X11Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };

    SwitcherController switcher(platform);
    const std::optional<SwitcherModel> model = controller->makeSwitcher(true);
    ASSERT_TRUE(model);
    switcher.begin(
        *model, controller->settings().shortcuts.prefix, AppearanceChoice::dark,
        [](const std::string&) { return std::string("Right"); }, [](WindowId) {});
    ASSERT_NE(switcher.panel(), nullptr);
    const X11Rect switcherFrame = deviceFrame(*switcher.panel());
    EXPECT_TRUE(centredOnRight(switcherFrame)) << "the switcher at " << describe(switcherFrame);
    switcher.cancel();

    CheatSheetController sheet(platform);
    sheet.show(controller->settings().shortcuts, true, AppearanceChoice::dark);
    ASSERT_NE(sheet.panel(), nullptr);
    const X11Rect sheetFrame = deviceFrame(*sheet.panel());
    EXPECT_TRUE(centredOnRight(sheetFrame)) << "the cheat sheet at " << describe(sheetFrame);
    sheet.close();

    // The float notice: across the middle of its screen, 40 points above its foot.
    FloatHUD notice(platform);
    // Unlike the switcher and the cheat sheet, the notice is told its display by key. The second
    // entry has to be the right monitor, since its place is checked against that one.
    const std::vector<DisplayInfo> displays = Displays::all(platform);
    ASSERT_EQ(displays.size(), 2u);
    notice.show("Floating", "xlogo floats", displays[1].key, AppearanceChoice::dark);
    ASSERT_NE(notice.panel(), nullptr);
    const X11Rect noticeFrame = deviceFrame(*notice.panel());
    EXPECT_LE(std::abs(noticeFrame.x + noticeFrame.width / 2.0 - (right.x + right.width / 2.0)),
              std::max(1.0, f))
        << "the float notice at " << describe(noticeFrame);
    // The 40 points scale with the desktop: at 144 dpi the foot of the notice is expected at 1080
    // - 60 = 1020, give or take 1.5.
    EXPECT_LE(std::abs(noticeFrame.y + noticeFrame.height - (1080 - 40 * f)), std::max(1.0, f))
        << "the float notice at " << describe(noticeFrame);

    // Under a status item in the right screen's top right corner, where Qt has it.
    const int rightEdge = 960 + static_cast<int>(std::lround(960 / f));
    MenuPanelController menu(
        *controller, [] {}, [] {}, [] {}, [] {}, [] {});
    // The item is 24 wide and starts 30 before the edge, so it ends 6 short of it. A panel hung
    // below it without regard to the edge could run off the screen.
    menu.show(QRect(rightEdge - 30, 0, 24, 24));
    ASSERT_NE(menu.panel(), nullptr);
    const X11Rect menuFrame = deviceFrame(*menu.panel());
    EXPECT_TRUE(menuFrame.x >= right.x && menuFrame.y >= right.y &&
                menuFrame.x + menuFrame.width <= right.x + right.width &&
                menuFrame.y + menuFrame.height <= right.y + right.height)
        << "the menu panel at " << describe(menuFrame);
    menu.close();
}

INSTANTIATE_TEST_SUITE_P(XftDpi, OverlayScale,
                         testing::Values(Desktop{96, false}, Desktop{120, false}, Desktop{144, false},
                                         Desktop{192, false}, Desktop{144, true}, Desktop{192, true}),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // 144 and 192 dpi occur twice in the list, so the window manager has
                             // to be part of the name.
                             return "Dpi" + std::to_string(info.param.dpi) +
                                    (info.param.windowManager ? "Openbox" : "NoWindowManager");
                         });

INSTANTIATE_TEST_SUITE_P(XftDpi, OverlayCards,
                         testing::Values(Desktop{96, false}, Desktop{120, false}, Desktop{144, false},
                                         Desktop{192, false}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

} // namespace
} // namespace brivola
