#include "TilerCore/CheatSheet.h"
#include "TilerCore/Key.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using CheatSheet::Group;

TEST(CheatSheet, LabelsPutGlyphsInOneOrderBeforeTheKey) {
    struct Case {
        std::uint16_t keyCode;
        std::int64_t modifiers;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {17, 15, {"⌃", "⌥", "⇧", "⌘", "T"}},
        {17, 0, {"T"}},
        {47, 3, {"⌃", "⌥", "."}},
        {48, 11, {"⌃", "⌥", "⇧", "⇥"}},
        {49, 12, {"⇧", "⌘", "Space"}},
        {126, 1 | 0x100, {"⌃", "↑"}},
        {50, 4, {"⌘", "Key 50"}},
        {65535, 0, {"Key 65535"}},
    };
    for (const Case& c : cases) {
        const KeyCombo combo{c.keyCode, Modifiers(c.modifiers)};
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(CheatSheet::parts(combo), c.parts);
        std::string joined;
        for (const auto& p : c.parts) {
            joined += p;
        }
        EXPECT_EQ(CheatSheet::label(combo), joined);
    }
    EXPECT_EQ(CheatSheet::keyNames().size(), 63u);
    EXPECT_EQ(CheatSheet::keyName(39), "Key 39");
    EXPECT_EQ(CheatSheet::keyName(111), "F12");
}

TEST(CheatSheet, GroupsEveryActionInOrderWithItsKeys) {
    ShortcutMap map;
    map.disable(TilerAction::dimOthers);
    map.setPrefix(Modifiers::shift);
    map.set(KeyCombo{Key::t, Modifiers::command}, TilerAction::toggleTiling);

    const auto groups = CheatSheet::groups(map);
    const std::pair<Group, std::size_t> sizes[] = {{Group::layouts, 9}, {Group::moving, 6},
                                                   {Group::sizes, 3},   {Group::switching, 4},
                                                   {Group::focus, 3},   {Group::other, 4}};
    ASSERT_EQ(groups.size(), std::size(sizes));
    std::size_t rows = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].group, sizes[i].first);
        EXPECT_EQ(groups[i].rows.size(), sizes[i].second);
        rows += groups[i].rows.size();
    }
    EXPECT_EQ(rows, allTilerActions().size());

    EXPECT_EQ(groups[0].rows[0], (CheatSheet::Row{TilerAction::layoutGrid, "Grid layout", "⇧G"}));
    EXPECT_EQ(groups[0].rows[8], (CheatSheet::Row{TilerAction::count5, "Tile 5 windows", "⇧5"}));
    EXPECT_EQ(groups[4].rows, (std::vector<CheatSheet::Row>{
                                  {TilerAction::toggleFocus, "Fill the screen with this window", "⇧Z"},
                                  {TilerAction::dimOthers, "Dim the other windows", std::nullopt},
                                  {TilerAction::cleanSpace, "Make this screen plain for sharing", "⇧E"},
                              }));
    EXPECT_EQ(groups[5].rows, (std::vector<CheatSheet::Row>{
                                  {TilerAction::toggleTiling, "Turn tiling on or off", "⌘T"},
                                  {TilerAction::retile, "Arrange every window again", "⇧."},
                                  {TilerAction::cheatSheet, "Show this list of shortcuts", "⇧/"},
                                  {TilerAction::toggleFloat, "Float or tile this window", "⇧F"},
                              }));
    EXPECT_EQ(groups[3].rows[3],
              (CheatSheet::Row{TilerAction::tabViewBack, "Switch windows, backwards", "⇧⇥"}));
}

TEST(CheatSheet, GroupTitlesReadBothWays) {
    const std::pair<Group, const char*> titles[] = {
        {Group::layouts, "Layouts"},          {Group::moving, "Move windows"},     {Group::sizes, "Resize"},
        {Group::switching, "Switch windows"}, {Group::focus, "Focus and privacy"}, {Group::other, "Other"},
    };
    ASSERT_EQ(CheatSheet::allGroups.size(), std::size(titles));
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        EXPECT_EQ(CheatSheet::allGroups[i], titles[i].first);
        EXPECT_EQ(CheatSheet::title(titles[i].first), titles[i].second);
        EXPECT_EQ(CheatSheet::groupFromString(titles[i].second), titles[i].first);
    }
    EXPECT_EQ(CheatSheet::groupFromString("layouts"), std::nullopt);
    EXPECT_EQ(title(TilerAction::swapUp), "Swap with the window above");
    EXPECT_EQ(group(TilerAction::swapUp), Group::moving);
}

} // namespace
} // namespace brivola
