/*
 * Checks the order, grouping and selection of a window switcher model. Construction ranks windows
 * by recency, groups them by screen for display and selects the window one recency step from the
 * current one. Afterwards `advance` moves through the displayed order instead, so the two kinds of
 * step can lead to different windows. `selection` is an index into `items`, not a window id.
 */
#include "TilerCore/SwitcherModel.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using Ids = std::vector<WindowId>;
using Keys = std::vector<std::string>;

// The title is built from the id, so items with different ids never compare equal.
SwitcherItem item(WindowId window, std::string screen) {
    return {window, std::move(screen), "App", "Window " + std::to_string(window), false};
}

Ids windowsOf(const SwitcherModel& model) {
    Ids ids;
    for (const auto& i : model.items)
        ids.push_back(i.window);
    return ids;
}

TEST(SwitcherModel, OrdersByScreenThenRecencyAndSelectsOneRecencyStepAway) {
    // Has the top bit set. Compared as a signed number it would be negative and sort behind 3; the
    // expected order {1, huge, 3} needs an unsigned comparison.
    constexpr WindowId huge = 0x8000'0000'0000'0005;
    struct Case {
        const char* name;
        std::vector<SwitcherItem> windows;
        // Most recent first. It may leave windows out: with {2, 1} and windows 1 to 3, the ranking
        // is 2, 1, 3.
        Ids recency;
        Keys screenOrder;
        std::optional<WindowId> current;
        bool backwards;
        Ids items;
        // Index in the displayed order of the window reached by recency. With ranking 1, 2, 3
        // shown as {1, 3, 2}, a forward step from 1 reaches window 2, at index 2.
        std::int64_t selection;
    };
    const auto abc = std::vector{item(1, "L"), item(2, "R"), item(3, "L")};
    const std::vector<Case> cases = {
        {"forward from the most recent", abc, {2, 1}, {"L", "R"}, 2, false, {1, 3, 2}, 0},
        {"backward from the most recent wraps to the last", abc, {2, 1}, {"L", "R"}, 2, true, {1, 3, 2}, 1},
        {"the step follows recency, not the shown order", abc, {1, 2, 3}, {"L", "R"}, 1, false, {1, 3, 2}, 2},
        {"one screen",
         {item(1, "L"), item(2, "L"), item(3, "L"), item(4, "L")},
         {1, 2, 3, 4},
         {"L"},
         1,
         false,
         {1, 2, 3, 4},
         1},
        {"no current window steps from the head",
         abc,
         {3, 1, 2},
         {"L", "R"},
         std::nullopt,
         false,
         {3, 1, 2},
         1},
        {"an unknown current window steps from the head", abc, {3, 1, 2}, {"L", "R"}, 42, true, {3, 1, 2}, 2},
        {"windows out of the history follow it, newest first",
         {item(3, "L"), item(huge, "L"), item(1, "L")},
         {1},
         {"L"},
         1,
         false,
         {1, huge, 3},
         1},
        {"unlisted screens come last, mixed in rank order",
         {item(1, "X"), item(2, "L"), item(3, "Y"), item(4, "X")},
         {1, 3, 2, 4},
         {"L"},
         2,
         false,
         {2, 1, 3, 4},
         3},
        {"a single window is selected both ways", {item(5, "L")}, {}, {}, 5, true, {5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SwitcherModel model(c.windows, c.recency, c.screenOrder, c.current, c.backwards);
        EXPECT_EQ(windowsOf(model), c.items);
        EXPECT_EQ(model.selection, c.selection);
    }
}

TEST(SwitcherModel, GroupsItemsByScreenForTheView) {
    const auto a = item(1, "L"), b = item(2, "R"), c = item(3, "L");
    const SwitcherModel model({a, b, c}, {2, 1}, {"L", "R"}, 2, false);
    EXPECT_EQ(model.screens(), (Keys{"L", "R"}));
    // Entries carry the index within the whole list, not within the screen, so the view can
    // compare them with `selection`.
    EXPECT_EQ(model.itemsOn("L"), (std::vector<SwitcherModel::Entry>{{0, a}, {1, c}}));
    EXPECT_EQ(model.itemsOn("R"), (std::vector<SwitcherModel::Entry>{{2, b}}));
    EXPECT_TRUE(model.itemsOn("nowhere").empty());
    EXPECT_EQ(model.selected(), a);
}

TEST(SwitcherModel, AdvanceWrapsThroughTheShownOrder) {
    SwitcherModel model({item(1, "L"), item(2, "R"), item(3, "L")}, {2, 1}, {"L", "R"}, 2, false);
    // Here true means forward, the opposite sense of the constructor's last argument. Stepping
    // back from index 0 wraps to 2.
    model.advance(false);
    EXPECT_EQ(model.selection, 2);
    model.advance(true);
    EXPECT_EQ(model.selection, 0);
    model.advance(true);
    EXPECT_EQ(model.selected()->window, 3);

    // An index out of range selects nothing, yet the next step brings it back in range: (7 + 1)
    // mod 3 = 2.
    model.selection = 7;
    EXPECT_EQ(model.selected(), std::nullopt);
    model.advance(true);
    EXPECT_EQ(model.selection, 2);

    SwitcherModel single({item(5, "L")}, {5}, {"L"}, 5, false);
    single.advance(true);
    single.advance(false);
    EXPECT_EQ(single.selection, 0);
}

TEST(SwitcherModel, NoWindowsGiveAnEmptyModel) {
    SwitcherModel model({}, {1, 2}, {"L"}, 1, false);
    EXPECT_TRUE(model.items.empty());
    EXPECT_EQ(model.selection, 0);
    EXPECT_EQ(model.selected(), std::nullopt);
    // Wrapping must not divide by the item count here, as it is zero.
    model.advance(true);
    EXPECT_EQ(model.selection, 0);
    EXPECT_TRUE(model.screens().empty());
}

} // namespace
} // namespace brivola
