#include "Platform/ParkMarks.h"
#include "Platform/X11/X11Backend.h"
#include "Platform/X11/X11Elements.h"
#include "X11Harness.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

// A mark another copy holds is left to it; once that copy's connection has ended, however it ended, the
// mark is an orphan with the frame it was given, and taking it away leaves nothing behind.
TEST(X11ParkMarks, AMarkIsOrphanedOnlyWhenTheCopyThatSetItIsGone) {
    X11Harness x({});
    const WindowRef window = x.windowsOf(x.startTestClient({"--geometry", "300x200+40+50"})).at(0);
    const WindowRef never = x.windowsOf(x.startTestClient({"--geometry", "300x200+400+50"})).at(0);
    std::unique_ptr<X11Backend> other = X11Backend::open(x.loop, x.server.display());
    ASSERT_NE(other, nullptr);
    const ParkMark mark{{40, 50, 300, 200}, true};

    ASSERT_TRUE(other->parkMarks().setParkMark(window, mark));
    EXPECT_TRUE(x.backend->parkMarks().orphanedParkMarks().empty()) << "its copy still runs";
    EXPECT_TRUE(other->parkMarks().orphanedParkMarks().empty()) << "its own";

    other.reset();
    x.server.connection().sync();
    EXPECT_EQ(x.backend->parkMarks().orphanedParkMarks(), (std::vector<MarkedWindow>{{window, mark}}));

    x.backend->parkMarks().clearParkMark(window);
    EXPECT_TRUE(x.backend->parkMarks().orphanedParkMarks().empty());
    // Clearing a window that was never marked, or is gone, is no error.
    x.backend->parkMarks().clearParkMark(never);
    EXPECT_FALSE(x.backend->parkMarks().setParkMark(X11Elements::window(0x7ffffff), mark));
}

} // namespace
} // namespace brivola
