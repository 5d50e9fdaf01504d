/*
 * Checks the settings model without a window: what it takes over from the controller and the
 * desktop, and what its edits do to them. An edit is followed from the model to the controller's
 * settings, to the saved file and back into the model's own copy. The later tests treat the model
 * as a small state machine, in which recording a shortcut or showing the report sets and clears
 * optional values. The tests with many cases are tables, and each row carries its name for the
 * failure text.
 */
#include "Platform/InputState.h"
#include "SettingsFixture.h"
#include "TilerCore/Key.h"

#include <QUrl>
#include <QUrlQuery>
#include <functional>

namespace brivola {
namespace {

using Model = SettingsFixture;

constexpr Modifiers ctrlOpt{Modifiers::control, Modifiers::option};

TEST_F(Model, StartsFromTheControllerWithTheDefaultLayoutAndTheLoginItem) {
    // Status and gap are changed before the model exists, so it has to pick them up by itself and
    // not through a change callback.
    desk.system().setLoginStatus(LoginItemStatus::requiresApproval);
    controller->update([](TilerSettings& s) { s.gap = 12; });
    SettingsModel& m = makeModel();
    EXPECT_EQ(m.settings(), controller->settings());
    EXPECT_EQ(m.prefs().style, LayoutStyle::grid);
    EXPECT_EQ(m.prefs().count, 3);
    EXPECT_EQ(m.loginStatus(), "approval");
    // Joined with "or" inside one EXPECT_FALSE, the check fails as soon as one of the five
    // optionals holds a value.
    EXPECT_FALSE(m.displayKey() || m.recording() || m.message() || m.reportText() || m.requestedTab());
    EXPECT_FALSE(m.reportCopied());

    struct Case {
        LoginItemStatus status;
        const char* text;
    };
    // Four states map to three texts: an item that was not found reads "off", the same as one that
    // is not registered.
    for (const Case c :
         {Case{LoginItemStatus::enabled, "on"}, Case{LoginItemStatus::notRegistered, "off"},
          Case{LoginItemStatus::notFound, "off"}, Case{LoginItemStatus::requiresApproval, "approval"}}) {
        EXPECT_EQ(SettingsModel::loginText(c.status), c.text);
    }
}

TEST_F(Model, EveryBoundEditGoesThroughTheControllerAndIsSaved) {
    // One day of activity is put in first, because the "reset activity" case would otherwise find
    // the days empty without having done anything.
    controller->update([](TilerSettings& s) { s.activity.days["2026-12-01"] = {.windowsTiled = 3}; });
    SettingsModel& m = makeModel();
    // The edit goes in through the model; the check is a plain function of the settings, so the
    // same one can be put to the controller's copy and to the saved file.
    struct Case {
        const char* name;
        std::function<void(SettingsModel&)> edit;
        std::function<bool(const TilerSettings&)> holds;
    };
    const std::vector<Case> cases{
        {"gap", [](SettingsModel& m) { m.bind(&TilerSettings::gap).set(14); },
         [](const TilerSettings& s) { return s.gap == 14; }},
        {"tiling", [](SettingsModel& m) { m.bind(&TilerSettings::isEnabled).set(false); },
         [](const TilerSettings& s) { return !s.isEnabled; }},
        {"new window",
         [](SettingsModel& m) { m.bind(&TilerSettings::newWindow).set(TileBoard::NewWindow::mainTile); },
         [](const TilerSettings& s) { return s.newWindow == TileBoard::NewWindow::mainTile; }},
        {"when full",
         [](SettingsModel& m) { m.bind(&TilerSettings::whenFull).set(TileBoard::WhenFull::floating); },
         [](const TilerSettings& s) { return s.whenFull == TileBoard::WhenFull::floating; }},
        {"highlight",
         [](SettingsModel& m) { m.bind(&TilerSettings::highlight).set(HighlightStyle::allBorders); },
         [](const TilerSettings& s) { return s.highlight == HighlightStyle::allBorders; }},
        {"tone", [](SettingsModel& m) { m.bind(&TilerSettings::cleanTone).set(CleanTone::gray); },
         [](const TilerSettings& s) { return s.cleanTone == CleanTone::gray; }},
        {"appearance",
         [](SettingsModel& m) { m.bind(&TilerSettings::appearance).set(AppearanceChoice::system); },
         [](const TilerSettings& s) { return s.appearance == AppearanceChoice::system; }},
        {"dim amount", [](SettingsModel& m) { m.bind(&TilerSettings::dimAmount).set(0.5); },
         [](const TilerSettings& s) { return s.dimAmount == 0.5; }},
        {"reset activity", [](SettingsModel& m) { m.edit([](TilerSettings& s) { s.activity.reset(); }); },
         [](const TilerSettings& s) { return s.activity.days.empty(); }},
    };
    // The cases share one model and controller and are not undone in between, so each case must
    // set a value that differs from the default or from what an earlier case left. The gap check
    // after the loop relies on the 14 from the first case.
    for (const Case& c : cases) {
        const int changes = stateChanges;
        c.edit(m);
        EXPECT_TRUE(c.holds(controller->settings())) << c.name;
        EXPECT_TRUE(c.holds(store().load())) << c.name;
        EXPECT_EQ(m.settings(), controller->settings()) << c.name;
        // At least one report is asked for, not exactly one, so an edit may cause further state
        // changes.
        EXPECT_GE(stateChanges - changes, 1) << c.name;
    }
    EXPECT_EQ(m.bind(&TilerSettings::gap).get(), 14);

    // The same value again changes nothing anywhere.
    const int changes = stateChanges;
    const int notes = modelChanges;
    // Gap is still 14 from the table. Both counters were read just before, so a needless save or
    // notification would show as a higher count.
    m.bind(&TilerSettings::gap).set(14);
    EXPECT_EQ(stateChanges, changes);
    EXPECT_EQ(modelChanges, notes);
}

TEST_F(Model, StyleAndCountActOnTheWindowsScreenAndReadItsLayoutBack) {
    SettingsModel& m = makeModel();
    const std::string key = Displays::all(desk.platform()).front().key;
    m.setDisplayKey(key);
    m.setStyle(LayoutStyle::columns);
    // Seven is more than the controller allows for columns on this screen. The model must show the
    // 5 that the controller kept, not the 7 it passed on.
    m.setCount(7);
    EXPECT_EQ(m.prefs(), controller->prefs(key));
    EXPECT_EQ(m.prefs().style, LayoutStyle::columns);
    EXPECT_EQ(m.prefs().count, 5) << "clamped by the controller";
    EXPECT_EQ(m.settings(), controller->settings());
}

TEST_F(Model, LoginChangesShowTheRealStateAndWhyAChangeFailed) {
    SettingsModel& m = makeModel();
    m.setLogin(true);
    EXPECT_EQ(m.loginStatus(), "on");
    EXPECT_FALSE(m.message());

    // The failure text begins in lower case and holds the full home path. The message expected
    // below begins with a capital and has "~" in place of that path.
    desk.system().setLoginFailure("cannot remove " + desk.system().homeDirectory() +
                                  "/.config/autostart/app.brivola.Brivola.desktop: Permission denied");
    // The removal fails, so the item is still registered: the model must read the status again and
    // not show the "off" that was asked for.
    m.setLogin(false);
    EXPECT_EQ(m.loginStatus(), "on");
    EXPECT_EQ(m.message(),
              "Cannot remove ~/.config/autostart/app.brivola.Brivola.desktop: Permission denied");

    desk.system().setLoginFailure(std::nullopt);
    // The same request succeeds once the failure is lifted, and the message of the failed attempt
    // has to go with it.
    m.setLogin(false);
    EXPECT_EQ(m.loginStatus(), "off");
    EXPECT_FALSE(m.message());
}

TEST_F(Model, RecordingAcceptsRefusesOrCancelsEachKeyPress) {
    // An empty message means that nothing is shown, and an empty shortcut means that the action is
    // turned off. Where a press is refused or cancelled the shortcut stays at grid.
    struct Case {
        const char* name;
        KeyCombo press;
        std::optional<std::string> message;
        bool stillRecording;
        std::optional<KeyCombo> shortcut; // of layoutGrid afterwards
    };
    // The keys that layoutGrid has by default. Each round resets the shortcuts, so this is also
    // what a refused press must leave in place.
    const KeyCombo grid{Key::g, ctrlOpt};
    const std::vector<Case> cases{
        {"delete alone turns it off", {51, {}}, std::nullopt, false, std::nullopt},
        {"escape alone cancels", {53, {}}, std::nullopt, false, grid},
        {"a plain letter asks for a modifier",
         {Key::a, {}},
         std::string(SettingsModel::modifierHint),
         true,
         grid},
        {"modified delete is a key like any other",
         {51, ctrlOpt},
         std::nullopt,
         false,
         KeyCombo{51, ctrlOpt}},
        {"modified escape too",
         {53, Modifiers::command},
         std::nullopt,
         false,
         KeyCombo{53, Modifiers::command}},
        {"its own keys are no clash", grid, std::nullopt, false, grid},
        {"another action's keys",
         {Key::t, ctrlOpt},
         "Ctrl+Alt+T already does “Turn tiling on or off”. Pick other keys.",
         true,
         grid},
        {"keys another program holds",
         {Key::space, Modifiers::command},
         "Super+Space is held by another program (the window manager, for example). Pick other keys.",
         true,
         grid},
        {"free keys",
         {Key::a, {Modifiers::command, Modifiers::shift}},
         std::nullopt,
         false,
         KeyCombo{Key::a, {Modifiers::command, Modifiers::shift}}},
    };
    // Reserved for another program before the loop; the row with Super+Space depends on it.
    desk.reserveHotKey(Key::space, modifierFlag::command);
    for (const Case& c : cases) {
        // Every row starts from the default shortcuts and a new model, so neither keys nor a
        // message from the row before can decide the result.
        controller->update([](TilerSettings& s) { s.shortcuts.resetAll(); });
        SettingsModel& m = makeModel();
        m.setRecording(TilerAction::layoutGrid);
        m.record(c.press, TilerAction::layoutGrid);
        EXPECT_EQ(m.message(), c.message) << c.name;
        EXPECT_EQ(m.recording().has_value(), c.stillRecording) << c.name;
        EXPECT_EQ(controller->settings().shortcuts.combo(TilerAction::layoutGrid), c.shortcut) << c.name;
        EXPECT_EQ(store().load().shortcuts, controller->settings().shortcuts) << c.name;
        EXPECT_EQ(m.settings(), controller->settings()) << c.name;
    }
}

TEST_F(Model, ARefusedPressKeepsWaitingForTheNext) {
    SettingsModel& m = makeModel();
    m.setRecording(TilerAction::retile);
    // A letter without a modifier is refused, which leaves a hint and keeps recording. The second
    // press needs no new setRecording, and taking it clears both the hint and the recording.
    m.record({Key::a, {}}, TilerAction::retile);
    m.record({Key::a, Modifiers::command}, TilerAction::retile);
    EXPECT_FALSE(m.recording());
    EXPECT_FALSE(m.message());
    EXPECT_EQ(controller->settings().shortcuts.combo(TilerAction::retile),
              (KeyCombo{Key::a, Modifiers::command}));
}

TEST_F(Model, TheReportShowsHidesAndGoesToMailWithACopyOnTheClipboard) {
    FakeUpdates updates;
    // A channel name that the report has to contain, which shows that the report asks the update
    // controller handed to the model.
    updates.channel = "beta";
    SettingsModel& m = makeModel(&updates);
    m.toggleReport();
    ASSERT_TRUE(m.reportText());
    EXPECT_NE(m.reportText()->find("beta"), std::string::npos) << "names the channel";
    EXPECT_FALSE(m.reportCopied());
    // Showing and hiding alone must neither copy nor open; only the mail step below does that.
    m.toggleReport();
    EXPECT_FALSE(m.reportText());
    EXPECT_FALSE(m.reportCopied());
    EXPECT_TRUE(copied.empty() && opened.empty());

    // Called while the report is hidden: it shows the report, copies it once and opens one
    // address.
    m.emailSupport();
    ASSERT_TRUE(m.reportText());
    EXPECT_TRUE(m.reportCopied());
    ASSERT_EQ(copied, std::vector<std::string>{*m.reportText()});
    ASSERT_EQ(opened.size(), 1u);
    // Strict mode rejects an address with characters that should have been encoded, such as a bare
    // space, where the tolerant mode would repair it and hide the mistake.
    const QUrl url(QString::fromStdString(opened[0]), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path().toStdString(), SettingsModel::supportAddress);
    // Spaces must be written as %20. QUrlQuery leaves a plus sign as it is, so the decoded checks
    // below also depend on this.
    EXPECT_NE(opened[0].find("subject=Brivola%20problem&body="), std::string::npos);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Brivola problem");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded).toStdString(),
              "What happened?\n\n\n(Paste the report here: it is already on your clipboard.)")
        << "the report goes by the clipboard, not in the address";

    // Hiding the report also clears the copied mark, so a report shown later does not start as
    // copied.
    m.toggleReport();
    EXPECT_FALSE(m.reportText());
    EXPECT_FALSE(m.reportCopied());
}

} // namespace
} // namespace brivola
