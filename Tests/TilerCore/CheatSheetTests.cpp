/*
 * Checks the texts of the shortcut list: the label of a key combination, the rows in each group
 * and the group titles. `groups` is given a changed `ShortcutMap`, so its rows have to reflect the
 * prefix, the override and the disabled action at once. Group order and row order are part of what
 * is expected, because the results are compared by position.
 */
#include "TilerCore/CheatSheet.h"
#include "TilerCore/Key.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using CheatSheet::Group;

TEST(CheatSheet, LabelsNameTheModifiersAsPCKeyboardsPrintThemInOneOrderBeforeTheKey) {
    struct Case {
        std::uint16_t keyCode;
        std::int64_t modifiers;
        std::vector<std::string> parts;
        std::string label;
    };
    // The modifier bits are 1 for Ctrl, 2 for Alt, 4 for Super and 8 for Shift, but labels put
    // Shift before Super: 12 = 8 + 4 gives "Shift+Super". Unknown bits are dropped, as 1 | 0x100
    // shows, and a key code without a name becomes "Key" and its number.
    const Case cases[] = {
        {17, 15, {"Ctrl", "Alt", "Shift", "Super", "T"}, "Ctrl+Alt+Shift+Super+T"},
        {17, 0, {"T"}, "T"},
        {47, 3, {"Ctrl", "Alt", "."}, "Ctrl+Alt+."},
        {48, 11, {"Ctrl", "Alt", "Shift", "Tab"}, "Ctrl+Alt+Shift+Tab"},
        {49, 12, {"Shift", "Super", "Space"}, "Shift+Super+Space"},
        {126, 1 | 0x100, {"Ctrl", "↑"}, "Ctrl+↑"},
        {36, 2, {"Alt", "Enter"}, "Alt+Enter"},
        {51, 0, {"Backspace"}, "Backspace"},
        {53, 4, {"Super", "Esc"}, "Super+Esc"},
        {50, 4, {"Super", "Key 50"}, "Super+Key 50"},
        {65535, 0, {"Key 65535"}, "Key 65535"},
    };
    for (const Case& c : cases) {
        const KeyCombo combo{c.keyCode, Modifiers(c.modifiers)};
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(CheatSheet::parts(combo), c.parts);
        EXPECT_EQ(CheatSheet::label(combo), c.label);
    }
    EXPECT_EQ(CheatSheet::keyNames().size(), 63u);
    EXPECT_EQ(CheatSheet::keyName(39), "Key 39");
    EXPECT_EQ(CheatSheet::keyName(111), "F12");
}

TEST(CheatSheet, GroupsEveryActionInOrderWithItsKeys) {
    ShortcutMap map;
    map.disable(TilerAction::dimOthers);
    map.setPrefix(Modifiers::shift);
    // A combination set for one action wins over the prefix, so this row reads "Super+T" while its
    // neighbours begin with "Shift".
    map.set(KeyCombo{Key::t, Modifiers::command}, TilerAction::toggleTiling);

    const auto groups = CheatSheet::groups(map);
    // The sizes add up to 9 + 6 + 3 + 4 + 3 + 4 = 29. An action that is added or moved to another
    // group changes this table.
    const std::pair<Group, std::size_t> sizes[] = {{Group::layouts, 9}, {Group::moving, 6},
                                                   {Group::sizes, 3},   {Group::switching, 4},
                                                   {Group::focus, 3},   {Group::other, 4}};
    // Stops the test here if the counts differ, since the loop uses one index for both lists.
    ASSERT_EQ(groups.size(), std::size(sizes));
    std::size_t rows = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].group, sizes[i].first);
        EXPECT_EQ(groups[i].rows.size(), sizes[i].second);
        rows += groups[i].rows.size();
    }
    // Compared with the full list of actions, so one that no group takes in is noticed.
    EXPECT_EQ(rows, allTilerActions().size());

    EXPECT_EQ(groups[0].rows[0], (CheatSheet::Row{TilerAction::layoutGrid, "Grid layout", "Shift+G"}));
    EXPECT_EQ(groups[0].rows[8], (CheatSheet::Row{TilerAction::count5, "Tile 5 windows", "Shift+5"}));
    // A disabled action keeps its row and its place; it just has no label.
    EXPECT_EQ(groups[4].rows, (std::vector<CheatSheet::Row>{
                                  {TilerAction::toggleFocus, "Fill the screen with this window", "Shift+Z"},
                                  {TilerAction::dimOthers, "Dim the other windows", std::nullopt},
                                  {TilerAction::cleanSpace, "Make this screen plain for sharing", "Shift+E"},
                              }));
    EXPECT_EQ(groups[5].rows, (std::vector<CheatSheet::Row>{
                                  {TilerAction::toggleTiling, "Turn tiling on or off", "Super+T"},
                                  {TilerAction::retile, "Arrange every window again", "Shift+."},
                                  {TilerAction::cheatSheet, "Show this list of shortcuts", "Shift+/"},
                                  {TilerAction::toggleFloat, "Float or tile this window", "Shift+F"},
                              }));
    EXPECT_EQ(groups[3].rows[3],
              (CheatSheet::Row{TilerAction::tabViewBack, "Switch windows, backwards", "Shift+Tab"}));
}

TEST(CheatSheet, GroupTitlesReadBothWays) {
    const std::pair<Group, const char*> titles[] = {
        {Group::layouts, "Layouts"},          {Group::moving, "Move windows"},     {Group::sizes, "Resize"},
        {Group::switching, "Switch windows"}, {Group::focus, "Focus and privacy"}, {Group::other, "Other"},
    };
    // Has to hold before the loop, which indexes `allGroups` by the length of `titles`.
    ASSERT_EQ(CheatSheet::allGroups.size(), std::size(titles));
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        EXPECT_EQ(CheatSheet::allGroups[i], titles[i].first);
        EXPECT_EQ(CheatSheet::title(titles[i].first), titles[i].second);
        EXPECT_EQ(CheatSheet::groupFromString(titles[i].second), titles[i].first);
    }
    // Titles are matched exactly: the lower-case spelling of "Layouts" finds no group.
    EXPECT_EQ(CheatSheet::groupFromString("layouts"), std::nullopt);
    EXPECT_EQ(title(TilerAction::swapUp), "Swap with the window above");
    EXPECT_EQ(group(TilerAction::swapUp), Group::moving);
}

} // namespace
} // namespace brivola
