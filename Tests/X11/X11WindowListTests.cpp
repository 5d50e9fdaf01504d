#include "Platform/AXNames.h"
#include "X11Harness.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class X11Stacking : public testing::TestWithParam<bool> {
protected:
    X11Harness x{{.windowManager = GetParam()}};
    Accessibility& ax = x.backend->accessibility();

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
};

TEST_P(X11Stacking, RaiseAndFocusReorderTheOnScreenList) {
    pid_t first =
        x.startTestClient({"--title", "first", "--geometry", "400x300+100+100", "--opacity", "0.5"});
    pid_t second = x.start({"xlogo", "-geometry", "300x300+200+150"});
    ASSERT_TRUE(x.waitUntil([&] { return frontToBack() == std::vector<std::int32_t>{second, first}; }));

    AXElement back = x.windowsOf(first).at(0);
    ASSERT_EQ(ax.performAction(back, axname::raise), AXStatus::success);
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

    AXElement logo = x.windowsOf(second).at(0);
    ASSERT_EQ(ax.setAttribute(logo, axname::main, true), AXStatus::success);
    ASSERT_EQ(ax.setAttribute(logo, axname::focused, true), AXStatus::success);
    EXPECT_EQ(frontToBack(), (std::vector<std::int32_t>{second, first}));
    auto focused = ax.copyAttribute(logo, axname::focused);
    EXPECT_EQ(focused.value, AXValue{true});
    auto frontmost = x.backend->workspace().frontmostApp();
    ASSERT_TRUE(frontmost.has_value());
    EXPECT_EQ(frontmost->pid, second);
    auto focusedWindow = ax.copyAttribute(ax.applicationElement(second), axname::focusedWindow);
    EXPECT_EQ(focusedWindow.value, AXValue{logo});

    EXPECT_TRUE(x.backend->workspace().activate(first));
    EXPECT_EQ(x.backend->workspace().frontmostApp()->pid, first);
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Stacking, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
