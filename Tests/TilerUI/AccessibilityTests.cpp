/*
 * Reads the interface's widgets as a screen reader would, through Qt's accessibility interfaces,
 * and checks their roles, names, values and states. Where an element can be operated, the test
 * performs its named action and then looks at both sides: what the widget or its callbacks did,
 * and what the element now says. The widgets are never shown on screen. Small helpers fetch an
 * element, perform an action and collect the names of its children.
 */
#include "TilerCore/KeyCombo.h"
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/Panel.h"
#include "TilerUI/Look/PillSegments.h"
#include "TilerUI/Overlays/HandleView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// Qt keeps the interface in its own cache, so callers must not delete it, and it is good only as
// long as the widget lives.
QAccessibleInterface* element(QWidget& widget) {
    return QAccessible::queryAccessibleInterface(&widget);
}

// The ASSERT macros need a function returning void, and they leave only this helper: the calling
// test goes on after a failure here.
void act(QAccessibleInterface* element, const QString& name) {
    ASSERT_NE(element, nullptr);
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(name)) << name.toStdString();
    actions->doAction(name);
}

QStringList childNames(QAccessibleInterface* parent) {
    QStringList names;
    // Expects a valid parent and reads the children in index order, so comparing the result also
    // checks their order.
    for (int i = 0; i < parent->childCount(); ++i) {
        names << parent->child(i)->text(QAccessible::Name);
    }
    return names;
}

TEST(Accessibility, ASwitchIsACheckableButtonThatSaysOnOrOff) {
    LookToggle toggle(false);
    toggle.setAccessibleName("Dim the other windows");
    QAccessibleInterface* sw = element(toggle);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->role(), QAccessible::Button);
    EXPECT_EQ(sw->text(QAccessible::Name), "Dim the other windows");
    EXPECT_EQ(sw->text(QAccessible::Value), "Off");
    EXPECT_TRUE(sw->state().checkable);
    EXPECT_FALSE(sw->state().checked);

    // The switch is flipped through its accessibility action, so the widget itself has to change,
    // not just the reported state.
    act(sw, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(sw->text(QAccessible::Value), "On");
    EXPECT_TRUE(sw->state().checked);
}

TEST(Accessibility, AMenuNamesItsChoiceAsItsValue) {
    LookMenu menu({"Dark", "Light"}, 1, "Appearance", {});
    QAccessibleInterface* popUp = element(menu);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(popUp->text(QAccessible::Name), "Appearance");
    EXPECT_EQ(popUp->text(QAccessible::Value), "Light");
    // The interface fetched earlier is used again, so the value has to be read from the menu each
    // time: index 1 gave Light, index 0 gives Dark.
    menu.choose(0);
    EXPECT_EQ(popUp->text(QAccessible::Value), "Dark");
}

TEST(Accessibility, SegmentsAreALabelledGroupOfButtonsWithTheChosenOneSelected) {
    std::vector<int> chosen;
    // The first callback says which segments may be chosen and refuses index 2. The second one
    // records each choice that goes through.
    PillSegments segments(
        {"Grid", "Columns", "Rows"}, 0, "Layout", [](int i) { return i != 2; },
        [&](int i) { chosen.push_back(i); });
    QAccessibleInterface* group = element(segments);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Layout");
    ASSERT_EQ(childNames(group), (QStringList{"Grid", "Columns", "Rows"}));

    struct Case {
        int index;
        bool selected;
        bool disabled;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}}) {
        QAccessibleInterface* segment = group->child(c.index);
        EXPECT_EQ(segment->role(), QAccessible::Button);
        // The tree has to agree in both directions: each segment leads back to the group, and the
        // group finds it at its own index.
        EXPECT_EQ(segment->parent(), group);
        EXPECT_EQ(group->indexOfChild(segment), c.index);
        // The state holds one-bit fields, which are turned into bool to compare with the expected
        // values.
        EXPECT_EQ(bool(segment->state().selected), c.selected) << c.index;
        EXPECT_EQ(bool(segment->state().disabled), c.disabled) << c.index;
    }

    act(group->child(1), QAccessibleActionInterface::pressAction());
    // A disabled segment still offers the press action, or act would fail here. Pressing it has no
    // effect, so only 1 is recorded.
    act(group->child(2), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(chosen, std::vector{1}) << "a refused segment cannot be pressed";
    EXPECT_TRUE(group->child(1)->state().selected);
    EXPECT_FALSE(group->child(0)->state().selected);
}

TEST(Accessibility, AHandleShowsItsPiecesAndOpensThroughItsNamedAction) {
    std::vector<TileAction> acted;
    std::vector<bool> opened;
    HandleView solo(
        1, 0, HandleActions::quick, false, true, false, [&](bool open) { opened.push_back(open); },
        [&](TileAction a) { acted.push_back(a); });
    solo.resize(181, 24);
    QAccessibleInterface* handle = element(solo);
    ASSERT_NE(handle, nullptr);
    // While closed, the handle offers a single piece. Opening it puts three buttons in its place,
    // so the children are fetched again below.
    EXPECT_EQ(childNames(handle), QStringList{"Window actions"});

    act(handle, "Show window actions");
    EXPECT_EQ(opened, std::vector{true});
    ASSERT_EQ(childNames(handle), (QStringList{"Focus", "Dim, on", "Restore"}));
    // The name tells the present state, while the description tells what a press will do.
    EXPECT_EQ(handle->child(1)->text(QAccessible::Description), "Stop dimming the other windows");
    act(handle->child(2), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(acted, std::vector{TileAction::restore()});

    // Three windows with the one at index 2 in front. Spoken names count from 1, so index 2 is
    // read as "Window 3 of 3", but the action for the first bar carries index 0.
    HandleView stack(3, 2, HandleActions::none, false, false, false, {},
                     [&](TileAction a) { acted.push_back(a); });
    stack.resize(62, 24);
    QAccessibleInterface* bars = element(stack);
    EXPECT_EQ(childNames(bars), (QStringList{"Window 1 of 3", "Window 2 of 3", "Window 3 of 3, showing"}));
    act(bars, "Show window actions");
    EXPECT_FALSE(stack.isOpen()) << "a handle without buttons stays closed";
    act(bars->child(0), QAccessibleActionInterface::pressAction());
    // Both handles record into the same list, so only the last entry belongs to this press.
    EXPECT_EQ(acted.back(), TileAction::show(0));

    // Handles are rebuilt all the time: their pieces go with them.
    auto* rebuilt = new HandleView(2, 0, HandleActions::none, false, false, false, {}, {});
    rebuilt->resize(47, 24);
    // The id is kept rather than the pointer, which would dangle after the delete. An id can still
    // be looked up, and gives null once its element is gone.
    const QAccessible::Id piece = QAccessible::uniqueId(element(*rebuilt)->child(1));
    delete rebuilt;
    EXPECT_EQ(QAccessible::accessibleInterface(piece), nullptr);
}

TEST(Accessibility, ChordsReadAsOneElementHeadingsAsHeadingsAndTheMarkNotAtAll) {
    KeyChord chord(KeyCombo{123, Modifiers::control | Modifiers::option});
    QAccessibleInterface* keys = element(chord);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->text(QAccessible::Name), "Ctrl Alt ←");
    // With no children, the chord is read once as a whole and not key by key.
    EXPECT_EQ(keys->childCount(), 0) << "the caps are hidden behind the chord";

    Panel panel(QString("Arrangement"), std::nullopt);
    QAccessibleInterface* card = element(panel);
    // Stops the test when there are no children, because the lines below use the first one without
    // checking it.
    ASSERT_GE(card->childCount(), 1);
    EXPECT_EQ(card->child(0)->role(), QAccessible::Heading);
    EXPECT_EQ(card->child(0)->text(QAccessible::Name), "Arrangement");

    BrandMarkView mark(18);
    // The mark still has an interface, and its invisible state is what tells a screen reader to
    // skip it.
    EXPECT_TRUE(element(mark)->state().invisible);
}

} // namespace
} // namespace brivola
