/*
 * Covers how settings are loaded, changed, saved and shared between two running copies. Changes go
 * in through update(), setEnabled() or setStyle(), and the tests then look at the settings file,
 * the log, the count of state signals, the status file and the window frames. The clock is
 * advanced only where a delayed or timed pass is meant, so effects seen without that happened
 * within the call itself. Loading is tested with make() alone, on files put in place beforehand.
 */
#include "ControllerFixture.h"
#include "Platform/InputState.h"
#include "TilerCore/KeyCombo.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace brivola {
namespace {

class ControllerSettingsTest : public ControllerTest {
protected:
    // Started, the first pass done, nothing saved yet; retile's key is then taken by another program, so
    // every registration of the shortcuts after this point shows up as one failure, logged.
    void SetUp() override {
        enableStatusFile();
        addScreen();
        start();
        advance(0.15);
        desk().reserveHotKey(47, modifierFlag::control | modifierFlag::option);
        // Clears the trace of the first pass, so that passRan() starts out false.
        std::filesystem::remove(statusFile());
        ASSERT_FALSE(std::filesystem::exists(settingsFile()));
    }

    // A pass leaves the status file behind, and remove() returns true only if there was a file to
    // remove. Asking therefore also resets: a second call is false until another pass has run.
    bool passRan() { return std::filesystem::remove(statusFile()); }
};

// The flags say what one update() call does before it returns: write the settings file, register
// the shortcuts again, run a layout pass.
struct UpdateCase {
    std::string name;
    std::function<void(TilerSettings&)> change;
    bool saved;
    bool registered;
    bool pass;
};

TEST_F(ControllerSettingsTest, AnUpdateSavesRegistersAndRelaysOutAsTheChangeAsks) {
    // The first case sets the value already in force, so even a change function that assigns
    // something costs nothing when the result is equal. Gap, window rules and policy affect the
    // layout and bring a pass; appearance, dimming and usage numbers are only saved. Switching
    // tiling off through update() brings no pass either.
    const std::vector<UpdateCase> cases = {
        {"nothing changed", [](TilerSettings& s) { s.appearance = AppearanceChoice::dark; }, false, false,
         false},
        {"appearance", [](TilerSettings& s) { s.appearance = AppearanceChoice::light; }, true, false, false},
        {"dimming amount", [](TilerSettings& s) { s.dimAmount = 0.5; }, true, false, false},
        {"usage numbers", [](TilerSettings& s) { s.activity.days["2026-12-31"].keyboardActions = 1; }, true,
         false, false},
        {"tiling switch", [](TilerSettings& s) { s.isEnabled = false; }, true, false, false},
        {"shortcuts", [](TilerSettings& s) { s.shortcuts.disable(TilerAction::cheatSheet); }, true, true,
         false},
        {"gap", [](TilerSettings& s) { s.gap = 12; }, true, false, true},
        {"new-window rule", [](TilerSettings& s) { s.newWindow = TileBoard::NewWindow::mainTile; }, true,
         false, true},
        {"when-full rule", [](TilerSettings& s) { s.whenFull = TileBoard::WhenFull::floating; }, true, false,
         true},
        {"policy", [](TilerSettings& s) { s.policy.excludedApps.insert("com.example.notes"); }, true, false,
         true},
        {"shortcuts and gap",
         [](TilerSettings& s) {
             s.shortcuts.disable(TilerAction::cheatSheet);
             s.gap = 4;
         },
         true, true, true},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The undoing update of the previous case may have written the file again; without this,
        // its existence would say nothing about the present case.
        std::filesystem::remove(settingsFile());
        const int signalsBefore = stateChanges();
        const std::size_t errorsBefore = logLines(LogLevel::error).size();
        const TilerSettings before = controller().settings();
        TilerSettings expected = before;
        // The same function is applied to a copy, which gives the settings the controller must end
        // up with and the file must hold.
        c.change(expected);

        controller().update(c.change);

        EXPECT_EQ(controller().settings(), expected);
        EXPECT_EQ(std::filesystem::exists(settingsFile()), c.saved);
        if (c.saved) {
            EXPECT_EQ(savedSettings(), expected);
        }
        // With one key taken, one round of registration logs exactly one error, so the growth of
        // the log counts the rounds: 1 if the shortcuts were registered, 0 if they were left
        // alone.
        EXPECT_EQ(logLines(LogLevel::error).size() - errorsBefore, c.registered ? 1u : 0u);
        if (c.registered) {
            EXPECT_EQ(controller().hotkeyFailures(), 1);
            EXPECT_EQ(logLines(LogLevel::error).back(), "1 shortcuts could not be registered");
        }
        EXPECT_EQ(passRan(), c.pass);
        // The pass signals too.
        EXPECT_EQ(stateChanges() - signalsBefore, (c.saved ? 1 : 0) + (c.pass ? 1 : 0));

        // Undoing the change is an update like any other: it can save, register and run a pass.
        // passRan() is called only to clear the status file, and the key is reserved again so that
        // the next case starts as SetUp left things. Two cases touch the shortcuts, once by the
        // change and once by the undoing, which makes the four errors counted at the end.
        controller().update([&](TilerSettings& s) { s = before; });
        passRan();
        desk().reserveHotKey(47, modifierFlag::control | modifierFlag::option);
    }
    EXPECT_EQ(logLines(LogLevel::error).size(),
              4u); // each shortcut change registered and failed once, each way
}

TEST_F(ControllerSettingsTest, SwitchingTilingOnSavesAndSignalsEachTimeAndAsksForOneDelayedPass) {
    const double begin = elapsed();
    // Tiling is on already, yet the call still saves. Removing the file is both the check of the
    // first save and the preparation for the second.
    controller().setEnabled(true);
    EXPECT_TRUE(std::filesystem::remove(settingsFile()));
    controller().setEnabled(true);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    // One signal from the first pass in SetUp and one from each of the two calls; the delayed pass
    // has not run yet.
    EXPECT_EQ(stateChanges(), 3);
    EXPECT_FALSE(passRan());

    // Just short of the delay and then exactly at it. Both calls asked for a pass at the same
    // moment, and nothing more comes up to begin + 1.0, which is 1.15 s and still before the
    // timer's tick at 2.0.
    advanceTo(begin + 0.149);
    EXPECT_FALSE(passRan());
    advanceTo(begin + 0.15);
    EXPECT_TRUE(passRan());
    advanceTo(begin + 1.0);
    EXPECT_FALSE(passRan());
}

TEST_F(ControllerSettingsTest, SwitchingTilingOffSavesAndSignalsAndSchedulesNothing) {
    controller().setEnabled(false);
    EXPECT_FALSE(savedSettings().isEnabled);
    // The first pass made one signal and the switch the other.
    EXPECT_EQ(stateChanges(), 2);
    advanceTo(1.9);
    EXPECT_FALSE(passRan());
    // The timer's passes stop at the switch; only the status file says they ran.
    advanceTo(2.0);
    EXPECT_TRUE(passRan());
    EXPECT_EQ(stateChanges(), 2);
}

TEST(ControllerSettingsSaveTest, AFailedSaveIsLoggedAndTheChangeKept) {
    ControllerHarness t;
    // A file where the folder should be: the folder cannot be made, whoever runs the test.
    std::ofstream(t.dataDir() / "blocked") << "x";
    t.useSettingsFile(t.dataDir() / "blocked" / "settings.json");
    t.start();
    t.controller().update([](TilerSettings& s) { s.gap = 3; });
    t.controller().setEnabled(false);
    EXPECT_EQ(t.controller().settings().gap, 3);
    EXPECT_FALSE(t.controller().settings().isEnabled);
    const auto errors = t.logLines(LogLevel::error);
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& line : errors) {
        // rfind() with position 0 can match only at the start, so this tests the prefix and leaves
        // the reason that follows it open.
        EXPECT_EQ(line.rfind("could not save settings: ", 0), 0u) << line;
    }
    // The clock never moves here, so no pass has signalled: the two signals are those of the two
    // changes, sent although neither could be saved.
    EXPECT_EQ(t.stateChanges(), 2);
}

// A settings file that is not taken as it stands is named in the log with what became of it, so that the
// user who finds the defaults again can find the copy too.
TEST(ControllerSettingsLoadTest, ASettingsFileNotTakenWholeIsLoggedWithWhereItIsKept) {
    struct Case {
        std::string name;
        std::optional<std::string> file; // none: no file; an empty text: a folder in the file's place
        LogLevel level;
        std::string line; // none logged when empty
    };
    // The empty file is written as a single newline because an empty text already stands for the
    // folder. Text that cannot be used at all is an error, while a file with single bad values is
    // only a notice, as the rest of it still counts.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, LogLevel::error, ""},
        {"a file read whole", R"({"gap": 3, "hasCompletedWelcome": true})", LogLevel::error, ""},
        {"an empty file", "\n", LogLevel::error,
         "settings.json holds no settings that can be read: the defaults are used, and a copy of it is kept "
         "as settings.bak.json"},
        {"a file cut short", R"({"gap": 3, "memory": {"perSc)", LogLevel::error,
         "settings.json holds no settings that can be read: the defaults are used, and a copy of it is kept "
         "as settings.bak.json"},
        {"a list", "[1, 2]", LogLevel::error,
         "settings.json holds no settings that can be read: the defaults are used, and a copy of it is kept "
         "as settings.bak.json"},
        {"a value of the wrong kind", R"({"gap": "wide", "hasCompletedWelcome": true})", LogLevel::notice,
         "some values in settings.json could not be read and keep their defaults; a copy of it is kept as "
         "settings.bak.json"},
        {"a number no control could set", R"({"gap": 5000, "hasCompletedWelcome": true})", LogLevel::notice,
         "some values in settings.json lay outside what the settings allow and were brought within range; a "
         "copy of it is kept as settings.bak.json"},
        {"a folder in its place", "", LogLevel::error,
         "settings.json cannot be read: the defaults are used, and it is set aside before it is next saved"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ControllerHarness t;
        if (test.file && test.file->empty()) {
            std::filesystem::create_directories(t.settingsFile());
        } else if (test.file) {
            std::ofstream(t.settingsFile()) << *test.file;
        }
        // make() without start(): the file is read, and the log line written, when the controller
        // is created.
        t.make();
        // Errors and notices are put together so that a line logged at the wrong level, or a
        // second line, also shows up.
        std::vector<std::string> told = t.logLines(LogLevel::error);
        const std::vector<std::string> notices = t.logLines(LogLevel::notice);
        told.insert(told.end(), notices.begin(), notices.end());
        if (test.line.empty()) {
            EXPECT_EQ(told, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(t.logLines(test.level), std::vector<std::string>{test.line});
        EXPECT_EQ(told.size(), 1u);
        // The copy must match the original byte for byte. The folder is left out, since it is only
        // set aside at a later save.
        if (test.file && !test.file->empty()) {
            std::ifstream kept(t.settingsFile().parent_path() / "settings.bak.json");
            std::stringstream bytes;
            bytes << kept.rdbuf();
            EXPECT_EQ(bytes.str(), *test.file);
        }
    }
}

TEST(ControllerSettingsLoadTest, AStartRemovesWhatASaveKilledHalfwayLeft) {
    ControllerHarness t;
    // A file in the data folder bearing the settings file's name with a leading dot and a suffix.
    // Creating the controller must be enough to remove it.
    const std::filesystem::path left = t.dataDir() / ".settings.json.k9Lm2P";
    std::ofstream(left) << std::string(65536, '{');
    t.make();
    EXPECT_FALSE(std::filesystem::exists(left));
}

TEST(ControllerSettingsLayoutTest, AGapChangeLaysEveryScreenOutAtOnce) {
    ControllerHarness t;
    t.addScreen();
    t.addScreen({1440, 0, 1920, 1080});
    const auto pid = t.launch("com.example.notes", "Notes");
    const auto onLeft = t.openWindow(pid, {100, 100, 800, 600});
    const auto onRight = t.openWindow(pid, {1600, 100, 800, 600});
    t.start();
    // Lets the first layout and whatever follows it finish, so that the frames read next are at
    // rest.
    t.advance(3);
    const PlatformRect left = t.frame(onLeft);
    const PlatformRect right = t.frame(onRight);

    // A change that does not concern the layout must leave the frames where they are.
    t.controller().update([](TilerSettings& s) { s.appearance = AppearanceChoice::light; });
    EXPECT_EQ(t.frame(onLeft), left);

    // The clock is not advanced afterwards, so the new frames must be in place when update()
    // returns, on both screens.
    t.controller().update([](TilerSettings& s) { s.gap += 10; });
    // The whole gap lies between a screen's edge and its first tile.
    EXPECT_EQ(t.frame(onLeft).x, left.x + 10);
    EXPECT_EQ(t.frame(onRight).x, right.x + 10);
}

// Binary mode keeps the bytes as they are, so that two readings can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two displays of one user, each with its own copy of the program, share one settings file.
class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before b starts, or b would begin with a file of its own. Each copy is then
        // started and advanced separately; windows[0] belongs to a and windows[1] to b.
        b.useSettingsFile(a.settingsFile());
        for (ControllerHarness* copy : {&a, &b}) {
            copy->addScreen();
            windows.push_back(copy->openWindow(copy->launch("com.example.notes", "Notes")));
            copy->start();
            copy->advance(0.15);
        }
    }

    ControllerHarness a;
    ControllerHarness b;
    std::vector<SimWindowId> windows;
};

TEST_F(TwoCopiesTest, NeitherCopyDropsTheOthersChangesAndUsageNumbersAddUp) {
    const std::string key = a.firstDisplayKey();
    // Changes alternate between the copies and neither clock is advanced, so nothing timed can
    // carry one copy's change to the other. Each save has to keep what the other copy wrote before
    // it.
    a.controller().setEnabled(false);
    b.controller().setStyle(LayoutStyle::rows, key, ActivityStats::Input::mouse);
    a.controller().setStyle(LayoutStyle::columns, "another screen", ActivityStats::Input::keyboard);
    // Both copies are gone before the file is read, so it also holds what they write on closing.
    b.destroy();
    a.destroy();

    const TilerSettings saved = a.savedSettings();
    EXPECT_FALSE(saved.isEnabled);
    EXPECT_EQ(saved.memory.prefs(key).style, LayoutStyle::rows);
    EXPECT_EQ(saved.memory.prefs("another screen").style, LayoutStyle::columns);
    // One style change by mouse in b and one by keyboard in a add up to 2; if one copy's numbers
    // replaced the other's, the total would be 1.
    EXPECT_EQ(saved.activity.allTime(), (ActivityStats::Day{2, 1, 1}));
}

TEST_F(TwoCopiesTest, ACopyFollowsWhatTheOtherSavedWhileItRuns) {
    const PlatformRect before = a.frame(windows[0]);
    const int signals = a.stateChanges();
    b.controller().update([](TilerSettings& s) {
        s.gap += 12;
        s.appearance = AppearanceChoice::light;
    });
    const std::string written = readText(a.settingsFile());

    // Takes a from 0.15 to 2.15 s, past the timer's tick at 2.0.
    a.advance(2);
    EXPECT_EQ(a.controller().settings().appearance, AppearanceChoice::light);
    EXPECT_EQ(a.frame(windows[0]).x, before.x + 12) << "laid out again with the other copy's gap";
    // More than before rather than an exact number, since the timer's own pass can signal too.
    EXPECT_GT(a.stateChanges(), signals);
    EXPECT_EQ(readText(a.settingsFile()), written) << "following writes nothing";

    // What this copy then changes goes on top of what it followed.
    a.controller().update([](TilerSettings& s) { s.dimOthers = true; });
    const TilerSettings saved = a.savedSettings();
    EXPECT_EQ(saved.appearance, AppearanceChoice::light);
    EXPECT_TRUE(saved.dimOthers);
    EXPECT_EQ(saved.gap, a.controller().settings().gap);
}

} // namespace
} // namespace brivola
