/*
 * Checks that a Registration runs its cancel function once, even after being moved or replaced,
 * and that WindowRef values compare and hash by token.
 */
#include "Platform/Platform.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace brivola {
namespace {

TEST(Registration, CancelsOnceWhenDroppedOrReplaced) {
    int cancelled = 0;
    {
        Registration first([&] { ++cancelled; });
        Registration moved = std::move(first);
        EXPECT_FALSE(first.isHeld());
        EXPECT_TRUE(moved.isHeld());
        moved = Registration([&] { cancelled += 10; }); // replacing cancels the old one
        EXPECT_EQ(cancelled, 1);
        // The second function adds 10, so 1 + 10 = 11; the repeated cancel and the end of the
        // scope add nothing.
        moved.cancel();
        moved.cancel();
        EXPECT_EQ(cancelled, 11);
    }
    EXPECT_EQ(cancelled, 11);
}

TEST(WindowRef, EqualAndHashedByToken) {
    std::unordered_set<WindowRef> seen{WindowRef{7}, WindowRef{7}, WindowRef{8}};
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(WindowRef{}.isNull());
}

} // namespace
} // namespace brivola
