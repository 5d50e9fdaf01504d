/*
 * Checks the plain functions behind the settings pages: the texts and figures they show, the
 * warning beside a shortcut, the names of the tabs, and the step from a Qt key event to a stored
 * combination. None of it needs a window or a controller; inputs go in directly and the results
 * are compared with tables. The figures are mostly cut off rather than rounded up, and the tables
 * pin that along with extreme values.
 */
#include "TilerCore/Key.h"
#include "TilerCore/SystemShortcuts.h"
#include "TilerUI/Settings/KeyRecorder.h"
#include "TilerUI/Settings/SettingsTab.h"
#include "TilerUI/Settings/SettingsTexts.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace brivola {
namespace {

namespace T = SettingsTexts;

TEST(SettingsTexts, FiguresReadAsThePagesShowThem) {
    // The text is computed while the table is built, so a row that fails is known by its index
    // alone.
    struct Case {
        std::string shown;
        std::string expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Gaps are held to 0 to 24 and NaN counts as 0. Percentages are cut, not rounded: 0.29 * 100
    // comes out just under 29 as a double, so it reads 28%. Each tiled window saves 6 seconds: 14
    // give 84 s, 15 give 90 s and read as 1 min, 29 give 174 s and read as 2 min. The largest
    // count is worked out as a double, 2^63 * 6 / 60, and the smallest is held at the lowest
    // 64-bit value instead of overflowing.
    const std::vector<Case> cases{
        {T::gap(0), "0 pt"},
        {T::gap(24), "24 pt"},
        {T::gap(7.5), "7 pt"},
        {T::gap(inf), "24 pt"},
        {T::gap(std::nan("")), "0 pt"},
        {T::percent(0.29), "28%"},
        {T::percent(0.1), "10%"},
        {T::percent(0.8), "80%"},
        {T::percent(0.35), "35%"},
        {T::delay(0.35), "0.3 s"},
        {T::delay(0.1), "0.1 s"},
        {T::delay(1.5), "1.5 s"},
        {T::saved({}), "0 s"},
        {T::saved({.windowsTiled = 14}), "84 s"},
        {T::saved({.windowsTiled = 15}), "1 min"},
        {T::saved({.windowsTiled = 29}), "2 min"},
        {T::saved({.windowsTiled = 600}), "60 min"},
        {T::saved({.windowsTiled = std::numeric_limits<std::int64_t>::max()}), "922337203685477632 min"},
        {T::saved({.windowsTiled = std::numeric_limits<std::int64_t>::min()}), "-9223372036854775808 s"},
        {T::version(std::nullopt), "development"},
        {T::version("2.1.0-beta.3"), "2.1.0 beta 3"},
        {T::version("1-beta.2-beta.3"), "1 beta 2 beta 3"},
        {T::version("1.4.2"), "1.4.2"},
        {T::capacitySentence(LayoutStyle::columns, 3), "Columns holds up to 3 windows on this screen. Each "
                                                       "screen keeps its own layout; this is the screen this "
                                                       "window is on."},
        {T::ruleSubtitle({.app = "a", .titlePrefix = std::nullopt}), "All windows"},
        {T::ruleSubtitle({.app = "a", .titlePrefix = "Picture"}), "Windows starting “Picture”"},
        {T::shownName("org.example.x", std::nullopt), "org.example.x"},
        {T::shownName("x", "My.app Viewer.app"), "My Viewer"},
        {T::chordAccessibility(TilerAction::layoutGrid,
                               KeyCombo{Key::g, {Modifiers::control, Modifiers::option}}),
         "Grid layout, Ctrl+Alt+G. Click to change."},
        {T::chordAccessibility(TilerAction::retile, std::nullopt),
         "Arrange every window again, off. Click to change."},
        {T::keyboardFootnote(std::nullopt),
         "Click a shortcut and press new keys. Esc cancels, Delete turns it off."},
        {T::keyboardFootnote("clash"), "clash"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].shown, cases[i].expected) << i;
    }
    // A failure message comes before the hint about approval; with no failure and the status "off"
    // there is no footnote.
    EXPECT_EQ(T::loginFootnote("failed", "approval"), "failed");
    EXPECT_EQ(T::loginFootnote(std::nullopt, "approval"),
              "Allow Brivola among the startup applications in your desktop's settings.");
    EXPECT_EQ(T::loginFootnote(std::nullopt, "off"), std::nullopt);
}

TEST(SettingsTexts, ARowWarnsOfKeysAnotherProgramHoldsOrThatCouldNotBeSetUp) {
    ShortcutMap map;
    // Stands for what the desktop reports as taken: just Super+Space.
    const ShortcutTable system = SystemShortcuts::held({KeyCombo{Key::space, Modifiers::command}});
    map.set({Key::space, Modifiers::command}, TilerAction::retile);
    // The last argument says that setting up the keys failed. If the table lists the keys, the row
    // names that cause; layoutRows has keys that are not listed, so it gets the general text.
    EXPECT_EQ(T::shortcutWarning(map, TilerAction::retile, system, true), "Another program holds these keys");
    EXPECT_EQ(T::shortcutWarning(map, TilerAction::layoutRows, system, true),
              "These keys could not be set up");
    // Two actions on the same keys: neither row warns.
    map.set({Key::g, {Modifiers::control, Modifiers::option}}, TilerAction::cheatSheet);
    // cheatSheet now shares Ctrl+Alt+G with layoutGrid, and the last argument is left out here.
    EXPECT_EQ(T::shortcutWarning(map, TilerAction::cheatSheet, system), std::nullopt);
    EXPECT_EQ(T::shortcutWarning(map, TilerAction::layoutGrid, system), std::nullopt);
    // A disabled action has no keys, so a holder of its former keys no longer matters.
    map.disable(TilerAction::retile);
    EXPECT_EQ(T::shortcutWarning(map, TilerAction::retile, system), std::nullopt);
}

TEST(SettingsTabs, RawValuesTitlesAndOrder) {
    // Must have an entry for each tab, in the order of allSettingsTabs, since the loop uses one
    // index for both.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"general", "General"}, {"focus", "Focus"},       {"keyboard", "Keyboard"},
        {"apps", "Apps"},       {"activity", "Activity"}, {"about", "About"}};
    for (std::size_t i = 0; i < allSettingsTabs.size(); ++i) {
        EXPECT_EQ(toString(allSettingsTabs[i]), expected[i].first);
        EXPECT_EQ(title(allSettingsTabs[i]), expected[i].second);
        EXPECT_EQ(settingsTabFromString(expected[i].first), allSettingsTabs[i]);
    }
    // Raw values are matched exactly, so the displayed title with its capital is not accepted, nor
    // is an empty text.
    EXPECT_EQ(settingsTabFromString("General"), std::nullopt);
    EXPECT_EQ(settingsTabFromString(""), std::nullopt);
}

TEST(KeyRecorder, TurnsKeyEventsIntoStoredCombinations) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyCombo> combo;
    };
    // Qt reports the character, the store wants the key: Shift with "!" is kept as the 1 key with
    // Shift. Delete alone becomes 51 like Backspace, so both turn a shortcut off, but with Ctrl it
    // keeps its own code, 117. The keypad flag on an arrow is dropped. A modifier pressed by
    // itself, or a key without a stored code such as MediaPlay, gives nothing.
    const std::vector<Case> cases{
        {Qt::Key_G, Qt::ControlModifier | Qt::AltModifier,
         KeyCombo{Key::g, {Modifiers::control, Modifiers::option}}},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::MetaModifier,
         KeyCombo{Key::k1, {Modifiers::shift, Modifiers::command}}},
        {Qt::Key_Backspace, Qt::NoModifier, KeyCombo{51, {}}},
        {Qt::Key_Escape, Qt::NoModifier, KeyCombo{53, {}}},
        {Qt::Key_Delete, Qt::NoModifier, KeyCombo{51, {}}},
        {Qt::Key_Delete, Qt::ControlModifier, KeyCombo{117, Modifiers::control}},
        {Qt::Key_Left, Qt::KeypadModifier | Qt::ControlModifier, KeyCombo{Key::left, Modifiers::control}},
        {Qt::Key_F1, Qt::NoModifier, KeyCombo{122, {}}},
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_F13, Qt::ControlModifier, KeyCombo{105, Modifiers::control}},
        {Qt::Key_F20, Qt::NoModifier, KeyCombo{90, {}}},
        {Qt::Key_VolumeUp, Qt::AltModifier, KeyCombo{72, Modifiers::option}},
        {Qt::Key_MediaPlay, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyRecorder::combo(c.key, c.modifiers), c.combo) << c.key;
    }
}

} // namespace
} // namespace brivola
