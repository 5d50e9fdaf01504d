#include "X11Harness.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

// xcompmgr takes the selection when it starts and leaves it with its connection, however it ends.
TEST(X11Compositing, FollowsACompositingManagerThatStartsAndStops) {
    X11Harness x{{.windowManager = true}};
    Compositing& compositing = x.backend->compositing();
    int changes = 0;
    Registration watch = compositing.observeChanges([&] { ++changes; });
    EXPECT_FALSE(compositing.isActive());

    const pid_t compositor = x.server.spawn({"xcompmgr"});
    ASSERT_TRUE(x.waitUntil([&] { return changes == 1; }));
    EXPECT_TRUE(compositing.isActive());

    x.server.stop(compositor);
    ASSERT_TRUE(x.waitUntil([&] { return changes == 2; }));
    EXPECT_FALSE(compositing.isActive());

    // A later backend reads the owner as it is.
    const pid_t again = x.server.spawn({"xcompmgr"});
    ASSERT_TRUE(x.waitUntil([&] { return changes == 3; }));
    PollRunLoop loop;
    auto second = X11Backend::open(loop, x.server.display());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->compositing().isActive());
    x.server.stop(again);
}

} // namespace
} // namespace brivola
