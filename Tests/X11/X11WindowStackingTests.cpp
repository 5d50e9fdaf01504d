#include "X11Harness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// With or without openbox; the own window bypasses the window manager, as the overlays do.
class X11OwnWindowStacking : public testing::TestWithParam<bool> {
protected:
    // A window of this program's interface, made on a connection of its own as the toolkit makes it.
    xcb_window_t makeOwnWindow(PlatformRect frame) {
        xcb_connection_t* c = ui->xcb();
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {ui->screen().black_pixel, 1u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, ui->root(), static_cast<std::int16_t>(frame.x),
                          static_cast<std::int16_t>(frame.y), static_cast<std::uint16_t>(frame.width),
                          static_cast<std::uint16_t>(frame.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          ui->screen().root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        ui->sync();
        return window;
    }

    // The root's children, bottom to top.
    std::vector<xcb_window_t> stack() {
        X11Connection& c = x.server.connection();
        auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), c.root()));
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    std::ptrdiff_t position(xcb_window_t window) {
        const std::vector<xcb_window_t> order = stack();
        return std::find(order.begin(), order.end(), window) - order.begin();
    }

    // The window-list number of the process's ordinary window.
    std::int64_t numberOf(pid_t pid) {
        const std::vector<WindowListEntry> list =
            x.backend->windowList().onScreenWindows().value_or(std::vector<WindowListEntry>{});
        for (const WindowListEntry& entry : list) {
            if (entry.ownerPid == pid && entry.layer == 0.0 && entry.windowNumber) {
                return *entry.windowNumber;
            }
        }
        ADD_FAILURE() << "no window of " << pid;
        return 0;
    }

    X11Harness x{{.windowManager = GetParam()}};
    std::unique_ptr<X11Connection> ui = X11Connection::open(x.server.display());
};

TEST_P(X11OwnWindowStacking, AnOwnWindowGoesDirectlyAboveAnotherProgramsWindowAndBelowItsCover) {
    const pid_t logo = x.start({"xlogo", "-geometry", "300x300+100+100"});
    const pid_t cover = x.start({"xlogo", "-geometry", "200x200+250+250"});
    const std::int64_t logoNumber = numberOf(logo);
    const std::int64_t coverNumber = numberOf(cover);
    const xcb_window_t veil = makeOwnWindow({100, 100, 300, 300});
    ASSERT_GT(position(veil), position(static_cast<xcb_window_t>(coverNumber))) << "made on top";

    ASSERT_TRUE(x.backend->stacking().orderAbove(veil, logoNumber));
    // The request was checked, so the server has carried it out.
    EXPECT_EQ(position(veil), position(static_cast<xcb_window_t>(logoNumber)) + 1);
    EXPECT_LT(position(veil), position(static_cast<xcb_window_t>(coverNumber)));

    // No such window, ours or theirs: refused.
    EXPECT_FALSE(x.backend->stacking().orderAbove(veil, -1));
    EXPECT_FALSE(x.backend->stacking().orderAbove(0, logoNumber));
    xcb_destroy_window(ui->xcb(), veil);
    ui->sync();
    EXPECT_FALSE(x.backend->stacking().orderAbove(veil, logoNumber));
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11OwnWindowStacking, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
