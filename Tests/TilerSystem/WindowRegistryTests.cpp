/*
 * Checks how window ids are handed out, kept and dropped, and how the list of recently focused
 * windows is ordered and capped. Tokens stand in for real elements, so the registry runs without a
 * desktop.
 */
#include "TilerSystem/Controller/WindowRegistry.h"

#include <gtest/gtest.h>
#include <vector>

namespace brivola {
namespace {

// Returns the id for a token. A token already known gets its existing id back, so calling this
// twice is harmless.
WindowId known(WindowRegistry& registry, std::uint64_t token) {
    return registry
        .identify(ElementKey{WindowRef{token}}, WindowEntry{AXWindow{WindowRef{token}}, 1, "app"},
                  Duration{0})
        .id;
}

TEST(WindowRegistry, RecencyPutsTheLatestFocusFirstOnceAndKeepsTheLatest200) {
    WindowRegistry registry;
    std::vector<WindowId> ids;
    for (std::uint64_t token = 1; token <= 205; ++token) {
        ids.push_back(known(registry, token));
    }
    // The first window is focused three times, twice in a row, and must still be listed only once.
    for (const WindowId id : {ids[0], ids[1], ids[0], ids[0]}) {
        registry.noteFocused(id);
    }
    EXPECT_EQ(registry.recency(), (std::vector<WindowId>{ids[0], ids[1]}));

    registry.forget(ids[0]);
    EXPECT_EQ(registry.recency(), (std::vector<WindowId>{ids[1]}));

    for (const WindowId id : ids) {
        registry.noteFocused(id);
    }
    ASSERT_EQ(registry.recency().size(), 200U);
    EXPECT_EQ(registry.recency().front(), ids.back());
    // After all 205 are focused in turn, the last 200 are ids[5] to ids[204], so the five oldest
    // have dropped off the end.
    EXPECT_EQ(registry.recency().back(), ids[5]);
}

TEST(WindowRegistry, AForgottenElementComesBackUnderANewIdAndLeavesOldestFirst) {
    WindowRegistry registry;
    // The tokens are registered as 30, 10, 20, so the oldest-first order expected below differs
    // from the order of the tokens.
    const WindowId first = known(registry, 30);
    const WindowId second = known(registry, 10);
    const WindowId third = known(registry, 20);
    EXPECT_EQ(known(registry, 10), second);
    EXPECT_EQ(registry.leaving({second}), (std::vector<WindowId>{first, third}));

    registry.forget(first);
    EXPECT_FALSE(registry.idOf(ElementKey{WindowRef{30}}));
    // A greater id than the latest one shows that the number freed by forget is not handed out
    // again.
    EXPECT_GT(known(registry, 30), third);
    EXPECT_EQ(registry.entries().size(), registry.ids().size());
}

} // namespace
} // namespace brivola
