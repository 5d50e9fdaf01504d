#include "Platform/AXNames.h"
#include "X11Harness.h"

#include <gtest/gtest.h>
#include <set>
#include <xcb/xcb_icccm.h>

namespace brivola {
namespace {

class X11Notifications : public testing::TestWithParam<bool> {
protected:
    X11Harness x{{.windowManager = GetParam()}};
    Accessibility& ax = x.backend->accessibility();
    std::vector<std::pair<WindowRef, std::string>> received;

    std::unique_ptr<AXObserver> observe(pid_t pid) {
        auto observer = ax.createObserver(pid, [this](const WindowRef& element, const std::string& name) {
            received.emplace_back(element, name);
        });
        for (std::string_view name : {axname::windowCreated, axname::focusedWindowChanged,
                                      axname::windowMiniaturized, axname::windowDeminiaturized,
                                      axname::elementDestroyed, axname::windowMoved, axname::windowResized}) {
            EXPECT_EQ(observer->add(ax.applicationElement(pid), name), AXStatus::success);
        }
        observer->start();
        return observer;
    }

    bool waitFor(std::string_view name, const WindowRef& element) {
        return x.waitUntil([&] {
            for (const auto& [e, n] : received) {
                if (n == name && e == element) {
                    return true;
                }
            }
            return false;
        });
    }

    void configure(xcb_window_t window, std::uint16_t mask, std::vector<std::uint32_t> values) {
        auto& c = x.server.connection();
        xcb_configure_window(c.xcb(), window, mask, values.data());
        c.sync();
    }
};

TEST_P(X11Notifications, ReportsMapUnmapDestroyMoveAndResizeOfObservedProcessesOnly) {
    pid_t watched =
        x.server.spawn({BRIVOLA_TEST_CLIENT, "--title", "watched", "--geometry", "300x200+50+50"});
    auto observer = observe(watched);
    ASSERT_NE(observer, nullptr);
    std::set<std::string> names;
    ASSERT_TRUE(x.waitUntil([&] { return !x.windowsOf(watched).empty(); }));
    WindowRef window = x.windowsOf(watched).front();
    ASSERT_TRUE(waitFor(axname::windowCreated, window));

    // Another process's windows are none of this observer's business.
    pid_t other = x.startTestClient({"--title", "other"});
    WindowRef otherWindow = x.windowsOf(other).front();
    ax.setAttribute(otherWindow, axname::position, PlatformPoint{500, 500});

    const auto id = static_cast<xcb_window_t>(window.token);
    configure(id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {400, 300});
    EXPECT_TRUE(waitFor(axname::windowMoved, window));
    configure(id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {500, 400});
    EXPECT_TRUE(waitFor(axname::windowResized, window));

    auto& c = x.server.connection();
    received.clear();
    xcb_unmap_window(c.xcb(), id);
    if (GetParam()) {
        // A client withdraws its window with a synthetic unmap that the manager acts on.
        xcb_unmap_notify_event_t unmap{};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = c.root();
        unmap.window = id;
        xcb_send_event(c.xcb(), 0, c.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&unmap));
    }
    c.sync();
    EXPECT_TRUE(waitFor(axname::elementDestroyed, window));
    xcb_map_window(c.xcb(), id);
    c.sync();
    EXPECT_TRUE(waitFor(axname::windowCreated, window));

    received.clear();
    x.server.stop(watched);
    EXPECT_TRUE(waitFor(axname::elementDestroyed, window));
    for (const auto& [element, name] : received) {
        EXPECT_NE(element, otherWindow) << name;
    }
}

TEST_P(X11Notifications, ReportsAFocusChangeToTheProcessThatGotTheFocus) {
    pid_t first = x.startTestClient({"--title", "first"});
    pid_t second = x.startTestClient({"--title", "second", "--geometry", "300x200+500+300"});
    auto observer = observe(first);
    WindowRef firstWindow = x.windowsOf(first).front();
    WindowRef secondWindow = x.windowsOf(second).front();
    ASSERT_EQ(ax.setAttribute(secondWindow, axname::focused, true), AXStatus::success);
    // The manager takes a moment to hand the focus over; both requests within that moment leave the first
    // window focused throughout, with no change to report.
    ASSERT_TRUE(
        x.waitUntil([&] { return ax.copyAttribute(secondWindow, axname::focused).value == AXValue{true}; }));
    received.clear();
    ASSERT_EQ(ax.setAttribute(firstWindow, axname::focused, true), AXStatus::success);
    EXPECT_TRUE(x.waitUntil([&] {
        return std::any_of(received.begin(), received.end(),
                           [](const auto& entry) { return entry.second == axname::focusedWindowChanged; });
    }));
}

TEST_P(X11Notifications, ReportsAppsLaunchedAndTerminated) {
    int launched = 0, terminated = 0;
    Registration a = x.backend->workspace().observe(WorkspaceEvent::appLaunched, [&] { ++launched; });
    Registration b = x.backend->workspace().observe(WorkspaceEvent::appTerminated, [&] { ++terminated; });
    pid_t pid = x.start({"xlogo"});
    EXPECT_TRUE(x.waitUntil([&] { return launched == 1; }));
    x.server.stop(pid);
    EXPECT_TRUE(x.waitUntil([&] { return terminated == 1; }));
    auto apps = x.backend->workspace().runningApps();
    EXPECT_TRUE(
        std::none_of(apps.begin(), apps.end(), [&](const RunningApp& app) { return app.pid == pid; }));
}

TEST_P(X11Notifications, ReportsMinimiseUnderAWindowManager) {
    if (!GetParam()) {
        GTEST_SKIP() << "only a window manager keeps minimised windows";
    }
    pid_t pid = x.startTestClient({"--title", "shy"});
    auto observer = observe(pid);
    WindowRef window = x.windowsOf(pid).front();
    ASSERT_EQ(ax.setAttribute(window, axname::minimized, true), AXStatus::success);
    EXPECT_TRUE(waitFor(axname::windowMiniaturized, window));
    EXPECT_EQ(ax.copyAttribute(window, axname::minimized).value, AXValue{true});
    // A minimised window stays listed, so the tiler can tell it from a closed one.
    EXPECT_EQ(x.windowsOf(pid).size(), 1u);
    ASSERT_EQ(ax.setAttribute(window, axname::minimized, false), AXStatus::success);
    EXPECT_TRUE(waitFor(axname::windowDeminiaturized, window));
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Notifications, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
