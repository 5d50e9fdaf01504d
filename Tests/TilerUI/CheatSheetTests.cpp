/*
 * Tests the shortcut sheet from its parts up to the open panel: how groups are spread over two
 * columns, how a key combination becomes a row of caps, and how the controller opens, restyles and
 * closes the sheet. The fixture runs the controller on a simulated desktop, and reads the texts
 * and chords back from the panel's widgets. The last test reads the view through the accessibility
 * tree instead, as a screen reader does.
 */
#include "AccessibleTree.h"
#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/Keycap.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Notices/CheatSheetController.h"
#include "TilerUI/Notices/CheatSheetView.h"
#include "Widgets.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// Makes groups of blank rows, since balancing depends on how many rows there are and not on what
// they say. The groups are taken in the order of allGroups, so there must be no more sizes than
// groups.
std::vector<CheatSheet::GroupRows> groupsOf(std::vector<std::size_t> sizes) {
    std::vector<CheatSheet::GroupRows> groups;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        groups.push_back({CheatSheet::allGroups[i], std::vector<CheatSheet::Row>(sizes[i])});
    }
    return groups;
}

// Reduces a column to its groups in order, so a wrong order fails as well as a wrong column.
std::vector<CheatSheet::Group> titles(const std::vector<CheatSheet::GroupRows>& column) {
    std::vector<CheatSheet::Group> result;
    for (const auto& g : column) {
        result.push_back(g.group);
    }
    return result;
}

TEST(CheatSheetView, BalancesGroupsIntoTwoColumnsTiesGoingLeft) {
    using G = CheatSheet::Group;
    struct Case {
        std::vector<std::size_t> sizes;
        std::vector<G> left;
        std::vector<G> right;
    };
    // In {5, 5, 3} the first group goes left and the second right. The columns are then level at
    // five rows each, so the tie sends the third group left, giving 8 against 5. With a single
    // group or none, the right column stays empty.
    for (const Case& c :
         {Case{{9, 6, 3, 4, 3, 4}, {G::layouts, G::switching, G::other}, {G::moving, G::sizes, G::focus}},
          Case{{5, 5, 3}, {G::layouts, G::sizes}, {G::moving}}, Case{{4}, {G::layouts}, {}},
          Case{{}, {}, {}}}) {
        const auto columns = CheatSheetView::balanced(groupsOf(c.sizes));
        EXPECT_EQ(titles(columns.left), c.left);
        EXPECT_EQ(titles(columns.right), c.right);
    }
}

TEST(KeyChord, ShowsOneCapPerPartOrOff) {
    struct Case {
        std::optional<KeyCombo> combo;
        QStringList caps;
        QString spoken;
    };
    const Modifiers controlOption{Modifiers::control, Modifiers::option};
    // The caps follow a fixed order whatever order the modifiers are given in: command and shift
    // come out as Shift, then Super. A key without a name falls back to its number, and no
    // combination at all has no caps but is still spoken as "Off".
    for (const Case& c : {Case{KeyCombo{123, controlOption}, {"Ctrl", "Alt", "←"}, "Ctrl Alt ←"},
                          Case{KeyCombo{36, Modifiers{Modifiers::command, Modifiers::shift}},
                               {"Shift", "Super", "Enter"},
                               "Shift Super Enter"},
                          Case{KeyCombo{50, {}}, {"Key 50"}, "Key 50"}, Case{std::nullopt, {}, "Off"}}) {
        KeyChord chord(c.combo);
        QStringList caps;
        for (const Keycap* cap : descendants<Keycap>(chord)) {
            caps << cap->text();
        }
        EXPECT_EQ(caps, c.caps);
        EXPECT_EQ(chord.accessibleName(), c.spoken);
    }
}

TEST(Keycap, SingleGlyphsAreSquareAndNamesPadded) {
    EXPECT_EQ(Keycap("A").sizeHint(), QSize(22, 22));
    EXPECT_EQ(Keycap("←").sizeHint(), QSize(22, 22));
    // Every cap is drawn in the key-name font, the modifiers as names and the arrows larger.
    for (const auto& [name, size] :
         {std::pair{"Ctrl", 11}, {"Super", 11}, {"Enter", 11}, {"←", 14}, {"↓", 14}}) {
        EXPECT_EQ(Keycap(name).font().pixelSize(), size) << name;
        EXPECT_EQ(Keycap(name).font().family(), Keycap("A").font().family()) << name;
    }
    EXPECT_GE(Keycap("Ctrl").sizeHint().width(), 32);
    EXPECT_GE(Keycap("F12").sizeHint().width(), 32);
    const Keycap space("Space");
    // Thirty-two is a minimum and not a fixed width: a longer name widens the cap, while the
    // height stays at 22.
    EXPECT_GT(space.sizeHint().width(), 32);
    EXPECT_EQ(space.sizeHint().height(), 22);
}

struct CheatSheetTest : testing::Test {
    CheatSheetTest() {
        // The only screen is 1600 by 1000 with the pointer at its middle, which the centring
        // checks below count on.
        desk.addScreen({.frame = {0, 0, 1600, 1000}});
        desk.movePointer({800, 500});
    }

    // Needs an open sheet, because panel() is null once the sheet has closed.
    QStringList texts() const {
        QStringList result;
        for (const LookLabel* label : descendants<LookLabel>(*sheet.panel())) {
            result << label->text();
        }
        return result;
    }

    // The controller is built from this desktop's platform, so the desktop has to be declared
    // first, which also makes it the last to be destroyed.
    SimDesktop desk;
    CheatSheetController sheet{desk.platform()};
};

TEST_F(CheatSheetTest, AnOpenSheetFollowsTheDesktopsLook) {
    desk.setAppearance({.dark = true});
    sheet.show(ShortcutMap{}, true, AppearanceChoice::system);
    EXPECT_EQ(look(sheet.panel()), LookPalette::dark());
    desk.setAppearance({.dark = false});
    // Lets the change of appearance reach the open sheet before its palette is read again.
    desk.runUntilIdle();
    ASSERT_TRUE(sheet.isShowing());
    EXPECT_EQ(look(sheet.panel()), LookPalette::light());
    EXPECT_EQ(descendants<KeyChord>(*sheet.panel()).size(), allTilerActions().size()) << "the same sheet";
}

TEST_F(CheatSheetTest, ShowsEveryActionCentredAndClosesByToggleOrEscape) {
    ShortcutMap map;
    // Switching off one action checks that its row and chord remain: the chord count below still
    // equals the number of all actions.
    map.disable(allTilerActions().front());
    sheet.toggle(map, true, AppearanceChoice::light);
    ASSERT_TRUE(sheet.isShowing());
    const QRect frame = sheet.panel()->geometry();
    EXPECT_EQ(frame.width(), 800);
    // An 800 wide panel centred on 1600 spans x 400 to 1199, and QRect rounds the middle of those
    // down to 799. The height depends on the content, so the vertical check allows one pixel.
    EXPECT_EQ(frame.center().x(), 799);
    EXPECT_NEAR(frame.center().y(), 500, 1);

    const QStringList shown = texts();
    EXPECT_EQ(shown.front(), "Shortcuts");
    EXPECT_TRUE(shown.contains("Esc closes this"));
    EXPECT_TRUE(shown.contains("Off")) << "a switched-off action keeps its row";
    for (const auto& group : CheatSheet::groups(map)) {
        for (const auto& row : group.rows) {
            EXPECT_TRUE(shown.contains(QString::fromStdString(row.title))) << row.title;
        }
    }
    EXPECT_EQ(descendants<KeyChord>(*sheet.panel()).size(), allTilerActions().size());

    // While the sheet is open, toggle closes it even though a different appearance is passed.
    sheet.toggle(map, true, AppearanceChoice::dark);
    EXPECT_FALSE(sheet.isShowing());

    sheet.toggle(map, false, AppearanceChoice::dark);
    ASSERT_TRUE(sheet.isShowing());
    EXPECT_TRUE(texts().contains("Tiling is off. These are listed so you can still learn them."));
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the result can be checked on the next line.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet.panel(), &escape);
    EXPECT_FALSE(sheet.isShowing());
    EXPECT_EQ(sheet.panel(), nullptr);
}

TEST(CheatSheetView, AssistiveTechnologyReadsEachGroupsTitleAsAHeading) {
    const ShortcutMap map(ShortcutMap::defaultPrefix);
    const std::vector<CheatSheet::GroupRows> groups = CheatSheet::groups(map);
    CheatSheetView view(groups, true, map);
    // readTree leaves out invisible elements, so the view has to be shown before its headings can
    // be found.
    view.show();
    std::vector<std::string> headings;
    for (const ReadElement& heading :
         readTree(view, [](const ReadElement& e) { return e.role == QAccessible::Heading; })) {
        headings.push_back(heading.name.toStdString());
    }
    // Looks for each group's title among the headings, so further headings in the view do no harm.
    for (const CheatSheet::GroupRows& group : groups) {
        const std::string title(CheatSheet::title(group.group));
        EXPECT_NE(std::find(headings.begin(), headings.end(), title), headings.end()) << title;
    }
}

} // namespace
} // namespace brivola
