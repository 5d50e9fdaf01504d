/*
 * Checks that a shortcut whose keys another program holds is marked with a warning in the welcome
 * pages, the cheat sheet and the keyboard settings. The fixture reserves one combination on the
 * simulated desktop and then starts the controller. The tests build the views and walk their
 * widget trees, pairing warnings with row titles, so they depend on what is shown and not on how a
 * view stores it. The last test follows the scroll position.
 */
#include "Platform/InputState.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/Key.h"
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/PanelRow.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/Notices/CheatSheetView.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Settings/SettingsView.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace brivola {
namespace {

// The full text is compared, so a change of wording in the views has to be made here too.
const QString held = QStringLiteral("Another program holds these keys");

// Our widgets carry no meta-object of their own, so they are told apart by their C++ type.
template <typename W> QList<W*> every(const QWidget& root) {
    // The search goes through all levels below root in Qt's child order and leaves root itself
    // out, which makes front() below the first match in that order.
    QList<W*> found;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto* typed = dynamic_cast<W*>(widget)) {
            found << typed;
        }
    }
    return found;
}

// The title of each row of `root` that carries a warning, with the warning's text.
std::map<QString, QString> markedRows(const QWidget& root) {
    // Keyed by title: two warnings under the same title would leave one entry, the later one.
    std::map<QString, QString> marked;
    for (const WarningLine* line : every<WarningLine>(root)) {
        // The row's title is the first text beside or above the warning, in the row that holds both.
        for (const QWidget* row = line->parentWidget(); row != nullptr && row != &root;
             row = row->parentWidget()) {
            const QList<LookLabel*> labels = every<LookLabel>(*row);
            const auto title = std::find_if(labels.begin(), labels.end(), [line](const LookLabel* label) {
                // Labels inside the warning are passed over, or its own text would be taken for
                // the title.
                return !line->isAncestorOf(label) && !label->text().isEmpty();
            });
            if (title != labels.end()) {
                marked[(*title)->text()] = line->text();
                break;
            }
        }
    }
    return marked;
}

// Stock openbox holds Ctrl+Alt+Tab, the keys of "Switch between every window".
struct HeldKeysTest : testing::Test, ControllerHarness {
    HeldKeysTest() {
        addScreen();
        // Reserved before start(), so the controller finds the keys already taken.
        desk().reserveHotKey(Key::tab, modifierFlag::control | modifierFlag::option);
        start();
        advance(0.5);
        LookRoot::install(root, LookRoot::palette(true, false), true);
    }

    QWidget root;
};

TEST_F(HeldKeysTest, KeysAnotherProgramHoldsAreMarkedWhereverTheyAreShown) {
    // Makes sure the default binding is the reserved combination. With other keys there the
    // warnings below would prove nothing, so the test stops.
    ASSERT_EQ(controller().settings().shortcuts.combo(TilerAction::tabView),
              (KeyCombo{Key::tab, {Modifiers::control, Modifiers::option}}));
    const std::map<QString, QString> expected{{"Switch between every window", held}};

    WelcomeFlow::Callbacks callbacks;
    // The view has two owners, root and this pointer. The pointer lets go first, at the end of the
    // test, and a deleted QObject takes itself off its parent's list, so it is not deleted twice.
    std::unique_ptr<WelcomeView> welcome(new WelcomeView(controller(), callbacks, 3, false, true, &root));
    welcome->flow().appear();
    welcome->rebuild();
    EXPECT_EQ(markedRows(*welcome), expected) << "the welcome's last page";

    const ShortcutMap& map = controller().settings().shortcuts;
    // The sheet is handed its warnings ready-made, worked out from the bindings, the system's
    // shortcuts and the actions that failed to register.
    CheatSheetView sheet(CheatSheet::groups(map), true, map,
                         SettingsTexts::shortcutWarnings(map, controller().systemShortcuts(),
                                                         controller().unregisteredActions()),
                         &root);
    EXPECT_EQ(markedRows(sheet), (std::map<QString, QString>{{"Switch between windows", held}}))
        << "the cheat sheet";
    // Runs the layout at once. The sheet is not shown, so the positions read below would otherwise
    // not be set yet.
    sheet.layout()->activate();
    const QList<LookLabel*> labels = every<LookLabel>(sheet);
    const auto heading = std::find_if(labels.begin(), labels.end(),
                                      [](const LookLabel* label) { return label->text() == "Shortcuts"; });
    ASSERT_NE(heading, labels.end());
    EXPECT_LE((*heading)->y(), 30) << "the card takes the height its wrapped warnings need, no more";
}

TEST_F(HeldKeysTest, TheKeyboardPageOpensAtItsFirstMarkedRow) {
    SettingsController settings{desk().platform(), controller(), nullptr,
                                SettingsModel::Outlets{[](const std::string&) {}, [](const std::string&) {}}};
    settings.showKeyboard();
    QApplication::processEvents();
    // Brings the page up to date before its widgets are fetched, since a rebuild after that could
    // replace them.
    settings.view()->rebuildIfNeeded();
    QScrollArea* area = settings.view()->pageArea();
    const QList<WarningLine*> warnings = every<WarningLine>(*area->widget());
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_EQ(warnings.front()->text(), held);
    // The warning's place on the page less the scroll offset is its place in the visible part: 900
    // down the page with 700 scrolled away would be 200.
    const int top =
        warnings.front()->mapTo(area->widget(), QPoint(0, 0)).y() - area->verticalScrollBar()->value();
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the row lies below the first screenful";
    EXPECT_GE(top, 0);
    EXPECT_LT(top + warnings.front()->height(), area->viewport()->height()) << "the marked row shows";

    // Chosen from the rail, the page opens at its top as before.
    settings.view()->setTab(SettingsTab::general);
    // The tab is left and chosen again, which shows that the jump belongs to showKeyboard and is
    // not kept by the page.
    settings.view()->setTab(SettingsTab::keyboard);
    EXPECT_EQ(settings.view()->pageArea()->verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace brivola
