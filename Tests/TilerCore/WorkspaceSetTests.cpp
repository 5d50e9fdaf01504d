/*
 * Checks the bookkeeping of WorkspaceSet: a short ordered list of named workspaces, the windows in
 * each, and the index of the one being shown. Opening a window files it under the shown workspace,
 * so the fixture has to switch before it adds. Switching and sending answer with a Switch, whose
 * first list holds the windows to hide and whose second holds those to show. Bad indices and
 * unknown windows leave the set unchanged.
 */
#include "TilerCore/WorkspaceSet.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using Ids = std::vector<WindowId>;
using Workspaces = std::vector<WorkspaceSet::Workspace>;

// A [1, 2], B [3], C [4], with `current` shown.
WorkspaceSet threeWorkspaces(std::int64_t current) {
    WorkspaceSet set("A");
    set.add("B");
    set.add("C");
    const std::vector<Ids> members = {{1, 2}, {3}, {4}};
    for (std::int64_t i = 0; i < 3; ++i) {
        // windowOpened has no target argument and uses the current workspace, so this switch must
        // come first. Adding a workspace does not select it.
        set.switchTo(i);
        for (auto w : members[static_cast<std::size_t>(i)])
            set.windowOpened(w);
    }
    set.switchTo(current);
    return set;
}

std::vector<std::string> names(const WorkspaceSet& set) {
    std::vector<std::string> result;
    for (const auto& w : set.workspaces())
        result.push_back(w.name);
    return result;
}

// A blank name becomes "Workspace" plus the new position counted from 1, so index 1 yields
// "Workspace 2". The ideographic space U+3000 counts as blank too. The name given to the
// constructor is kept untrimmed.
TEST(WorkspaceSet, AddTrimsOrNumbersNamesUpToFour) {
    WorkspaceSet set("  Kept as given ");
    EXPECT_TRUE(set.canAdd());
    EXPECT_EQ(set.add(""), 1);
    EXPECT_EQ(set.add(" \t\u3000"), 2);
    EXPECT_EQ(set.add("  Mail\t"), 3);
    EXPECT_FALSE(set.canAdd());
    EXPECT_EQ(set.add("Fifth"), std::nullopt);
    EXPECT_EQ(names(set),
              (std::vector<std::string>{"  Kept as given ", "Workspace 2", "Workspace 3", "Mail"}));
    EXPECT_EQ(set.current(), 0);
}

TEST(WorkspaceSet, RenameTakesOnlyANonBlankNameForAValidIndex) {
    WorkspaceSet set("Workspace 1");
    set.add("Two");
    // The no-break space and the tab are trimmed away. Of the calls below, the first has a blank
    // name and the other two have indices just outside 0 to 1, so none of them takes effect.
    set.rename(1, "\u00a0Code\t");
    set.rename(0, "   ");
    set.rename(2, "Nowhere");
    set.rename(-1, "Nowhere");
    EXPECT_EQ(names(set), (std::vector<std::string>{"Workspace 1", "Code"}));
    // Line breaks are part of the name.
    set.rename(0, "\nNotes");
    EXPECT_EQ(names(set)[0], "\nNotes");
}

TEST(WorkspaceSet, NamesNeedNotBeUnique) {
    WorkspaceSet set("Workspace 1");
    set.add("");
    set.add("");
    set.remove(1);
    // After the removal two workspaces are left, so the new one is third and gets the number 3,
    // although the old "Workspace 3" still exists.
    EXPECT_EQ(set.add(""), 2);
    EXPECT_EQ(names(set), (std::vector<std::string>{"Workspace 1", "Workspace 3", "Workspace 3"}));
}

TEST(WorkspaceSet, DeleteHandsWindowsToTheNeighbourAndKeepsTheCurrentOne) {
    struct Case {
        std::int64_t current;
        std::int64_t deleted;
        Workspaces expected;
        std::int64_t expectedCurrent;
    };
    // The windows go to the end of the previous workspace, or of the next one when index 0 is
    // deleted, hence {3, 1, 2}. The current index moves down by one when an earlier workspace
    // goes, so it keeps pointing at the same one: current 2 with 0 deleted becomes 1, still C.
    const std::vector<Case> cases = {
        {1, 1, {{"A", {1, 2, 3}}, {"C", {4}}}, 0},
        {1, 0, {{"B", {3, 1, 2}}, {"C", {4}}}, 0},
        {1, 2, {{"A", {1, 2}}, {"B", {3, 4}}}, 1},
        {2, 0, {{"B", {3, 1, 2}}, {"C", {4}}}, 1},
        {0, 1, {{"A", {1, 2, 3}}, {"C", {4}}}, 0},
        {1, 3, {{"A", {1, 2}}, {"B", {3}}, {"C", {4}}}, 1},
        {1, -1, {{"A", {1, 2}}, {"B", {3}}, {"C", {4}}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", delete " << c.deleted);
        auto set = threeWorkspaces(c.current);
        set.remove(c.deleted);
        EXPECT_EQ(set.workspaces(), c.expected);
        EXPECT_EQ(set.current(), c.expectedCurrent);
    }

    WorkspaceSet single("Only");
    single.windowOpened(7);
    // The last workspace cannot be removed, since its windows would have nowhere to go.
    single.remove(0);
    EXPECT_EQ(single.workspaces(), (Workspaces{{"Only", {7}}}));
}

TEST(WorkspaceSet, WindowsJoinTheCurrentWorkspaceOnceAndLeaveEverywhere) {
    auto set = threeWorkspaces(2);
    set.windowOpened(5);
    set.windowOpened(1); // already in A
    EXPECT_EQ(set.owner(5), 2);
    EXPECT_EQ(set.owner(1), 0);
    EXPECT_EQ(set.owner(9), std::nullopt);
    set.windowClosed(1);
    set.windowClosed(9);
    EXPECT_EQ(set.workspaces(), (Workspaces{{"A", {2}}, {"B", {3}}, {"C", {4, 5}}}));
}

TEST(WorkspaceSet, SendAnswersWhatTheShownWorkspaceGainsOrLoses) {
    using Switch = WorkspaceSet::Switch;
    struct Case {
        WindowId window;
        std::int64_t to;
        std::optional<Switch> change;
        Workspaces expected;
    };
    // With A shown, window 3 arriving is a gain and window 1 leaving is a loss. Moving 4 from C to
    // B changes the lists but nothing on screen, so the answer is nullopt, the same as for a move
    // that does not happen.
    const std::vector<Case> cases = {
        {3, 0, Switch{{}, {3}}, {{"A", {1, 2, 3}}, {"B", {}}, {"C", {4}}}},
        {1, 2, Switch{{1}, {}}, {{"A", {2}}, {"B", {3}}, {"C", {4, 1}}}},
        {4, 1, std::nullopt, {{"A", {1, 2}}, {"B", {3, 4}}, {"C", {}}}},
        {1, 0, std::nullopt, {{"A", {1, 2}}, {"B", {3}}, {"C", {4}}}},
        {1, 3, std::nullopt, {{"A", {1, 2}}, {"B", {3}}, {"C", {4}}}},
        {9, 1, std::nullopt, {{"A", {1, 2}}, {"B", {3}}, {"C", {4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "send " << c.window << " to " << c.to);
        auto set = threeWorkspaces(0);
        EXPECT_EQ(set.send(c.window, c.to), c.change);
        EXPECT_EQ(set.workspaces(), c.expected);
        EXPECT_EQ(set.current(), 0);
    }
}

TEST(WorkspaceSet, SwitchHidesTheShownWindowsAndShowsTheTarget) {
    auto set = threeWorkspaces(0);
    EXPECT_EQ(set.switchTo(2), (WorkspaceSet::Switch{{1, 2}, {4}}));
    EXPECT_EQ(set.current(), 2);
    // Switching to the shown workspace or to a bad index gives an empty Switch rather than
    // nullopt, so a caller can apply the result without a check.
    for (std::int64_t index : {2, 3, -1}) {
        EXPECT_EQ(set.switchTo(index), WorkspaceSet::Switch{}) << index;
        EXPECT_EQ(set.current(), 2);
    }
}

} // namespace
} // namespace brivola
