#include "TilerCore/SystemShortcuts.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using json = nlohmann::json;

KeyCombo combo(std::uint16_t keyCode, std::int64_t modifiers) {
    return KeyCombo{keyCode, Modifiers(modifiers)};
}

json shortcut(json enabled, json parameters) {
    json entry = json::object();
    if (!enabled.is_discarded()) {
        entry["enabled"] = enabled;
    }
    entry["value"] = {{"parameters", parameters}, {"type", "standard"}};
    return entry;
}

const json noEnabled = json(json::value_t::discarded);

// The built-in table with some rows changed: `moved` maps a name to its new combination, `gone` drops names.
ShortcutTable builtInWith(std::vector<std::pair<std::string, KeyCombo>> moved,
                          std::vector<std::string> gone) {
    ShortcutTable table;
    for (const auto& [combo, name] : SystemShortcuts::builtIn()) {
        if (std::find(gone.begin(), gone.end(), name) == gone.end() &&
            std::find_if(moved.begin(), moved.end(), [&](const auto& m) { return m.first == name; }) ==
                moved.end()) {
            table.emplace(combo, name);
        }
    }
    for (const auto& [name, combo] : moved) {
        table.emplace(combo, name);
    }
    return table;
}

TEST(SystemShortcuts, BuiltInHoldsTheFourteenWellKnownShortcuts) {
    const ShortcutTable expected{
        {combo(126, 1), "Mission Control"},
        {combo(125, 1), "Application windows"},
        {combo(123, 1), "Move left a space"},
        {combo(124, 1), "Move right a space"},
        {combo(49, 1), "Select the previous input source"},
        {combo(49, 3), "Select next source in Input menu"},
        {combo(49, 4), "Show Spotlight search"},
        {combo(49, 6), "Show Finder search window"},
        {combo(2, 6), "Turn Dock hiding on or off"},
        {combo(18, 1), "Switch to Desktop 1"},
        {combo(19, 1), "Switch to Desktop 2"},
        {combo(20, 1), "Switch to Desktop 3"},
        {combo(21, 1), "Switch to Desktop 4"},
        {combo(48, 4), "Switch applications"},
    };
    EXPECT_EQ(SystemShortcuts::builtIn(), expected);
    EXPECT_EQ(SystemShortcuts::defaultsByID().size(), 14u);
    EXPECT_EQ(SystemShortcuts::defaultsByID().at(-1).name, "Switch applications");
    EXPECT_EQ(SystemShortcuts::effective(json::object()), expected);
    EXPECT_EQ(SystemShortcuts::effective(json::array({1, 2})), expected);
}

TEST(SystemShortcuts, PreferencesDisableMoveAndAddRows) {
    const std::string other = "A macOS keyboard shortcut";
    struct Case {
        const char* what;
        json prefs;
        ShortcutTable expected;
    };
    const Case cases[] = {
        {"disabled by false",
         {{"32", shortcut(false, {65535, 126, 8650752})}},
         builtInWith({}, {"Mission Control"})},
        {"disabled by 0", {{"32", shortcut(0, {65535, 126, 8650752})}}, builtInWith({}, {"Mission Control"})},
        {"disabled by 0.0, parameters unread",
         {{"32", shortcut(0.0, "junk")}},
         builtInWith({}, {"Mission Control"})},
        {"enabled 1 keeps control-up", {{"32", shortcut(1, {65535, 126, 8650752})}}, builtInWith({}, {})},
        {"no enabled keeps control-up",
         {{"32", shortcut(noEnabled, {65535, 126, 8650752})}},
         builtInWith({}, {})},
        {"text enabled counts as on",
         {{"64", shortcut("no", {32, 49, 1179648})}},
         builtInWith({{"Show Spotlight search", combo(49, 12)}}, {})},
        {"moved to shift-command-space",
         {{"64", shortcut(true, {32, 49, 1179648})}},
         builtInWith({{"Show Spotlight search", combo(49, 12)}}, {})},
        {"real parameters read by their integer part",
         {{"64", shortcut(true, {32, 49.9, 1179648.5})}},
         builtInWith({{"Show Spotlight search", combo(49, 12)}}, {})},
        {"unknown id added",
         {{"163", shortcut(true, {65535, 3, 1572864})}},
         builtInWith({{other, combo(3, 6)}}, {})},
        {"unknown id, two parameters", {{"163", shortcut(true, {65535, 3})}}, builtInWith({}, {})},
        {"unknown id disabled", {{"163", shortcut(false, {65535, 3, 1572864})}}, builtInWith({}, {})},
        {"short parameters", {{"60", shortcut(true, {65535, 49})}}, builtInWith({}, {})},
        {"key code 65535", {{"60", shortcut(true, {65535, 65535, 262144})}}, builtInWith({}, {})},
        {"negative key code", {{"60", shortcut(true, {65535, -1, 262144})}}, builtInWith({}, {})},
        {"key code 65534 is taken",
         {{"60", shortcut(true, {65535, 65534, 262144})}},
         builtInWith({{"Select the previous input source", combo(65534, 1)}}, {})},
        {"boolean key code", {{"60", shortcut(true, {65535, true, 262144})}}, builtInWith({}, {})},
        {"huge real key code", {{"60", shortcut(true, {65535, 1e300, 262144})}}, builtInWith({}, {})},
        {"huge real flags", {{"60", shortcut(true, {65535, 3, -1e19})}}, builtInWith({}, {})},
        {"huge unsigned flags",
         {{"60", shortcut(true, {65535, 3, 18446744073709551615u})}},
         builtInWith({}, {})},
        {"parameters not a list", {{"60", shortcut(true, {{"a", 1}})}}, builtInWith({}, {})},
        {"value not a dictionary", {{"60", {{"enabled", true}, {"value", 5}}}}, builtInWith({}, {})},
        {"entry not a dictionary", {{"32", false}}, builtInWith({}, {})},
        {"plus sign", {{"+32", shortcut(false, {})}}, builtInWith({}, {"Mission Control"})},
        {"leading zeros", {{"032", shortcut(false, {})}}, builtInWith({}, {"Mission Control"})},
        {"minus one", {{"-1", shortcut(false, {})}}, builtInWith({}, {"Switch applications"})},
        {"minus one moved",
         {{"-1", shortcut(true, {0, 50, 1048576})}},
         builtInWith({{"Switch applications", combo(50, 4)}}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SystemShortcuts::effective(c.prefs), c.expected);
    }
}

TEST(SystemShortcuts, KeysThatAreNotPlainDecimalsAreLeftOut) {
    for (const char* key : {"", "+", "-", "3a", "a3", "3.0", "+-32", "-+32", " 32", "32 ", "0x20", "１",
                            "99999999999999999999"}) {
        SCOPED_TRACE(key);
        // Had the key been read, the row would have been added or moved.
        EXPECT_EQ(SystemShortcuts::effective({{key, shortcut(true, {0, 3, 1572864})}}),
                  SystemShortcuts::builtIn());
    }
}

} // namespace
} // namespace brivola
