#include "Platform/X11/X11Desktop.h"
#include "X11Harness.h"

#include <cmath>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// The tiler outlives window managers: one that quits leaves its check window's id behind, and one that
// starts takes the clients over while we hold their elements.
TEST(X11WindowManager, WindowsStayUsableWhenTheManagerQuitsOrStarts) {
    X11Harness x{{.windowManager = true}};
    WindowAccess& access = x.backend->windowAccess();
    pid_t pid = x.start({"xterm", "-geometry", "60x20+40+40", "-e", "cat"});
    WindowRef window = x.windowsOf(pid).at(0);
    EXPECT_TRUE(x.backend->desktop().hasWindowManager());

    x.server.stopWindowManager();
    ASSERT_TRUE(x.waitUntil([&] { return !x.backend->desktop().hasWindowManager(); }));
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid) == std::vector<WindowRef>{window}; }));
    ASSERT_TRUE(access.setPosition(window, {300, 200}));
    ASSERT_TRUE(access.setSize(window, {640, 400}));
    EXPECT_TRUE(near(x.frameOf(window).value(), {300, 200, 640, 400}, 2));
    EXPECT_TRUE(access.raise(window));

    x.server.startWindowManager();
    ASSERT_TRUE(x.waitUntil([&] { return x.backend->desktop().hasWindowManager(); }));
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid) == std::vector<WindowRef>{window}; }));
    const X11Window* known = x.backend->desktop().window(static_cast<xcb_window_t>(window.token));
    ASSERT_TRUE(x.waitUntil([&] {
        known = x.backend->desktop().window(static_cast<xcb_window_t>(window.token));
        return known != nullptr && known->frame != known->client.window;
    }));
    // The new manager has taken the window on once its frame holds the client and the decorations.
    ASSERT_TRUE(x.waitUntil([&] {
        auto frame = x.frameOf(window);
        return frame && frame->width > 600 && frame->height > 410;
    }));
    const PlatformRect cell{0, 0, 960, 540};
    ASSERT_TRUE(access.setSize(window, {cell.width, cell.height}));
    ASSERT_TRUE(access.setPosition(window, {cell.x, cell.y}));
    x.waitUntil([&] {
        const auto now = x.frameOf(window);
        return now && now->x == 0 && now->y == 0 && std::abs(now->width - 960) <= 8 &&
               std::abs(now->height - 540) <= 14;
    });
    auto frame = x.frameOf(window).value();
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    EXPECT_NEAR(frame.width, 960, 8);
    EXPECT_NEAR(frame.height, 540, 14);
}

// A manager that starts may name its check window on the root before the window names itself: the "no" read
// in between lasts only until the check window is complete, with no other event to say so.
TEST(X11WindowManager, AManagerWhoseCheckWindowIsCompletedLaterIsSeen) {
    X11Harness x{{.windowManager = false}};
    auto& c = x.server.connection();
    const xcb_window_t check = xcb_generate_id(c.xcb());
    xcb_create_window(c.xcb(), XCB_COPY_FROM_PARENT, check, c.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = c.ewmh()._NET_SUPPORTING_WM_CHECK;
    xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, c.root(), property, XCB_ATOM_WINDOW, 32, 1, &check);
    ASSERT_TRUE(c.sync());
    ASSERT_TRUE(x.waitUntil([&] {
        x.backend->desktop().processPendingEvents();
        return !x.backend->desktop().hasWindowManager();
    }));
    xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, check, property, XCB_ATOM_WINDOW, 32, 1, &check);
    ASSERT_TRUE(c.sync());
    EXPECT_TRUE(x.waitUntil([&] { return x.backend->desktop().hasWindowManager(); }));
}

// A manager that quits leaves its minimised windows mapped but marked iconic. One restored while no manager
// runs reads as restored, and the next manager keeps it on screen instead of minimising it again.
TEST(X11WindowManager, AWindowRestoredWhileNoManagerRunsStaysRestoredWhenOneStarts) {
    X11Harness x{{.windowManager = true}};
    WindowAccess& access = x.backend->windowAccess();
    const auto minimized = [&](const WindowRef& window) {
        const std::optional<WindowFacts> facts = access.facts(window);
        return facts && facts->isMinimized;
    };
    pid_t pid = x.start({"xterm", "-geometry", "60x20+40+40", "-e", "cat"});
    WindowRef window = x.windowsOf(pid).at(0);
    ASSERT_TRUE(access.setMinimized(window, true));
    ASSERT_TRUE(x.waitUntil([&] { return minimized(window); }));

    x.server.stopWindowManager();
    ASSERT_TRUE(x.waitUntil([&] { return !x.backend->desktop().hasWindowManager(); }));
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid) == std::vector<WindowRef>{window}; }));
    ASSERT_TRUE(access.setMinimized(window, false));
    EXPECT_TRUE(x.waitUntil([&] { return !minimized(window); }));
    EXPECT_TRUE(x.showsOnScreen(window));

    x.server.startWindowManager();
    ASSERT_TRUE(x.waitUntil([&] {
        const X11Window* known = x.backend->desktop().window(static_cast<xcb_window_t>(window.token));
        return x.backend->desktop().hasWindowManager() && known != nullptr &&
               known->frame != known->client.window;
    }));
    // The manager holds the server while it takes a window on: once a round trip returns, it has decided.
    x.server.connection().sync();
    EXPECT_TRUE(x.showsOnScreen(window));
}

// A manager replaced by another (openbox --replace), one that quits and one that starts are each announced,
// so that the tiler can lay the screens out again for the new one.
TEST(X11WindowManager, EveryChangeOfManagerIsAnnouncedWithTheNewOnesName) {
    X11Harness x{{.windowManager = true}};
    Workspace& workspace = x.backend->workspace();
    int changes = 0;
    Registration watch = workspace.observe(WorkspaceEvent::windowManagerChanged, [&] { ++changes; });
    EXPECT_EQ(workspace.windowManagerName(), "Openbox");
    auto& c = x.server.connection();
    const auto checkWindow = [&] {
        xcb_window_t check = XCB_WINDOW_NONE;
        xcb_ewmh_get_supporting_wm_check_reply(
            &c.ewmh(), xcb_ewmh_get_supporting_wm_check(&c.ewmh(), c.root()), &check, nullptr);
        return check;
    };
    const xcb_window_t first = checkWindow();

    const pid_t replacement = x.server.spawn({"openbox", "--replace", "--sm-disable"});
    ASSERT_TRUE(
        x.waitUntil([&] { return changes >= 1 && checkWindow() != first && workspace.windowManagerName(); }));
    EXPECT_EQ(workspace.windowManagerName(), "Openbox");

    const int replaced = changes;
    x.server.stop(replacement);
    ASSERT_TRUE(x.waitUntil([&] { return changes > replaced && !workspace.windowManagerName(); }));

    const int quit = changes;
    x.server.startWindowManager();
    ASSERT_TRUE(x.waitUntil([&] { return changes > quit && workspace.windowManagerName() == "Openbox"; }));
}

TEST(X11WindowManager, WindowsOfAnotherDesktopAreNotListedButStickyOnesAre) {
    X11Harness x{{.windowManager = true}};
    pid_t here = x.startTestClient({"--title", "here"});
    pid_t away = x.startTestClient({"--title", "away"});
    pid_t everywhere = x.startTestClient({"--title", "everywhere"});
    auto& c = x.server.connection();
    auto send = [&](xcb_window_t w, std::uint32_t desktop) {
        xcb_ewmh_request_change_wm_desktop(&c.ewmh(), 0, w, desktop, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    };
    send(static_cast<xcb_window_t>(x.windowsOf(away).at(0).token), 1);
    send(static_cast<xcb_window_t>(x.windowsOf(everywhere).at(0).token), 0xffffffff);
    c.sync();
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(away).empty(); }));
    EXPECT_EQ(x.windowsOf(here).size(), 1u);
    EXPECT_EQ(x.windowsOf(everywhere).size(), 1u);

    int switches = 0;
    Registration watch =
        x.backend->workspace().observe(WorkspaceEvent::activeSpaceChanged, [&] { ++switches; });
    xcb_ewmh_request_change_current_desktop(&c.ewmh(), 0, 1, XCB_CURRENT_TIME);
    c.sync();
    ASSERT_TRUE(x.waitUntil([&] { return switches == 1; }));
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(here).empty() && x.windowsOf(away).size() == 1; }));
    EXPECT_EQ(x.windowsOf(everywhere).size(), 1u);
}

} // namespace
} // namespace brivola
