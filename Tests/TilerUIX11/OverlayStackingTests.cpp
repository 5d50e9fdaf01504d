/*
 * Checks how the overlays, tile handles, tooltips and menu panel stack among real client windows,
 * on desktops with and without a window manager and a compositor. The fixture brings up the
 * server, the platform and the Qt application in that order, then xcompmgr if asked. The tests
 * hand a made-up two-tile snapshot to the real managers and read the result back from the server:
 * stacking order from the root's children, colours from the screen, presses and pointer moves
 * through XTest. Qt's side only advances while waitWithQt pumps it, so checks that depend on Qt's
 * events go through that wait.
 */
#include "Platform/Sim/SimSystem.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/MenuPanel/MenuPanel.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/Overlays/OverlayManager.h"
#include "TilerUI/Overlays/TileControlsManager.h"
#include "X11Harness.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <xcb/xtest.h>

// Qt's session-bus connection keeps a buffer of libdbus's until exit.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its fixed name, hence the C linkage. The line
    // suppresses leaks whose stack trace passes through that library and leaves others reported.
    return "leak:libdbus-1.so\n";
}

namespace brivola {
namespace {

struct Desk {
    bool windowManager = false;
    bool compositor = false;
};

// The real overlay windows and handles over real clients, with or without openbox and xcompmgr.
class OverlayStacking : public testing::TestWithParam<Desk> {
protected:
    // ASSERT macros return from the function they stand in, which a constructor does not allow, so
    // a compositor that fails to start is recorded with ADD_FAILURE. The test body still runs
    // after that.
    OverlayStacking() {
        if (GetParam().compositor) {
            x.server.spawn({"xcompmgr"});
            if (!x.waitUntil([this] { return platform.compositing.isActive(); })) {
                ADD_FAILURE() << "xcompmgr did not start";
            }
        }
    }

    // The root's children, bottom to top.
    std::vector<xcb_window_t> stack() {
        X11Connection& c = x.server.connection();
        auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), c.root()));
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    // Where a window stands among the root's children: its own place, or that of the frame it sits in.
    std::ptrdiff_t position(const std::vector<xcb_window_t>& order, xcb_window_t window) {
        X11Connection& c = x.server.connection();
        // Climbs from the window towards the root until it meets one of the root's children.
        // Without a window manager the window itself is found in the first round; inside a frame a
        // later round finds the frame, and its index is the answer. Comparing two windows takes
        // the same order list for both, as indices from two readings do not match up.
        for (int depth = 0; depth < 4; ++depth) {
            if (const auto found = std::find(order.begin(), order.end(), window); found != order.end()) {
                return found - order.begin();
            }
            auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), window));
            if (tree == nullptr) {
                break;
            }
            window = tree->parent;
        }
        ADD_FAILURE() << "not on the root: " << window;
        return -1;
    }
    std::ptrdiff_t position(const std::vector<xcb_window_t>& order, const QWidget& window) {
        return position(order, static_cast<xcb_window_t>(window.winId()));
    }

    // The process's ordinary window in the window list.
    WindowListEntry entryOf(pid_t pid) {
        const auto list = x.backend->windowList().onScreenWindows().value_or(std::vector<WindowListEntry>{});
        for (const WindowListEntry& entry : list) {
            // The first match in the list wins. Both optionals have to be set, as the tests use
            // the number to find the frame in the stack and the bounds to build the tile. With no
            // match a default entry comes back along with a recorded failure.
            if (entry.ownerPid == pid && entry.layer == 0.0 && entry.windowNumber && entry.bounds) {
                return entry;
            }
        }
        ADD_FAILURE() << "no window of " << pid;
        return {};
    }

    // The colour on screen at a point, 0xRRGGBB.
    std::uint32_t pixel(int px, int py) {
        X11Connection& c = x.server.connection();
        auto image = c.reply(xcb_get_image_reply, xcb_get_image(c.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, c.root(),
                                                                static_cast<std::int16_t>(px),
                                                                static_cast<std::int16_t>(py), 1, 1, ~0u));
        // The error value has its top byte set, which the mask below clears in any real reading,
        // so it cannot pass for a colour. In the dimming test it gives 0xff000000 >> 16 = 0xff00,
        // far above the range accepted for red.
        if (image == nullptr || xcb_get_image_data_length(image.get()) < 4) {
            return 0xff000000;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_image_data(image.get()), 4);
        return value & 0xffffff;
    }

    bool waitWithQt(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(8)) {
        return x.server.waitUntil(
            [&] {
                // Nothing else runs Qt's event loop here: without this call the overlay windows
                // would neither handle events nor fire their timers during the wait.
                QCoreApplication::processEvents();
                x.server.connection().sync();
                return done();
            },
            timeout);
    }

    void movePointer(int px, int py) {
        X11Connection& c = x.server.connection();
        xcb_test_fake_input(c.xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, c.root(),
                            static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), 0);
        c.sync();
    }

    // Presses and releases the first button at a point through XTest.
    void click(int px, int py) {
        X11Connection& c = x.server.connection();
        // XTest presses at the pointer's current place, so the move has to come before the button.
        movePointer(px, py);
        xcb_test_fake_input(c.xcb(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(c.xcb(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        c.sync();
    }

    // The snapshot the tests share: the first tile lies on the client's bounds with that client in
    // front, the second is the active one. There are two tiles but only one entry in fronts, which
    // is what leaves the second tile without a front window. The first is therefore the one to be
    // dimmed.
    static DisplayOverlay overlayFor(pid_t pid, const PlatformRect& bounds) {
        DisplayOverlay overlay;
        overlay.display = DisplayInfo{"A", TileRect{0, 0, 1920, 1080}, TileRect{0, 0, 1920, 1080}};
        overlay.tiles = {TileRect{bounds.x, bounds.y, bounds.width, bounds.height},
                         TileRect{1000, 0, 900, 1080}};
        overlay.active = 1;
        overlay.fronts = {OverlayFront{pid, overlay.tiles[0]}};
        overlay.stackSizes = {1, 1};
        return overlay;
    }

    X11Harness x{{.windowManager = GetParam().windowManager}};
    SimSystem stores{x.loop};
    Platform platform = x.backend->platform(stores, stores, stores, stores);
    // The on-top check tells the program's own windows by its process.
    bool realPid = (stores.facts().pid = static_cast<std::int32_t>(::getpid())) != 0;
    // Before the application, which connects to the display.
    bool onDisplay =
        ::setenv("DISPLAY", x.server.display().c_str(), 1) == 0 && ::setenv("QT_QPA_PLATFORM", "xcb", 1) == 0;
    int argc = 1;
    // Eight letters and the terminating zero. QApplication keeps referring to argc and argv, so
    // they are members declared before it and outlive it.
    char name[9] = "overlays";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

TEST_P(OverlayStacking, AVeilAndBorderSitOnTheirWindowUnderTheWindowThatCoversIt) {
    const pid_t logo = x.start({"xlogo", "-geometry", "300x300+100+100"});
    // The two clients were asked to overlap from 250 to 400 on both axes. This one starts second
    // and so stands above the first, which gives the overlays a window they have to stay under.
    const pid_t cover = x.start({"xlogo", "-geometry", "200x200+250+250"});
    const WindowListEntry tiled = entryOf(logo);
    const auto coverFrame = static_cast<xcb_window_t>(entryOf(cover).windowNumber.value_or(0));

    OverlayManager manager(platform);
    TilerSettings settings;
    settings.highlight = HighlightStyle::allBorders;
    settings.dimOthers = true;
    manager.update({overlayFor(logo, tiled.bounds.value_or(PlatformRect{}))}, settings);
    x.server.connection().sync();

    const std::vector<xcb_window_t> order = stack();
    const auto logoFrame = static_cast<xcb_window_t>(*tiled.windowNumber);
    const OverlayView& border = *manager.windows(OverlayStyle::Kind::border).at(0);
    if (GetParam().compositor) {
        const OverlayView& veil = *manager.windows(OverlayStyle::Kind::veil).at(0);
        // The exact steps of one matter: veil right over the client's frame, border right over the
        // veil. With something in between, or the overlays further up, the covering window could
        // be dimmed or crossed by the border.
        EXPECT_EQ(position(order, veil), position(order, logoFrame) + 1);
        EXPECT_EQ(position(order, border), position(order, veil) + 1);
    } else {
        const auto veils = manager.windows(OverlayStyle::Kind::veil);
        // Veil views may exist without a compositor; the rule is that none of them is visible.
        EXPECT_TRUE(std::none_of(veils.begin(), veils.end(), [](OverlayView* v) { return v->isVisible(); }))
            << "no dimming without a compositor";
        EXPECT_EQ(position(order, border), position(order, logoFrame) + 1);
    }
    EXPECT_LT(position(order, border), position(order, coverFrame));
    // The active tile has no front window: its border goes in front of every other program's window.
    const OverlayView& front = *manager.windows(OverlayStyle::Kind::border).at(1);
    EXPECT_EQ(position(order, front), position(order, coverFrame) + 1);
    manager.hide();
}

TEST_P(OverlayStacking, AVeilDimsTheWindowWithACompositorAndNeverBlacksItOutWithout) {
    const pid_t logo = x.start({"xlogo", "-geometry", "400x400+100+100", "-bg", "white"});
    const WindowListEntry tiled = entryOf(logo);
    const PlatformRect bounds = tiled.bounds.value_or(PlatformRect{});
    // Inside the logo's white left part, clear of the border's line.
    const int px = static_cast<int>(bounds.x) + 30;
    const int py = static_cast<int>(bounds.y + bounds.height / 2);
    // The starting colour has to be on screen before the overlays are made. Otherwise a later
    // reading could show the client not yet painted instead of the effect of a veil.
    ASSERT_TRUE(waitWithQt([&] { return pixel(px, py) == 0xffffff; })) << std::hex << pixel(px, py);

    OverlayManager manager(platform);
    TilerSettings settings;
    settings.highlight = HighlightStyle::allBorders;
    settings.dimOthers = true;
    manager.update({overlayFor(logo, bounds)}, settings);
    if (GetParam().compositor) {
        // 35 % of a dark veil over white.
        ASSERT_TRUE(waitWithQt([&] {
            // Shifting the 0xRRGGBB value by 16 leaves red. A black veil of 35 % over white would
            // give 255 * 0.65, about 166 or 0xa6. The range leaves room for the veil's own tint,
            // but shuts out both untouched white, 0xff, and a window blacked out.
            const std::uint32_t red = pixel(px, py) >> 16;
            return red > 0x80 && red < 0xe0;
        })) << std::hex
            << pixel(px, py);
    } else {
        // The border of the same update is on the screen and drawn: a wrong veil would be too.
        const OverlayView& border = *manager.windows(OverlayStyle::Kind::border).at(0);
        ASSERT_TRUE(waitWithQt([&] { return border.windowHandle() && border.windowHandle()->isExposed(); }))
            << "the border shows";
        // Qt paints what was exposed on its next turn, and the server takes it on the one after.
        waitWithQt([] { return true; });
        // The condition is true at once, so the call serves to pump Qt's events and sync with the
        // server, not to wait.
        waitWithQt([] { return true; });
        EXPECT_EQ(pixel(px, py), 0xffffffu) << "the window shows as it is";
    }
    manager.hide();
}

TEST_P(OverlayStacking, OurOwnWindowsStayAboveHandlesAndOverlaysAndTakeThePressesOnThem) {
    const pid_t logo = x.start({"xlogo", "-geometry", "800x500+0+100"});
    const PlatformRect bounds = entryOf(logo).bounds.value_or(PlatformRect{});

    OverlayManager overlays(platform);
    TileControlsManager handles(platform);
    TilerSettings settings;
    settings.highlight = HighlightStyle::allBorders;
    settings.hoverBar = true;
    std::vector<TileAction> acted;
    // Stands in for one tiling pass: both managers get the same snapshot, the overlays first.
    // Whatever a handle's button triggers ends up in acted, which has to stay empty because the
    // test's only click belongs to the panel.
    const auto update = [&] {
        const std::vector<DisplayOverlay> snapshot = {overlayFor(logo, bounds)};
        overlays.update(snapshot, settings);
        handles.update(snapshot, settings,
                       [&](TileAction action, const std::string&, int) { acted.push_back(action); });
    };
    update();
    QWidget& handle = *handles.panels().at(0);
    ASSERT_TRUE(waitWithQt([&] { return handle.isVisible(); }));
    const OverlayView& border = *overlays.windows(OverlayStyle::Kind::border).at(0);
    const auto logoFrame = static_cast<xcb_window_t>(entryOf(logo).windowNumber.value_or(0));
    // The overlays of one update may reach the server after the handle's first look at the stacking: the
    // next look, half a second on at most, puts it over them.
    EXPECT_TRUE(waitWithQt([&] {
        // Read afresh in each round, and used for every comparison of that round.
        const std::vector<xcb_window_t> now = stack();
        return position(now, handle) > position(now, border) &&
               position(now, border) == position(now, logoFrame) + 1;
    })) << "the handle is over its window's border, which is right over the window";

    // The menu panel opens over the handle, and a plain window of ours (the settings, say) over the
    // other tile's border, which has no front window.
    MenuPanel panel;
    // Starts 100 left of the handle's centre and 40 above its top. At 360 wide it reaches 260
    // beyond the centre, so the later click on the handle's centre falls on the panel.
    panel.setGeometry(static_cast<int>(handle.geometry().center().x()) - 100, handle.geometry().y() - 40, 360,
                      300);
    int panelPresses = 0;
    struct PressCount final : QObject {
        explicit PressCount(int& count) : count(count) {}
        // Installed on the panel itself, so it counts presses sent to the panel or passed up by
        // its children. Returning false lets the panel handle them as usual.
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
        int& count;
    } pressCount(panelPresses);
    panel.installEventFilter(&pressCount);
    panel.show();
    QWidget settingsWindow;
    // From 1100 to 1600 across, inside the second tile, which runs from 1000 to 1900. That tile's
    // border goes over other programs' windows for want of a front window, yet has to stay below
    // this one.
    settingsWindow.setGeometry(1100, 200, 500, 400);
    settingsWindow.show();
    ASSERT_TRUE(waitWithQt([&] {
        const std::vector<xcb_window_t> now = stack();
        return position(now, panel) >= 0 && position(now, settingsWindow) >= 0 && panel.isVisible();
    }));
    // A tiling pass after they opened.
    update();
    // The handle is expected to hide altogether under the panel, not merely to stand lower in the
    // stack.
    ASSERT_TRUE(waitWithQt([&] { return !handle.isVisible(); })) << "the panel covers the handle";
    const std::vector<xcb_window_t> order = stack();
    const OverlayView& frontBorder = *overlays.windows(OverlayStyle::Kind::border).at(1);
    EXPECT_GT(position(order, panel), position(order, border));
    EXPECT_GT(position(order, panel), position(order, frontBorder));
    EXPECT_GT(position(order, settingsWindow), position(order, frontBorder));
    EXPECT_GT(position(order, settingsWindow), position(order, border));

    // A hidden widget keeps its geometry, so this is still where the handle was and will be again.
    const QPoint handleCentre = handle.geometry().center();
    click(handleCentre.x(), handleCentre.y());
    ASSERT_TRUE(waitWithQt([&] { return panelPresses > 0; })) << "the press is the panel's";
    // Looked at only after the panel has had its press, so an empty list does not just mean that
    // the click is still on its way.
    EXPECT_TRUE(acted.empty());

    // Once the panel has gone, the handle comes back over its window.
    panel.hide();
    ASSERT_TRUE(waitWithQt([&] { return handle.isVisible(); }));
    handles.hide();
    overlays.hide();
}

TEST_P(OverlayStacking, AHandlesButtonsShowTheirTooltipsThoughItsWindowIsNeverActive) {
    const pid_t logo = x.start({"xlogo", "-geometry", "800x500+0+100"});
    const PlatformRect bounds = entryOf(logo).bounds.value_or(PlatformRect{});
    TileControlsManager handles(platform);
    TilerSettings settings;
    settings.quickChip = true;
    handles.update({overlayFor(logo, bounds)}, settings, [](TileAction, const std::string&, int) {});
    QWidget& handle = *handles.panels().at(0);
    ASSERT_TRUE(waitWithQt([&] { return handle.isVisible(); }));
    // By default Qt shows tooltips only in active windows. This makes sure that the tooltip
    // awaited below really appears in an inactive one.
    ASSERT_FALSE(handle.isActiveWindow());

    // Onto the handle, which opens under the pointer, then a step along it, as a hand moves.
    const QPoint bar = handle.geometry().center();
    movePointer(bar.x(), bar.y());
    waitWithQt([&] { return handles.openKeys().size() == 1; });
    // Qt starts its tooltip timer on mouse moves. The step of two pixels gives it one inside the
    // handle after the wait for it to open.
    movePointer(bar.x() + 2, bar.y());
    ASSERT_TRUE(waitWithQt([&] { return QToolTip::isVisible(); })) << "the pointer rests on the handle";
    EXPECT_FALSE(QToolTip::text().isEmpty());
    EXPECT_TRUE(handle.isVisible()) << "its own tooltip does not cover it";
    handles.hide();
}

TEST_P(OverlayStacking, WithoutAStatusItemThePanelOpensInFrontAtTheTopRightOnTheCurrentDesktop) {
    // Under openbox the second desktop current, and a window where the panel opens.
    if (GetParam().windowManager) {
        // xdotool counts desktops from 0, so this is the second one. It is made current before the
        // client and the panel are opened.
        ASSERT_EQ(x.server.run({"xdotool", "set_desktop", "1"}), 0);
    }
    // Asked for from 1300 to 1900 across at the top of the screen, so it lies where the panel is
    // to open and the stacking check has something to beat.
    const pid_t logo = x.start({"xlogo", "-geometry", "600x400+1300+0"});
    X11Connection& c = x.server.connection();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brivola-panel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The inner block ends the controller and the menu before their settings folder is
        // removed.
        TilerController controller(platform, SettingsStore(folder / "settings.json"));
        MenuPanelController menu(
            controller, [] {}, [] {}, [] {}, [] {}, [] {});
        // Far from the top right corner, so a panel placed by the pointer would fail the position
        // check.
        movePointer(400, 600);
        menu.show(std::nullopt);
        ASSERT_TRUE(menu.isShowing());
        QWidget& panel = *menu.panel();
        const auto client = static_cast<xcb_window_t>(panel.winId());
        // Viewable means that the window and all its ancestors are mapped. On a desktop that is
        // not current the window manager would keep it unmapped, even though the controller says
        // it is showing.
        ASSERT_TRUE(waitWithQt([&] {
            auto attributes =
                c.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(c.xcb(), client));
            return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        })) << "shown on the desktop now current";

        auto where = c.reply(xcb_translate_coordinates_reply,
                             xcb_translate_coordinates(c.xcb(), client, c.root(), 0, 0));
        ASSERT_NE(where, nullptr);
        // A gap of 8 to the right edge and to the top: a panel 360 wide would start at 1920 - 360
        // - 8 = 1552.
        EXPECT_EQ(where->dst_x, 1920 - panel.width() - 8);
        EXPECT_EQ(where->dst_y, 8);
        const std::vector<xcb_window_t> order = stack();
        EXPECT_GT(position(order, client),
                  position(order, static_cast<xcb_window_t>(entryOf(logo).windowNumber.value_or(0))))
            << "in front of the window there";
        menu.close();
        // The panel's window goes on the next turn of the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Desktop, OverlayStacking,
                         testing::Values(Desk{false, false}, Desk{true, false}, Desk{false, true},
                                         Desk{true, true}),
                         [](const auto& info) {
                             // The two flags together make each name unique, from NoWindowManager
                             // for neither to OpenboxComposited for both.
                             return std::string(info.param.windowManager ? "Openbox" : "NoWindowManager") +
                                    (info.param.compositor ? "Composited" : "");
                         });

} // namespace
} // namespace brivola
