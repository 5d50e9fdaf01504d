/*
 * Builds the settings pages, cheat sheet, menu panel and welcome pages in several states and
 * checks that none of their texts uses a word or symbol of another desktop. The fixture puts the
 * simulated desktop into states that have messages of their own, and the test collects a list of
 * named factories. Each factory runs only after the permission for its view has been set, and
 * textsOf() then gathers what the widget tells the user. The recording messages and the
 * diagnostics report are plain strings and go through the same pattern at the end.
 */
#include "Platform/InputState.h"
#include "SettingsFixture.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/Key.h"
#include "TilerSystem/Controller/Diagnostics.h"
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/PanelRow.h"
#include "TilerUI/MenuPanel/MenuModel.h"
#include "TilerUI/MenuPanel/MenuPanelView.h"
#include "TilerUI/Notices/CheatSheetView.h"
#include "TilerUI/Settings/SettingsModel.h"
#include "TilerUI/Settings/SettingsTab.h"
#include "TilerUI/Settings/SettingsView.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brivola {
namespace {

// Words, glyphs and identities of the other desktop, none of which means anything here.
const QRegularExpression otherPlatform(QStringLiteral(
    "\\b(Mac|macOS|System Settings|Privacy & Security|menu bar|Option|Command|Spotlight|"
    "Finder|Dock|Mission Control|Login Items|Safari|Accessibility|Applications folder|"
    "in Applications|installed as an app|installing)\\b|[\u2303\u2325\u2318\u21E7]|com\\.apple"));

// Every text a view shows or tells assistive technology.
QStringList textsOf(const QWidget& root) {
    QStringList all{root.accessibleName(), root.toolTip()};
    // findChildren() searches the whole tree, not just direct children. Text in a widget of
    // another type than the three below is seen only through its accessible name, description or
    // tooltip.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        all << widget->accessibleName() << widget->accessibleDescription() << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            all << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            all << button->text();
        } else if (const auto* look = dynamic_cast<const LookLabel*>(widget)) {
            all << look->text();
        }
    }
    // Empty strings are dropped so that the size of the list tells how many real texts a view has.
    all.removeAll(QString());
    return all;
}

struct PlatformWordsTest : testing::Test, ControllerHarness {
    PlatformWordsTest() {
        addScreen();
        openWindow(launch("Gnome-terminal", "Terminal"), {100, 100, 800, 600}, "bash");
        // Every state that has words of its own: a login item waiting for approval, a shortcut another
        // program holds, and later a missing permission.
        desk().system().setLoginStatus(LoginItemStatus::requiresApproval);
        // Recording this same combination near the end of the test must report that another
        // program holds it.
        desk().reserveHotKey(Key::left, modifierFlag::control | modifierFlag::option);
        // Comes after the window, login state and reserved key are in place, so the controller
        // meets them when it starts.
        start();
        advance(0.5);
        LookRoot::install(root, LookRoot::palette(true, false), true);
    }

    // Parent of the views under test. Each view is deleted before root is, and a deleted QWidget
    // takes itself off its parent, so nothing is freed twice.
    QWidget root;
};

TEST_F(PlatformWordsTest, NoViewNorTheReportSpeaksOfTheOtherDesktop) {
    // The About page's update rows show only with an update controller.
    FakeUpdates updates;
    SettingsModel pages(desk().platform(), controller(), &updates,
                        {[](const std::string&) {}, [](const std::string&) {}});
    MenuModel menu(controller());
    const ShortcutMap map;
    WelcomeFlow::Callbacks callbacks;

    // The factory is kept apart from the permission it needs, because the permission has to be set
    // before the view is built.
    struct View {
        std::string name;
        std::function<QWidget*()> make;
        bool trusted = true;
    };
    std::vector<View> views;
    for (const SettingsTab tab : allSettingsTabs) {
        views.push_back({"settings " + std::string(toString(tab)),
                         [&, tab] { return new SettingsView(pages, tab, &root); }});
    }
    // Listed after the ordinary settings pages since it changes the shared model. The failure is
    // switched off again at once, so later views do not run into it.
    views.push_back({"settings general after a failed login item", [&] {
                         desk().system().setLoginFailure("cannot write the entry: Read-only file system");
                         pages.setLogin(false);
                         desk().system().setLoginFailure(std::nullopt);
                         return new SettingsView(pages, SettingsTab::general, &root);
                     }});
    views.push_back(
        {"cheat sheet", [&] { return new CheatSheetView(CheatSheet::groups(map), true, map, &root); }});
    for (const bool trusted : {true, false}) {
        views.push_back({std::string("menu panel") + (trusted ? "" : " without permission"),
                         [&] {
                             // The menu model is shared by both menu views, so it is refreshed
                             // after the permission has changed and before the panel reads it.
                             menu.refresh();
                             return new MenuPanelView(menu, std::nullopt, &root);
                         },
                         trusted});
    }
    views.push_back({"welcome page 4 after a failed login item", [&] {
                         // Steps count from 0, so step 3 is page 4.
                         auto* view = new WelcomeView(controller(), callbacks, 3, false, true, &root);
                         view->flow().appear();
                         desk().system().setLoginFailure("cannot write the entry: Read-only file system");
                         view->flow().setLogin(true);
                         desk().system().setLoginFailure(std::nullopt);
                         // The view was built before the login attempt failed, so it is rebuilt to
                         // bring the result into its labels.
                         view->rebuild();
                         return view;
                     }});
    for (std::int64_t step = 0; step < 4; ++step) {
        for (const bool trusted : {true, false}) {
            views.push_back(
                {"welcome page " + std::to_string(step + 1) + (trusted ? "" : " without permission"),
                 [&, step] {
                     // As with the tabs, step is captured by value because the loop variable is
                     // gone when the factory runs.
                     auto* view = new WelcomeView(controller(), callbacks, step, false, true, &root);
                     view->flow().appear();
                     advance(16); // long enough for the reopen hint
                     view->rebuild();
                     return view;
                 },
                 trusted});
        }
    }

    for (const View& view : views) {
        desk().setTrusted(view.trusted);
        // The view is owned here and destroyed at the end of each round, so views do not pile up
        // under root.
        std::unique_ptr<QWidget> made(view.make());
        // Lets events that are already queued run before the texts are read.
        QApplication::processEvents();
        const QStringList texts = textsOf(*made);
        // A view that came up empty would pass the word check without testing anything.
        EXPECT_GT(texts.size(), 3) << view.name;
        for (const QString& text : texts) {
            EXPECT_FALSE(otherPlatform.match(text).hasMatch()) << view.name << ": " << text.toStdString();
        }
    }

    // What the settings window says while recording and what the report writes.
    desk().setTrusted(true);
    // With no model known, the report has to fall back to "this computer", which the last check
    // looks for.
    desk().system().facts().hardwareModel = std::nullopt;
    std::vector<std::string> written{std::string(SettingsModel::modifierHint),
                                     Diagnostics::report(desk().platform(), controller(), "beta")};
    for (const KeyCombo& press : {KeyCombo{Key::left, {Modifiers::control, Modifiers::option}},
                                  KeyCombo{Key::left, Modifiers::command}}) {
        pages.setRecording(TilerAction::layoutGrid);
        // With swapLeft disabled, the first press meets the combination reserved in the fixture,
        // and entry 2 of the list must say so.
        pages.edit([](TilerSettings& s) { s.shortcuts.disable(TilerAction::swapLeft); });
        pages.record(press, TilerAction::layoutGrid);
        // A press that leaves no message adds an empty string, which keeps the entries in step and
        // passes the pattern.
        written.push_back(pages.message().value_or(""));
    }
    EXPECT_NE(written[2].find("another program"), std::string::npos) << written[2];
    for (const std::string& text : written) {
        EXPECT_FALSE(otherPlatform.match(QString::fromStdString(text)).hasMatch()) << text;
    }
    EXPECT_NE(written[1].find("\nComputer: this computer, Debian GNU/Linux 12"), std::string::npos)
        << "the report keeps its computer line, in this platform's words";
}

} // namespace
} // namespace brivola
