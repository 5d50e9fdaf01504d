/*
 * Checks that changes on the X server reach those who watch a process or the workspace. A watch's
 * callback appends window and event to one shared list, while the tests cause changes through a
 * second connection or the backend itself and poll until the expected pair is in the list. The
 * list keeps growing, so a test that awaits an event for the second time has to clear it first.
 * The suite runs once with a window manager and once without, since a manager takes over mapping,
 * moving and focus.
 */
#include "X11Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <xcb/xcb_icccm.h>

namespace brivola {
namespace {

// The parameter says whether a window manager runs. Watches are locals of the tests and so end
// before received, which their callbacks write to.
class X11Notifications : public testing::TestWithParam<bool> {
protected:
    X11Harness x{{.windowManager = GetParam()}};
    WindowAccess& access = x.backend->windowAccess();
    std::vector<std::pair<WindowRef, WindowEvent>> received;

    // The watch lasts as long as the returned object, so a test has to keep it even if it never
    // uses it again.
    std::unique_ptr<WindowWatch> watch(pid_t pid) {
        auto watch = access.watch(
            pid, [this](WindowRef window, WindowEvent event) { received.emplace_back(window, event); });
        EXPECT_NE(watch, nullptr);
        return watch;
    }

    // Searches all that has been received so far, in any order. An old event therefore satisfies
    // it as well as a new one.
    bool waitFor(WindowEvent event, const WindowRef& window) {
        return x.waitUntil([&] {
            return std::find(received.begin(), received.end(), std::pair{window, event}) != received.end();
        });
    }

    // Changes the window from outside its process, as another client would. The values must follow
    // the order of the mask bits: x, y, width, height. Under a manager this is a request that the
    // manager carries out.
    void configure(xcb_window_t window, std::uint16_t mask, std::vector<std::uint32_t> values) {
        auto& c = x.server.connection();
        xcb_configure_window(c.xcb(), window, mask, values.data());
        c.sync();
    }
};

TEST_P(X11Notifications, ReportsMapUnmapDestroyMoveAndResizeOfObservedProcessesOnly) {
    // Spawned without waiting for its window, unlike startTestClient, so that the watch can be in
    // place when the window appears and its creation is still news.
    pid_t watched =
        x.server.spawn({BRIVOLA_TEST_CLIENT, "--title", "watched", "--geometry", "300x200+50+50"});
    auto watching = watch(watched);
    ASSERT_NE(watching, nullptr);
    ASSERT_TRUE(x.waitUntil([&] { return !x.windowsOf(watched).empty(); }));
    WindowRef window = x.windowsOf(watched).front();
    ASSERT_TRUE(waitFor(WindowEvent::created, window));

    // Another process's windows are none of this watch's business.
    pid_t other = x.startTestClient({"--title", "other"});
    WindowRef otherWindow = x.windowsOf(other).front();
    access.setPosition(otherWindow, {500, 500});

    // The token is the X window id, which lets the test address the window in raw requests.
    const auto id = static_cast<xcb_window_t>(window.token);
    configure(id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {400, 300});
    EXPECT_TRUE(waitFor(WindowEvent::moved, window));
    configure(id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {500, 400});
    EXPECT_TRUE(waitFor(WindowEvent::resized, window));

    auto& c = x.server.connection();
    // The list already holds a created event for this window; left there, it would satisfy the
    // wait after the window is mapped again.
    received.clear();
    xcb_unmap_window(c.xcb(), id);
    if (GetParam()) {
        // A client withdraws its window with a synthetic unmap that the manager acts on.
        xcb_unmap_notify_event_t unmap{};
        // Sent to the root with both substructure bits, as ICCCM asks, so that the manager gets it
        // even if the real unmap went unnoticed.
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = c.root();
        unmap.window = id;
        xcb_send_event(c.xcb(), 0, c.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&unmap));
    }
    c.sync();
    // Unmapping counts as destroyed although the X window still exists; mapping it again is
    // reported as created under the same reference.
    EXPECT_TRUE(waitFor(WindowEvent::destroyed, window));
    xcb_map_window(c.xcb(), id);
    c.sync();
    EXPECT_TRUE(waitFor(WindowEvent::created, window));

    // Cleared once more, because the destroyed event from the unmapping would otherwise pass for
    // the one caused by the process ending.
    received.clear();
    x.server.stop(watched);
    EXPECT_TRUE(waitFor(WindowEvent::destroyed, window));
    for (const auto& [element, event] : received) {
        EXPECT_NE(element, otherWindow) << static_cast<int>(event);
    }
}

// A running client's new window is told of once, whether ahead of its reads or after them; its menu (an
// override-redirect window) is no news at all.
TEST_P(X11Notifications, ANewWindowIsToldOnceAndAMenuNotAtAll) {
    const pid_t pid = x.startTestClient({"--title", "opener"});
    auto watching = watch(pid);
    const WindowRef first = x.windowsOf(pid).front();
    auto& c = x.server.connection();
    // Asks the test client to open a menu (1) or an ordinary window (0). With an empty event mask
    // the server delivers the message to the client that created the target window.
    const auto open = [&](bool menu) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.window = static_cast<xcb_window_t>(first.token);
        message.type = c.intern("BRIVOLA_TEST_OPEN");
        message.format = 32;
        message.data.data32[0] = menu ? 1 : 0;
        xcb_send_event(c.xcb(), 0, message.window, 0, reinterpret_cast<const char*>(&message));
        c.sync();
    };
    // The menu is asked for first, so by the time the second window is listed the client has
    // already had the order for the menu, and a count of 2 leaves no room for it.
    open(true);
    open(false);
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).size() == 2; }));
    const std::vector<WindowRef> both = x.windowsOf(pid);
    // Picks the window that is not the first, whichever way round the list comes.
    const WindowRef added = both.front() == first ? both.back() : both.front();
    ASSERT_TRUE(waitFor(WindowEvent::created, added));
    // Its move is told after whatever its listing would tell.
    configure(static_cast<xcb_window_t>(added.token), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {420, 260});
    ASSERT_TRUE(waitFor(WindowEvent::moved, added));
    EXPECT_EQ(std::count(received.begin(), received.end(), std::pair{added, WindowEvent::created}), 1);
    for (const auto& [window, event] : received) {
        // An empty reference is allowed because focus events name no window.
        EXPECT_TRUE(window == added || window == first || window == WindowRef{}) << window.token;
    }
}

// Both watches hear of the same change at once: once the one that lives has, the ended one would have.
TEST_P(X11Notifications, AnEndedWatchHearsNothingMore) {
    const pid_t pid = x.startTestClient({"--title", "watched twice"});
    const WindowRef window = x.windowsOf(pid).front();
    // The ended watch gets a list of its own, declared ahead of it since the callback holds it by
    // reference.
    std::vector<WindowEvent> heard;
    auto ended = access.watch(pid, [&](WindowRef, WindowEvent event) { heard.push_back(event); });
    ASSERT_NE(ended, nullptr);
    auto living = watch(pid);
    // Ends the watch before the move is requested, so nothing that follows may reach heard.
    ended.reset();
    configure(static_cast<xcb_window_t>(window.token), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {300, 200});
    ASSERT_TRUE(waitFor(WindowEvent::moved, window));
    EXPECT_TRUE(heard.empty());
}

TEST_P(X11Notifications, ReportsAFocusChangeToTheProcessThatGotTheFocus) {
    pid_t first = x.startTestClient({"--title", "first"});
    pid_t second = x.startTestClient({"--title", "second", "--geometry", "300x200+500+300"});
    auto watching = watch(first);
    WindowRef firstWindow = x.windowsOf(first).front();
    WindowRef secondWindow = x.windowsOf(second).front();
    ASSERT_TRUE(access.focus(secondWindow));
    // The manager takes a moment to hand the focus over; both requests within that moment leave the first
    // window focused throughout, with no change to report.
    ASSERT_TRUE(x.waitUntil([&] { return access.focusedWindowOf(second) == secondWindow; }));
    // Drops focus events from the setup, as one of those would satisfy the wait below without any
    // new change.
    received.clear();
    ASSERT_TRUE(access.focus(firstWindow));
    // The process's focus changed; the event names no window.
    EXPECT_TRUE(waitFor(WindowEvent::focusChanged, WindowRef{}));
    // The event says merely that something changed, so the window has to be asked for.
    EXPECT_EQ(access.focusedWindowOf(first), firstWindow);
}

TEST_P(X11Notifications, ReportsAppsLaunchedAndTerminated) {
    int launched = 0, terminated = 0;
    // The registrations are declared after the counters and go first, so no callback can outlive
    // the number it counts in.
    Registration a = x.backend->workspace().observe(WorkspaceEvent::appLaunched, [&] { ++launched; });
    Registration b = x.backend->workspace().observe(WorkspaceEvent::appTerminated, [&] { ++terminated; });
    pid_t pid = x.start({"xlogo"});
    // An exact count: a launch reported twice before the poll sees it would never match.
    EXPECT_TRUE(x.waitUntil([&] { return launched == 1; }));
    x.server.stop(pid);
    EXPECT_TRUE(x.waitUntil([&] { return terminated == 1; }));
    auto apps = x.backend->workspace().runningApps();
    // By the time the end is reported, the process must also be gone from the list of running
    // apps.
    EXPECT_TRUE(
        std::none_of(apps.begin(), apps.end(), [&](const RunningApp& app) { return app.pid == pid; }));
}

TEST_P(X11Notifications, ReportsMinimiseUnderAWindowManager) {
    if (!GetParam()) {
        GTEST_SKIP() << "only a window manager keeps minimised windows";
    }
    pid_t pid = x.startTestClient({"--title", "shy"});
    auto watching = watch(pid);
    WindowRef window = x.windowsOf(pid).front();
    ASSERT_TRUE(access.setMinimized(window, true));
    EXPECT_TRUE(waitFor(WindowEvent::minimized, window));
    EXPECT_TRUE(access.facts(window).value().isMinimized);
    // A minimised window stays listed, so the tiler can tell it from a closed one, but is no window to
    // focus.
    EXPECT_EQ(x.windowsOf(pid).size(), 1u);
    // Polled, because the focus may leave the window a little after the minimised state is set.
    EXPECT_TRUE(x.waitUntil([&] { return !access.focusedWindowOf(pid).has_value(); }));
    ASSERT_TRUE(access.setMinimized(window, false));
    EXPECT_TRUE(waitFor(WindowEvent::restored, window));
}

// testing::Bool() supplies false and true. The lambda turns them into test name suffixes, for
// which GoogleTest accepts letters, digits and underscores, so the names have no spaces.
INSTANTIATE_TEST_SUITE_P(Desktop, X11Notifications, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
