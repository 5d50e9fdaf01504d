#include "ControllerFixture.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class ControllerLifecycleTest : public ControllerTest {};

TEST_F(ControllerLifecycleTest, NothingRunsBeforeStartAndTheFirstPassFollowsStart) {
    enableStatusFile();
    addScreen();
    openWindow(launch("com.example.notes", "Notes"));
    make();
    advance(10);
    EXPECT_EQ(stateChanges(), 0);
    EXPECT_FALSE(std::filesystem::exists(statusFile()));
    EXPECT_EQ(desk().hotKeyCount(), 0u);

    start();
    EXPECT_GT(desk().hotKeyCount(), 0u);
    advance(0.149);
    EXPECT_EQ(stateChanges(), 0);
    advance(0.001);
    EXPECT_EQ(stateChanges(), 1);
    EXPECT_TRUE(std::filesystem::exists(statusFile()));
}

} // namespace
} // namespace brivola
