#include "Platform/Sim/SimSystem.h"
#include "TilerUI/OverlayManager.h"
#include "X11Harness.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

// Qt's session-bus connection keeps a buffer of libdbus's until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace brivola {
namespace {

// The real overlay windows over real clients, with or without openbox.
class OverlayStacking : public testing::TestWithParam<bool> {
protected:
    OverlayStacking() {
        ::setenv("DISPLAY", x.server.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    // The root's children, bottom to top.
    std::vector<xcb_window_t> stack() {
        X11Connection& c = x.server.connection();
        auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), c.root()));
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    // The process's ordinary window in the window list.
    WindowListEntry entryOf(pid_t pid) {
        const auto list = x.backend->windowList().onScreenWindows().value_or(std::vector<WindowListEntry>{});
        for (const WindowListEntry& entry : list) {
            if (entry.ownerPid == pid && entry.layer == 0.0 && entry.windowNumber && entry.bounds) {
                return entry;
            }
        }
        ADD_FAILURE() << "no window of " << pid;
        return {};
    }

    X11Harness x{{.windowManager = GetParam()}};
    SimSystem stores{x.loop};
    Platform platform = x.backend->platform(stores, stores, stores, stores);
};

TEST_P(OverlayStacking, AVeilAndBorderSitOnTheirWindowUnderTheWindowThatCoversIt) {
    const pid_t logo = x.start({"xlogo", "-geometry", "300x300+100+100"});
    const pid_t cover = x.start({"xlogo", "-geometry", "200x200+250+250"});
    const WindowListEntry tiled = entryOf(logo);
    const auto coverFrame = static_cast<xcb_window_t>(entryOf(cover).windowNumber.value_or(0));
    const PlatformRect bounds = tiled.bounds.value_or(PlatformRect{});

    int argc = 1;
    char name[] = "overlays";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    OverlayManager manager(platform);
    TilerSettings settings;
    settings.highlight = HighlightStyle::allBorders;
    settings.dimOthers = true;
    DisplayOverlay overlay;
    overlay.display = DisplayInfo{"A", TileRect{0, 0, 1920, 1080}, TileRect{0, 0, 1920, 1080}};
    overlay.tiles = {TileRect{bounds.x, bounds.y, bounds.width, bounds.height}, TileRect{1000, 0, 900, 1080}};
    overlay.active = 1;
    overlay.fronts = {OverlayFront{logo, overlay.tiles[0]}};
    manager.update({overlay}, settings);
    x.server.connection().sync();

    const std::vector<xcb_window_t> order = stack();
    auto position = [&](xcb_window_t window) {
        return std::find(order.begin(), order.end(), window) - order.begin();
    };
    const auto veil = static_cast<xcb_window_t>(manager.windows(OverlayStyle::Kind::veil).at(0)->winId());
    const auto border = static_cast<xcb_window_t>(manager.windows(OverlayStyle::Kind::border).at(0)->winId());
    const auto logoFrame = static_cast<xcb_window_t>(*tiled.windowNumber);
    EXPECT_EQ(position(veil), position(logoFrame) + 1);
    EXPECT_EQ(position(border), position(veil) + 1);
    EXPECT_LT(position(border), position(coverFrame));
    // The active tile has no front window: its border goes in front of every window.
    const auto front = static_cast<xcb_window_t>(manager.windows(OverlayStyle::Kind::border).at(1)->winId());
    EXPECT_EQ(position(front), static_cast<std::ptrdiff_t>(order.size()) - 1);
    manager.hide();
}

INSTANTIATE_TEST_SUITE_P(Desktop, OverlayStacking, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
