#include "Platform/X11/X11Desktop.h"
#include "X11Harness.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace brivola {
namespace {

class X11Stacking : public testing::TestWithParam<bool> {
protected:
    X11Harness x{{.windowManager = GetParam()}};
    WindowAccess& access = x.backend->windowAccess();

    // Whether the server's focus is on the window now, as the manager has it.
    bool hasFocus(const WindowRef& window) {
        return x.backend->desktop().activeWindow() == static_cast<xcb_window_t>(window.token);
    }

    // The pids of the application windows on screen, front to back.
    std::vector<std::int32_t> frontToBack() {
        std::vector<std::int32_t> pids;
        auto entries = x.backend->windowList().onScreenWindows();
        for (const auto& entry : entries.value()) {
            if (entry.layer == 0.0 && entry.ownerPid) {
                pids.push_back(*entry.ownerPid);
            }
        }
        return pids;
    }

    // A window of the test's own process, as the program's own panels and settings are.
    WindowRef mapOwnWindow(std::int16_t x0, std::int16_t y0) {
        auto& c = x.server.connection();
        const xcb_window_t own = xcb_generate_id(c.xcb());
        xcb_create_window(c.xcb(), XCB_COPY_FROM_PARENT, own, c.root(), x0, y0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen().root_visual, 0, nullptr);
        const std::uint32_t self = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, own, c.ewmh()._NET_WM_PID, XCB_ATOM_CARDINAL, 32,
                            1, &self);
        xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 16,
                            "Brivola\0Brivola\0");
        xcb_map_window(c.xcb(), own);
        EXPECT_TRUE(c.sync());
        EXPECT_TRUE(x.waitUntil([&] { return x.windowsOf(::getpid()).size() == 1; }));
        return x.windowsOf(::getpid()).at(0);
    }
};

TEST_P(X11Stacking, RaiseAndFocusReorderTheOnScreenList) {
    pid_t first =
        x.startTestClient({"--title", "first", "--geometry", "400x300+100+100", "--opacity", "0.5"});
    pid_t second = x.start({"xlogo", "-geometry", "300x300+200+150"});
    ASSERT_TRUE(x.waitUntil([&] { return frontToBack() == std::vector<std::int32_t>{second, first}; }));

    WindowRef back = x.windowsOf(first).at(0);
    ASSERT_TRUE(access.raise(back));
    EXPECT_EQ(frontToBack(), (std::vector<std::int32_t>{first, second}));

    // The entry of a window is its frame on screen, numbered with the frame's id.
    auto entries = x.backend->windowList().onScreenWindows().value();
    std::erase_if(entries,
                  [&](const WindowListEntry& e) { return e.ownerPid != first && e.ownerPid != second; });
    ASSERT_FALSE(entries.empty());
    const WindowListEntry& front = entries.front();
    EXPECT_EQ(front.ownerPid, first);
    EXPECT_NEAR(front.alpha.value_or(1), 0.5, 0.01);
    EXPECT_TRUE(front.windowNumber.has_value());
    ASSERT_TRUE(front.bounds.has_value());
    EXPECT_EQ(*front.bounds, x.frameOf(back));

    WindowRef logo = x.windowsOf(second).at(0);
    ASSERT_TRUE(access.focus(logo));
    EXPECT_EQ(frontToBack(), (std::vector<std::int32_t>{second, first}));
    EXPECT_TRUE(hasFocus(logo));
    auto frontmost = x.backend->workspace().frontmostApp();
    ASSERT_TRUE(frontmost.has_value());
    EXPECT_EQ(frontmost->pid, second);
    EXPECT_EQ(access.focusedWindowOf(second), logo);

    EXPECT_TRUE(x.backend->workspace().activate(first));
    EXPECT_EQ(x.backend->workspace().frontmostApp()->pid, first);
}

// The active window is kept between readings: a focus change another program makes (a pager's request to
// the manager, or a plain focus change without one) must show in the next reading all the same. The
// manager sets the focus before it names the new active window, so a reading may fall between the two:
// several rounds give that a chance to happen.
TEST_P(X11Stacking, TheFrontmostAppFollowsFocusChangesOfOtherPrograms) {
    pid_t first = x.start({"xlogo", "-geometry", "300x300+100+100"});
    pid_t second = x.start({"xlogo", "-geometry", "300x300+200+150"});
    auto& c = x.server.connection();
    const auto focus = [&](pid_t pid) {
        const xcb_window_t window = x.backend->desktop().listedWindows(pid).at(0);
        if (GetParam()) {
            xcb_ewmh_request_change_active_window(&c.ewmh(), 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                                  XCB_CURRENT_TIME, XCB_WINDOW_NONE);
        } else {
            xcb_set_input_focus(c.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        }
        EXPECT_TRUE(c.sync());
    };
    for (int round = 0; round < 8; ++round) {
        for (pid_t pid : {first, second}) {
            focus(pid);
            ASSERT_TRUE(x.waitUntil([&] {
                auto frontmost = x.backend->workspace().frontmostApp();
                return frontmost && frontmost->pid == pid;
            })) << "round "
                << round << ", pid " << pid;
        }
    }
}

// Without a manager a window that takes the focus as it maps, before the desktop knows it, sends the desktop
// no focus event: the focus must still be read once the window is listed.
TEST_P(X11Stacking, AWindowFocusedAsItMapsIsActiveOnceListed) {
    if (GetParam()) {
        GTEST_SKIP() << "the manager maps and focuses windows itself";
    }
    const pid_t logo = x.start({"xlogo", "-geometry", "300x300+100+100"});
    ASSERT_FALSE(x.backend->workspace().frontmostApp().has_value());
    // A second window of the same app, as a toolkit maps one and focuses it.
    auto& c = x.server.connection();
    const xcb_window_t window = xcb_generate_id(c.xcb());
    xcb_create_window(c.xcb(), XCB_COPY_FROM_PARENT, window, c.root(), 500, 100, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen().root_visual, 0, nullptr);
    const auto pid = static_cast<std::uint32_t>(logo);
    xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, window, c.ewmh()._NET_WM_PID, XCB_ATOM_CARDINAL, 32,
                        1, &pid);
    xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 12,
                        "xlogo\0XLogo\0");
    xcb_map_window(c.xcb(), window);
    xcb_set_input_focus(c.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    ASSERT_TRUE(c.sync());
    EXPECT_TRUE(x.waitUntil([&] {
        auto frontmost = x.backend->workspace().frontmostApp();
        return frontmost && frontmost->pid == logo;
    }));
}

// The list is kept between readings: every change to a window must still show in the next one, opacity
// included, here on a window of no application (the fixture's own, bypassing any manager).
TEST_P(X11Stacking, TheListFollowsChangesToAWindowOfNoApplication) {
    auto& c = x.server.connection();
    const xcb_window_t window = xcb_generate_id(c.xcb());
    const std::uint32_t bypass = 1;
    xcb_create_window(c.xcb(), XCB_COPY_FROM_PARENT, window, c.root(), 10, 20, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, c.screen().root_visual, XCB_CW_OVERRIDE_REDIRECT,
                      &bypass);
    auto entry = [&]() -> std::optional<WindowListEntry> {
        const std::vector<WindowListEntry> list = x.backend->windowList().onScreenWindows().value();
        for (const WindowListEntry& e : list) {
            if (e.windowNumber == window) {
                return e;
            }
        }
        return std::nullopt;
    };
    auto opacity = [&](std::uint32_t value) {
        xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, window, c.atoms().netWmWindowOpacity,
                            XCB_ATOM_CARDINAL, 32, 1, &value);
    };
    struct Step {
        const char* change;
        std::function<void()> make;
        std::optional<PlatformRect> bounds; // none: not on the list
        double alpha;
    };
    const std::vector<Step> steps = {
        {"mapped", [&] { xcb_map_window(c.xcb(), window); }, PlatformRect{10, 20, 200, 100}, 1.0},
        {"translucent", [&] { opacity(0x40000000); }, PlatformRect{10, 20, 200, 100}, 0.25},
        {"moved and resized",
         [&] {
             const std::uint32_t frame[] = {300, 40, 250, 120};
             xcb_configure_window(c.xcb(), window,
                                  XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                      XCB_CONFIG_WINDOW_HEIGHT,
                                  frame);
         },
         PlatformRect{300, 40, 250, 120}, 0.25},
        {"opaque again", [&] { opacity(0xffffffff); }, PlatformRect{300, 40, 250, 120}, 1.0},
        {"unmapped", [&] { xcb_unmap_window(c.xcb(), window); }, std::nullopt, 1.0},
        {"mapped again", [&] { xcb_map_window(c.xcb(), window); }, PlatformRect{300, 40, 250, 120}, 1.0},
        {"destroyed", [&] { xcb_destroy_window(c.xcb(), window); }, std::nullopt, 1.0},
    };
    EXPECT_EQ(entry(), std::nullopt);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        ASSERT_TRUE(c.sync());
        EXPECT_TRUE(x.waitUntil([&] {
            const std::optional<WindowListEntry> e = entry();
            if (!step.bounds) {
                return !e.has_value();
            }
            return e && e->bounds == step.bounds && std::abs(e->alpha.value_or(-1) - step.alpha) < 0.01;
        }));
        // Asked again with nothing new, the answer stands.
        EXPECT_EQ(entry().has_value(), step.bounds.has_value());
    }
}

// A window manager focuses a window of this process when it is clicked (its menu panel, say): the
// window the user works in stays the one that had the focus before, for the panel's buttons to act on.
TEST_P(X11Stacking, AWindowOfThisProcessWithTheFocusLeavesTheFrontWindowAsItWas) {
    const pid_t logoPid = x.start({"xlogo", "-geometry", "300x300+100+100"});
    const WindowRef logo = x.windowsOf(logoPid).at(0);
    ASSERT_TRUE(access.focus(logo));

    const WindowRef panel = mapOwnWindow(500, 300);
    ASSERT_TRUE(access.focus(panel));
    ASSERT_TRUE(x.waitUntil([&] { return hasFocus(panel); }));

    const auto frontmost = x.backend->workspace().frontmostApp();
    ASSERT_TRUE(frontmost.has_value());
    EXPECT_EQ(frontmost->pid, logoPid);
    EXPECT_EQ(access.focusedWindowOf(logoPid), logo);

    // Once that window is gone there is nothing to fall back on.
    ::kill(logoPid, SIGTERM);
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(logoPid).empty(); }));
    const auto after = x.backend->workspace().frontmostApp();
    EXPECT_TRUE(!after.has_value() || after->pid != logoPid);
}

// While the user works in a window of this process, a layout's raise brings another program's window in
// front of the rest but leaves it behind that window, which would otherwise vanish under the tiles.
TEST_P(X11Stacking, ARaiseLeavesTheWindowOfThisProcessWithTheFocusInFront) {
    const pid_t first = x.start({"xlogo", "-geometry", "300x300+100+100"});
    const pid_t second = x.start({"xlogo", "-geometry", "300x300+150+150"});
    const WindowRef settings = mapOwnWindow(120, 120);
    ASSERT_TRUE(access.focus(settings));
    ASSERT_TRUE(x.waitUntil([&] { return hasFocus(settings); }));
    const std::int32_t self = ::getpid();
    ASSERT_TRUE(x.waitUntil([&] { return frontToBack() == std::vector<std::int32_t>{self, second, first}; }));

    ASSERT_TRUE(access.raise(x.windowsOf(first).at(0)));
    EXPECT_TRUE(x.waitUntil([&] {
        return frontToBack() == std::vector<std::int32_t>{self, first, second};
    })) << testing::PrintToString(frontToBack());

    // With another program's window in use, a raise goes to the very front as before.
    const WindowRef logo = x.windowsOf(second).at(0);
    ASSERT_TRUE(access.focus(logo));
    ASSERT_TRUE(access.raise(x.windowsOf(first).at(0)));
    EXPECT_TRUE(x.waitUntil([&] { return frontToBack().front() == first; }))
        << testing::PrintToString(frontToBack());
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Stacking, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
