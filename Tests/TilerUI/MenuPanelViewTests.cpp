/*
 * Opens the real card on a simulated desktop and checks what it shows, what its controls do to the
 * controller and how it looks when drawn. Parts are found by object name and operated as a person
 * would, by clicks, keys and menu entries; the result is then read from the controller as well as
 * from the card. Changes made through the card show up after the pending events are processed,
 * while changes made behind its back mostly need a refresh first. Sections are rebuilt on the way,
 * so widgets are looked up again after a change. The last suite repeats one check on screens of
 * different heights.
 */
#include "Platform/InputState.h"
#include "TilerCore/Key.h"
#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/PillSegments.h"
#include "TilerUI/Look/ScrollFade.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/MenuPanel/MenuPanelTexts.h"
#include "TilerUI/MenuPanel/MenuPanelView.h"
#include "Widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace brivola {
namespace {

TEST(MenuPanelTextsTest, SentencesFollowTheState) {
    // A missing permission outranks the tiling switch, so the second argument has no say here.
    EXPECT_EQ(MenuPanelTexts::status(true, true), "Needs permission");
    EXPECT_EQ(MenuPanelTexts::status(false, true), "Tiling on");
    EXPECT_EQ(MenuPanelTexts::status(false, false), "Tiling off");
    EXPECT_EQ(MenuPanelTexts::capacity(LayoutStyle::columns, 4),
              "Columns holds up to 4 windows on this screen.");
    EXPECT_EQ(MenuPanelTexts::capacity(LayoutStyle::side, 5), "Side holds up to 5 windows on this screen.");
    EXPECT_EQ(MenuPanelTexts::windowCount(1), "1 window");
    // Only exactly one takes the singular; zero counts as plural.
    EXPECT_EQ(MenuPanelTexts::windowCount(0), "0 windows");
    EXPECT_EQ(MenuPanelTexts::windowCount(3), "3 windows");
    // The screen's name moves into the middle of a sentence, so its first letter becomes small.
    EXPECT_EQ(MenuPanelTexts::appsHeading(1, "This screen"), "Apps on this screen");
    EXPECT_EQ(MenuPanelTexts::appsHeading(2, "Screen 2"), "Apps on screen 2");
    EXPECT_EQ(MenuPanelTexts::quickLabel("Dim", true), "Dim, on");
    EXPECT_EQ(MenuPanelTexts::quickLabel("Dim", false), "Dim");
    EXPECT_EQ(MenuPanelTexts::unregisteredShortcuts(1), "1 shortcut could not be set up");
    EXPECT_EQ(MenuPanelTexts::unregisteredShortcuts(5), "5 shortcuts could not be set up");
}

struct MenuPanelViewTest : testing::Test, ControllerHarness {
    MenuPanelViewTest() {
        addScreen();
        start();
        advance(0.2);
    }

    // Opens the panel and lets the card settle after what the test did.
    QWidget& open() {
        panels.show(QRect(700, 0, 40, 25));
        QApplication::processEvents();
        return *panels.panel();
    }

    // Searches the whole panel each time and gives null when the name is absent or belongs to a
    // widget of another type. Ask again after processing events, since a rebuild replaces the
    // widgets and leaves an old pointer dangling.
    template <typename Widget = QWidget> Widget* part(const char* name) {
        return panels.panel()->findChild<Widget*>(name);
    }

    // The sections' names, top to bottom.
    std::vector<std::string> sections() {
        std::vector<std::pair<int, std::string>> found;
        for (const char* name : {"permission", "layout", "quick", "apps", "workspaces", "footer"}) {
            // A section that is absent or hidden is left out, so the list holds what a person
            // sees.
            if (QWidget* widget = part(name); widget && widget->isVisible()) {
                // Positions are taken in the panel's coordinates because a section may sit inside
                // other containers. The pair puts y first, so sorting gives the order on screen
                // and not that of the names above.
                found.emplace_back(widget->mapTo(panels.panel(), QPoint(0, 0)).y(), name);
            }
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& entry : found) {
            names.push_back(entry.second);
        }
        return names;
    }

    std::vector<std::string> buttons() {
        std::vector<std::pair<int, std::string>> found;
        for (PillButton* button : part("footer")->findChildren<PillButton*>()) {
            // Here x is relative to the button's parent, which gives the right order as long as
            // the footer's buttons share one.
            found.emplace_back(button->x(), button->text().toStdString());
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> titles;
        for (const auto& entry : found) {
            titles.push_back(entry.second);
        }
        return titles;
    }

    MenuPanelController panels{controller(), [] {}, [] {}, [] {}, [] {}, [] {}};
};

TEST_F(MenuPanelViewTest, AWarningLineCountsTheShortcutsNotSetUpAndOpensTheKeyboardPage) {
    int keyboard = 0;
    // A panel of its own, because the fixture's passes no sixth callback, the one for the keyboard
    // page.
    MenuPanelController own{controller(), [] {}, [] {}, [] {}, [] {}, [] {}, [&keyboard] { ++keyboard; }};
    own.show(QRect(700, 0, 40, 25));
    QApplication::processEvents();
    EXPECT_EQ(own.panel()->findChild<QWidget*>("shortcutsWarning"), nullptr) << "every shortcut is set up";
    // Closed before the shortcuts change, so the warning has to come from the next opening and not
    // from an update of an open card.
    own.close();

    // Another program holds two combinations the person chose.
    desk().reserveHotKey(Key::w, modifierFlag::command);
    desk().reserveHotKey(Key::q, modifierFlag::command);
    // Both combinations were reserved above, so neither can be registered and the line counts two.
    controller().update([](TilerSettings& s) {
        s.shortcuts.set({Key::w, Modifiers::command}, TilerAction::retile);
        s.shortcuts.set({Key::q, Modifiers::command}, TilerAction::cheatSheet);
    });
    own.show(QRect(700, 0, 40, 25));
    QApplication::processEvents();
    auto* line = own.panel()->findChild<QAbstractButton*>("shortcutsWarning");
    ASSERT_NE(line, nullptr);
    const auto warnings = descendants<WarningLine>(*line);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]->text(), "2 shortcuts could not be set up");
    const QImage drawn = line->grab().toImage();
    bool warningColoured = false;
    // The text's exact place is unknown, so the whole line is searched until one pixel has the
    // pure warning colour; blended pixels at the edges of the letters do not match.
    for (int x = 0; x < drawn.width() && !warningColoured; ++x) {
        for (int y = 0; y < drawn.height() && !warningColoured; ++y) {
            warningColoured = drawn.pixelColor(x, y).rgb() == LookPalette::dark().warning.rgb();
        }
    }
    EXPECT_TRUE(warningColoured) << "drawn in the warning colour";
    EXPECT_EQ(line->accessibleName(), "2 shortcuts could not be set up. Opens the Keyboard settings.");
    auto* layout = own.panel()->findChild<QWidget*>("layout");
    ASSERT_NE(layout, nullptr);
    // Both heights are mapped into the panel, as the two widgets need not share a parent.
    EXPECT_LT(line->mapTo(own.panel(), QPoint(0, 0)).y(), layout->mapTo(own.panel(), QPoint(0, 0)).y())
        << "above the layout section";

    line->click();
    QApplication::processEvents();
    EXPECT_EQ(keyboard, 1);
    EXPECT_FALSE(own.isShowing()) << "the panel closes first";
}

TEST_F(MenuPanelViewTest, TheCardListsItsSectionsForTheState) {
    desk().setTrusted(false);
    QWidget& panel = open();
    EXPECT_EQ(panel.width(), 360);
    // No window is open yet, so the apps section is missing as well as the workspaces.
    EXPECT_EQ(sections(), (std::vector<std::string>{"permission", "layout", "quick", "footer"}));
    EXPECT_EQ(part<QLabel>("status")->text(), "Needs permission");
    // The switch shows the setting and not whether tiling can work: it stays on while the
    // permission is missing.
    EXPECT_TRUE(part<LookToggle>("tiling")->isChecked());
    EXPECT_EQ(buttons(), (std::vector<std::string>{"Retile", "Shortcuts", "Settings", "Quit"}));
    EXPECT_NE(part("footerMenu"), nullptr) << "one workspace, room for more";

    const QImage image = panel.grab().toImage();
    // Four pixels above the bottom edge and 30 from the left: clear of the rounded corner and
    // below the footer's contents.
    const QColor inside = image.pixelColor(30, panel.height() - 4);
    EXPECT_EQ(inside.rgb(), LookPalette::dark().plate.rgb()) << "the card is painted on the plate";

    desk().setTrusted(true);
    const auto pid = launch("com.example.notes", "Notes");
    openWindow(pid);
    advance(0.5);
    panels.refresh();
    QApplication::processEvents();
    EXPECT_EQ(sections(), (std::vector<std::string>{"layout", "quick", "apps", "footer"}));
    EXPECT_EQ(part<QLabel>("status")->text(), "Tiling on");
    // Sections were swapped while the panel was open, so the window has to be resized to the new
    // content and not keep its first height.
    EXPECT_EQ(panel.height(), panel.sizeHint().height()) << "the window follows the card";

    // No refresh follows: a change made in the card reaches both the controller and the status
    // line by itself.
    part<LookToggle>("tiling")->click();
    QApplication::processEvents();
    EXPECT_FALSE(controller().settings().isEnabled);
    EXPECT_EQ(part<QLabel>("status")->text(), "Tiling off");

    // The footer's menu holds the entry that adds a workspace. With two workspaces the card gets a
    // section for them and the footer's menu goes away. The apps section goes too, as its list
    // follows the current workspace.
    part<QWidget>("footerMenu")->findChild<QMenu*>()->actions().front()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(sections(), (std::vector<std::string>{"layout", "quick", "workspaces", "footer"}))
        << "the new workspace is current and holds no window yet";
    EXPECT_EQ(part("footerMenu"), nullptr);
}

TEST_F(MenuPanelViewTest, TheOpenPanelFollowsTheDesktopsAppearance) {
    TilerSettings settings = controller().settings();
    // The card follows the desktop's light or dark mode under this choice, so it is set before the
    // desktop's appearance changes.
    settings.appearance = AppearanceChoice::system;
    controller().update([&](TilerSettings& s) { s = settings; });
    desk().setAppearance({.dark = true});
    QWidget& panel = open();
    const auto plate = [&] {
        // Repainting and rebuilding wait in the event queue, so they are let through before each
        // grab.
        QApplication::processEvents();
        return panel.grab().toImage().pixelColor(30, panel.height() - 4);
    };
    EXPECT_EQ(plate().rgb(), LookPalette::dark().plate.rgb());
    desk().setAppearance({.dark = false, .increasedContrast = true});
    advance(0.05);
    EXPECT_EQ(look(&panel), LookPalette::light().increasedContrast(false));
    // The painted plate equals that of the plain light palette, so it proves only the change to
    // light; the secondary text colour below is what shows the raised contrast.
    EXPECT_EQ(plate().rgb(), LookPalette::light().plate.rgb());
    EXPECT_EQ(part<QLabel>("status")->palette().color(QPalette::WindowText),
              LookPalette::light().increasedContrast(false).textSecondary)
        << "the sections are built again in the new colours";
}

TEST_F(MenuPanelViewTest, TheEllipsisMenuOpensFromTheKeyboardInThePanelsLook) {
    open();
    auto* more = part<QWidget>("footerMenu");
    ASSERT_NE(more, nullptr);
    // Held across the key press without asking again, since opening the menu changes nothing in
    // the model.
    QMenu* menu = more->findChild<QMenu*>();
    EXPECT_EQ(more->focusPolicy(), Qt::TabFocus) << "reached with Tab";
    more->setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(more, &space);
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    EXPECT_EQ(menu->activeAction(), menu->actions().front()) << "the first entry is lit for the arrows";
    const QImage shot = menu->grab().toImage();
    // A fully transparent corner pixel needs a window with an alpha channel. The mask checked next
    // cuts the same corner where the desktop cannot blend.
    EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    EXPECT_FALSE(menu->mask().contains(QPoint(0, 0)))
        << "cut to its card, for a desktop without a compositor";
    EXPECT_TRUE(menu->mask().contains(QPoint(menu->width() / 2, menu->height() / 2)));
    // Near the right edge at half height, where the lit entry's fill shows and its text does not
    // reach.
    const QColor lit = shot.pixelColor(shot.width() - 12, shot.height() / 2);
    EXPECT_EQ(lit.rgb(), LookPalette::dark().accent.rgb());

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
    QApplication::processEvents();
    // One workspace existed before, so two means that Return ran the lit entry once.
    EXPECT_EQ(controller().workspaceNames().size(), 2U) << "Return chose \"Add a workspace\"";
}

TEST_F(MenuPanelViewTest, CountsAboveTheCapacityCannotBeChosen) {
    addScreen({1440, 0, 1440, 900});
    advance(0.5);
    const std::string key = Displays::all(desk().platform())[0].key;
    // Set for one screen by its key, so the panel, opened under an item on that same screen, has
    // to load this screen's style.
    controller().setStyle(LayoutStyle::rows, key, ActivityStats::Input::mouse);
    open();
    ASSERT_EQ(panels.model().displayKey(), key);
    auto* counts = part<PillSegments>("counts");
    // Segment i stands for i + 1 windows. Rows holds two here, so segments 0 and 1 can be chosen
    // and 2 to 4 cannot.
    const std::vector<bool> rows{true, true, false, false, false};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(counts->isSegmentEnabled(index), rows[index]) << index;
    }
    EXPECT_EQ(part<QLabel>("capacity")->text(), "Rows holds up to 2 windows on this screen.");
    EXPECT_NE(part("sameEverywhere"), nullptr) << "two screens";

    // Segment 0 means one window, hence the count of 1 in the preferences below.
    counts->choose(0);
    QApplication::processEvents();
    EXPECT_EQ(controller().prefs(key).count, 1);
    EXPECT_EQ(part<PillSegments>("counts")->selection(), 0) << "the selection moves at once";

    // The first layout choice is the grid; its larger capacity has to free the segments that were
    // locked under rows.
    part("choices")->findChildren<QAbstractButton*>().front()->click();
    QApplication::processEvents();
    EXPECT_EQ(controller().prefs(key).style, LayoutStyle::grid);
    for (int index = 0; index < 5; ++index) {
        EXPECT_TRUE(part<PillSegments>("counts")->isSegmentEnabled(index)) << "grid holds five";
    }
}

TEST_F(MenuPanelViewTest, SevenAppsScrollAndTheirSwitchesGoToTheController) {
    for (int i = 0; i < 6; ++i) {
        openWindow(launch("com.example.app" + std::to_string(i), "App " + std::to_string(i)));
    }
    advance(0.5);
    open();
    // Six apps are the most that are listed without a scroller; the seventh, opened next, brings
    // it in.
    EXPECT_EQ(part("appsScroller"), nullptr);

    openWindow(launch("com.example.app6", "App 6"));
    advance(0.5);
    panels.refresh();
    QApplication::processEvents();
    auto* scroller = part<QScrollArea>("appsScroller");
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->height(), 228);

    auto* first = part("apps")->findChildren<LookToggle*>().front();
    EXPECT_EQ(first->accessibleName(), "Tile App 0");
    first->click();
    QApplication::processEvents();
    // Switching an app off adds its identifier to the excluded apps, and the model's copy shows it
    // as no longer tiled without a refresh.
    EXPECT_TRUE(controller().settings().policy.excludedApps.contains("com.example.app0"));
    EXPECT_FALSE(panels.model().apps().front().tiled);

    QScrollBar* bar = part<QScrollArea>("appsScroller")->verticalScrollBar();
    // Without a range to scroll, the position would be 0 before and after, and the check at the
    // end would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    auto* last = part("apps")->findChildren<LookToggle*>().back();
    EXPECT_EQ(last->accessibleName(), "Tile App 6");
    last->click();
    QApplication::processEvents();
    EXPECT_FALSE(panels.model().apps().back().tiled);
    // The scroller is looked up anew because the click may have rebuilt the list. A new scroller
    // starts at 0, so the position must have been carried over.
    EXPECT_EQ(part<QScrollArea>("appsScroller")->verticalScrollBar()->value(), bottom)
        << "the list stays where it was scrolled";
}

TEST_F(MenuPanelViewTest, ALongAppNameEndsWithAnEllipsisAndItsSwitchStaysInTheCard) {
    const QString name = "A Remarkably Long Application Name That Cannot Fit On One Row";
    openWindow(launch("com.example.long", name.toStdString()));
    openWindow(launch("com.example.notes", "Notes"));
    advance(0.5);
    open();
    // The first round has two apps and no scroller; the second adds five, which makes seven and
    // brings the scroller in. Both layouts have to shorten the name.
    for (const bool scrolling : {false, true}) {
        if (scrolling) {
            for (int i = 0; i < 5; ++i) {
                openWindow(launch("com.example.app" + std::to_string(i), "App " + std::to_string(i)));
            }
            advance(0.5);
            panels.refresh();
            QApplication::processEvents();
            ASSERT_NE(part("appsScroller"), nullptr);
        }
        QWidget* apps = part("apps");
        std::map<QString, const LookLabel*> labels;
        for (const LookLabel* label : descendants<LookLabel>(*apps)) {
            labels[label->text()] = label;
        }
        // Must come before the lookups below: indexing the map with a missing name would insert a
        // null pointer, which is then dereferenced.
        ASSERT_TRUE(labels.contains(name) && labels.contains("Notes")) << scrolling;
        const QString shown = labels[name]->shownText();
        // With the ellipsis cut off, the rest must be an exact beginning of the full name, so the
        // text is shortened at its end and nowhere else.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)))
            << shown.toStdString();
        EXPECT_EQ(labels["Notes"]->shownText(), "Notes");

        const auto box = [apps](const QWidget* widget) {
            return QRect(widget->mapTo(apps, QPoint(0, 0)), widget->size());
        };
        // While scrolling, the viewport is the limit and not the section: a row wider than the
        // viewport would still lie inside the section's content but have its switch cut off.
        const QRect visible = scrolling ? box(part<QScrollArea>("appsScroller")->viewport()) : apps->rect();
        const LookToggle* toggle = apps->findChildren<LookToggle*>().front();
        EXPECT_TRUE(visible.contains(box(toggle))) << scrolling;
        // The label has to end before the switch begins, or the two would overlap in the row.
        EXPECT_LT(box(labels[name]).right(), box(toggle).left()) << scrolling;
    }
}

TEST_F(MenuPanelViewTest, WithReducedMotionASwitchShowsItsNewStateAtOnce) {
    desk().setAppearance({.reduceMotion = true});
    openWindow(launch("com.example.app", "App"));
    advance(0.5);
    open();
    auto* app = part("apps")->findChildren<LookToggle*>().front();
    ASSERT_TRUE(app->isChecked());
    // A switch built in the off state has nothing to animate, so it shows the final picture. It
    // shares the panel as parent to get the same look, and is sized by hand as no layout does it.
    LookToggle resting(false, panels.panel());
    resting.resize(resting.sizeHint());
    app->click();
    // Grabbed straight after the click with no events processed, so an animation would still be at
    // or near its start and the pictures would differ.
    EXPECT_EQ(app->grab().toImage(), resting.grab().toImage());
}

TEST_F(MenuPanelViewTest, DimShowsItsStateAndRestoreEndsIt) {
    open();
    // Finds a quick action by its tooltip, afresh on each call, and gives null if none matches.
    // The cast on the last return lets both returns agree on one type.
    const auto quick = [this](const char* title) {
        for (PillButton* button : part("quick")->findChildren<PillButton*>()) {
            if (button->toolTip() == title) {
                return button;
            }
        }
        return static_cast<PillButton*>(nullptr);
    };
    EXPECT_EQ(quick("Dim")->accessibleName(), "Dim");
    quick("Dim")->click();
    QApplication::processEvents();
    EXPECT_TRUE(controller().settings().dimOthers);
    EXPECT_EQ(quick("Dim")->accessibleName(), "Dim, on");
    // An active action takes the accent's text colour while its neighbour keeps the normal one, so
    // the state is visible and not only in the accessible name.
    EXPECT_EQ(look(quick("Dim")).text, LookPalette::dark().accentText);
    EXPECT_EQ(look(quick("Focus")).text, LookPalette::dark().text);

    part<PillButton>("restore")->click();
    QApplication::processEvents();
    // Restore undoes the setting in the controller, and the button's name loses its ", on" to
    // match.
    EXPECT_FALSE(controller().settings().dimOthers);
    EXPECT_EQ(quick("Dim")->accessibleName(), "Dim");
}

TEST_F(MenuPanelViewTest, WithoutACompositorDimIsUnavailableAndSaysWhy) {
    desk().setCompositing(false);
    open();
    PillButton* dim = part<PillButton>("dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE(dim->isEnabled());
    EXPECT_EQ(dim->toolTip(), DimmingAvailability::unavailable);
    // The reason is given twice, for the pointer as a tooltip and for screen readers as a
    // description.
    EXPECT_EQ(dim->accessibleDescription(), DimmingAvailability::unavailable);

    desk().setCompositing(true);
    // The card does not pick up the compositor's return in this test until it is refreshed; the
    // tooltip then goes back to the action's own name.
    panels.refresh();
    QApplication::processEvents();
    EXPECT_TRUE(part<PillButton>("dim")->isEnabled());
    EXPECT_EQ(part<PillButton>("dim")->toolTip(), "Dim");
}

TEST_F(MenuPanelViewTest, TheWorkspaceMenuOffersWhatTheControllerAllows) {
    controller().addWorkspace("Mail & Chat");
    // Goes back to the first workspace, so "Mail & Chat" is the other one that a window can be
    // sent to.
    controller().switchWorkspace(0);
    open();
    const auto entries = [this] {
        std::vector<std::string> titles;
        for (QAction* action : part("moreMenu")->findChild<QMenu*>()->actions()) {
            titles.push_back(action->text().toStdString());
        }
        return titles;
    };
    EXPECT_EQ(entries(), (std::vector<std::string>{"New workspace", "Rename this workspace\u2026",
                                                   "Delete this workspace", "Send this window to"}));
    QStringList offered;
    // The list is checked right after click() returns, so this has to run while the click is still
    // being handled, in the pop-up's own event loop. The timer is set first for that reason, and
    // closing the pop-up lets click() return.
    QTimer::singleShot(0, [&offered] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions()) {
                // Qt reads a single "&" in an action's text as a shortcut mark, and iconText drops
                // such marks. The name comes out whole only if its "&" was doubled when the entry
                // was made.
                offered << action->iconText();
            }
            popup->close();
        }
    });
    part<LookMenu>("workspacePicker")->click();
    EXPECT_EQ(offered, (QStringList{"Workspace 1", "Mail & Chat"})) << "the pop-up shows the names as typed";
    QMenu* send = part("moreMenu")->findChild<QMenu*>()->actions().back()->menu();
    ASSERT_EQ(send->actions().size(), 1);
    EXPECT_EQ(send->actions().front()->iconText(), "Mail & Chat") << "only the other workspace, as named";

    // Fills up to the controller's limit, whatever it is, after which the entry for a new
    // workspace has to disappear.
    while (controller().canAddWorkspace()) {
        controller().addWorkspace("More");
    }
    panels.refresh();
    QApplication::processEvents();
    EXPECT_EQ(entries().front(), "Rename this workspace\u2026") << "the limit is reached";
    EXPECT_EQ(part("footerMenu"), nullptr);

    // The copy here is behind: delete goes by the controller's own current workspace.
    controller().switchWorkspace(1);
    // With "New workspace" gone, entry 0 is rename and entry 1 is delete; below the limit the same
    // index would be rename.
    part("moreMenu")->findChild<QMenu*>()->actions()[1]->trigger();
    QApplication::processEvents();
    const auto names = controller().workspaceNames();
    // The controller stood on "Mail & Chat", so that is the one that must be missing, and the
    // model has to show the same list without a refresh.
    EXPECT_EQ(std::find(names.begin(), names.end(), "Mail & Chat"), names.end());
    EXPECT_EQ(panels.model().workspaces(), names);
}

// The card on screens of a few heights in points, with three apps on them: a card taller than the screen
// scrolls its sections and keeps the footer in reach.
struct MenuPanelRoomTest : testing::TestWithParam<int>, ControllerHarness {
    MenuPanelRoomTest() {
        // The usable area equals the whole screen, so no bar takes height away and the parameter
        // alone sets the room.
        addScreen({0, 0, 960, static_cast<double>(GetParam())},
                  PlatformRect{0, 0, 960, static_cast<double>(GetParam())});
        start();
        for (int i = 0; i < 3; ++i) {
            openWindow(launch("com.example.app" + std::to_string(i), "App " + std::to_string(i)));
        }
        advance(0.5);
    }

    MenuPanelController panels{controller(), [] {}, [] {}, [] {}, [] {}, [] {}};
};

TEST_P(MenuPanelRoomTest, TheCardFitsItsScreenAndShowsThatItScrolls) {
    panels.show(std::nullopt);
    QApplication::processEvents();
    QWidget& panel = *panels.panel();
    // An inset of 8 is kept above and below: a screen of 360 leaves 344 for the card, and one of
    // 540 leaves 524.
    const int room = GetParam() - 16;
    EXPECT_LE(panel.height(), room);
    auto* footer = panel.findChild<QWidget*>("footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(panel.rect().contains(QRect(footer->mapTo(&panel, QPoint(0, 0)), footer->size())))
        << "the footer is in reach";
    auto* scroller = panel.findChild<QScrollArea*>("cardScroller");
    // 720 is the height in the list at which the whole card fits; the checks below are for the
    // shorter screens, where it has to scroll.
    if (GetParam() >= 720) {
        EXPECT_EQ(scroller, nullptr) << "a card with room does not scroll";
        return;
    }
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->isAncestorOf(footer)) << "the footer stays below what scrolls";
    // A scrolling card uses all the room it has and is not merely kept below it.
    EXPECT_EQ(panel.height(), room);
    // Found by name as a plain widget and then cast without a check, so the name must stay
    // reserved for a ScrollFade.
    auto* fade = static_cast<ScrollFade*>(scroller->findChild<QWidget*>("scrollFade"));
    ASSERT_NE(fade, nullptr);
    QScrollBar* bar = scroller->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // At the top only the lower edge fades, and at the end only the upper one, so a fade marks the
    // side where more can be reached.
    EXPECT_TRUE(fade->isVisible() && fade->fadesBottom() && !fade->fadesTop()) << "more lies below";
    bar->setValue(bar->maximum());
    EXPECT_TRUE(fade->fadesTop() && !fade->fadesBottom()) << "more lies above";

    // A refresh keeps the card where it was scrolled.
    const int bottom = bar->value();
    panels.model().controller().retile();
    advance(0.5);
    panels.refresh();
    auto* view = panel.findChild<MenuPanelView*>();
    ASSERT_NE(view, nullptr);
    // A refresh that finds nothing new notifies nobody and might leave the sections as they are,
    // so the rebuild is called directly to put the scroll position to the test.
    view->rebuild();
    QApplication::processEvents();
    // The scroller is looked up again, since the rebuild may have replaced the one that bar
    // belongs to.
    EXPECT_EQ(panel.findChild<QScrollArea*>("cardScroller")->verticalScrollBar()->value(), bottom);
}

// The heights lie on both sides of the point where the card starts to scroll. The generator names
// the cases after them, such as "360Points", so a failure tells its screen.
INSTANTIATE_TEST_SUITE_P(ScreenHeight, MenuPanelRoomTest, testing::Values(360, 540, 720),
                         [](const auto& info) { return std::to_string(info.param) + "Points"; });

} // namespace
} // namespace brivola
