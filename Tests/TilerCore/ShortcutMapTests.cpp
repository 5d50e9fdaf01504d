/*
 * Pins down Modifiers, TilerAction and ShortcutMap in memory, without files or key events. A map
 * resolves an action in three layers: a disabled action has no combination, otherwise an override
 * counts, otherwise the prefix is joined to the action's default key. Finding an action, reporting
 * conflicts and suggesting keys all have to agree with that resolution. Names, key codes and
 * orders are spelled out as literals, since names and numbers also appear in the JSON form, where
 * a change would make stored shortcuts read differently.
 */
#include "TilerCore/Key.h"
#include "TilerCore/ShortcutMap.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using json = nlohmann::json;

constexpr Modifiers controlOption{Modifiers::control, Modifiers::option};

// Takes the modifiers as raw bits, which the tests write as plain numbers: control is 1, option 2,
// command 4 and shift 8. So 3 is control with option, and 11 adds shift.
KeyCombo combo(std::uint16_t keyCode, std::int64_t modifiers) {
    return KeyCombo{keyCode, Modifiers(modifiers)};
}

TEST(Modifiers, SetOperationsWorkOnAllBits) {
    // 0x100 belongs to none of the four named modifiers. It has to survive the set operations, as
    // unknown bits may come in from stored data.
    const Modifiers odd{Modifiers::control, Modifiers(0x100)};
    EXPECT_EQ(odd.rawValue, 0x101);
    EXPECT_EQ((odd | Modifiers::shift).rawValue, 0x109);
    EXPECT_EQ((odd & controlOption), Modifiers::control);
    // 0x101 against 0x003: control is in both and drops out, leaving option and the unknown bit,
    // 0x102.
    EXPECT_EQ((odd ^ controlOption).rawValue, 0x102);
    EXPECT_EQ(odd.subtracting(Modifiers::control).rawValue, 0x100);
    EXPECT_TRUE(odd.contains(Modifiers::control));
    // contains() asks for all bits of its argument, and option is missing here.
    EXPECT_FALSE(odd.contains(controlOption));
    EXPECT_TRUE(Modifiers::control.isSubset(odd));
    EXPECT_TRUE(odd.isDisjoint(Modifiers::command));
    EXPECT_TRUE(Modifiers().isEmpty());
    EXPECT_NE(odd, Modifiers::control);
}

TEST(TilerAction, DeclarationOrderNamesAndDefaultKeys) {
    struct Case {
        TilerAction action;
        const char* name;
        std::uint16_t keyCode;
    };
    // The rows stand in declaration order, because the loop checks position i against row i. A new
    // action needs its row at the same place as in the enum.
    const Case cases[] = {
        {TilerAction::toggleTiling, "toggleTiling", 17},
        {TilerAction::retile, "retile", 47},
        {TilerAction::cheatSheet, "cheatSheet", 44},
        {TilerAction::layoutGrid, "layoutGrid", 5},
        {TilerAction::layoutColumns, "layoutColumns", 8},
        {TilerAction::layoutRows, "layoutRows", 15},
        {TilerAction::layoutSide, "layoutSide", 1},
        {TilerAction::count1, "count1", 18},
        {TilerAction::count2, "count2", 19},
        {TilerAction::count3, "count3", 20},
        {TilerAction::count4, "count4", 21},
        {TilerAction::count5, "count5", 23},
        {TilerAction::makePrimary, "makePrimary", 36},
        {TilerAction::toggleFloat, "toggleFloat", 3},
        {TilerAction::toggleFocus, "toggleFocus", 6},
        {TilerAction::swapLeft, "swapLeft", 123},
        {TilerAction::swapRight, "swapRight", 124},
        {TilerAction::swapUp, "swapUp", 126},
        {TilerAction::swapDown, "swapDown", 125},
        {TilerAction::moveToNextScreen, "moveToNextScreen", 45},
        {TilerAction::nextInTile, "nextInTile", 30},
        {TilerAction::previousInTile, "previousInTile", 33},
        {TilerAction::tabView, "tabView", 48},
        {TilerAction::tabViewBack, "tabViewBack", 48},
        {TilerAction::dimOthers, "dimOthers", 2},
        {TilerAction::cleanSpace, "cleanSpace", 14},
        {TilerAction::growMain, "growMain", 24},
        {TilerAction::shrinkMain, "shrinkMain", 27},
        {TilerAction::resetSizes, "resetSizes", 29},
    };
    // This has to be an ASSERT: with fewer actions than rows the loop would index past the end of
    // the list. It also catches an action added without a row.
    ASSERT_EQ(std::size(cases), allTilerActions().size());
    const ShortcutMap map;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allTilerActions()[i], c.action);
        EXPECT_EQ(tilerActionPosition(c.action), i);
        EXPECT_EQ(toString(c.action), c.name);
        EXPECT_EQ(tilerActionFromString(c.name), c.action);
        // tabViewBack shares key 48 with tabView and is told apart by shift alone, 3 + 8 = 11.
        const std::int64_t modifiers = c.action == TilerAction::tabViewBack ? 11 : 3;
        EXPECT_EQ(map.combo(c.action), combo(c.keyCode, modifiers));
    }
    // Names match exactly, case included, and an unknown one gives nullopt, not some default
    // action.
    EXPECT_EQ(tilerActionFromString("Retile"), std::nullopt);
    EXPECT_EQ(tilerActionFromString(""), std::nullopt);
    EXPECT_EQ(windowCount(TilerAction::count1), 1);
    EXPECT_EQ(windowCount(TilerAction::count5), 5);
    EXPECT_EQ(windowCount(TilerAction::retile), std::nullopt);
}

TEST(ShortcutMap, PrefixMovesEveryActionWithoutAnOverride) {
    ShortcutMap map;
    EXPECT_EQ(map.prefix, ShortcutMap::defaultPrefix);
    EXPECT_EQ(map.prefix.rawValue, 3);
    map.set(combo(Key::q, 4), TilerAction::retile);

    map.setPrefix(Modifiers::command);
    EXPECT_EQ(map.combo(TilerAction::toggleTiling), combo(17, 4));
    // The new prefix replaces control and option, but the shift that belongs to the action is
    // added again: 4 + 8 = 12. The override on retile ignores the prefix altogether.
    EXPECT_EQ(map.combo(TilerAction::tabViewBack), combo(48, 12));
    EXPECT_EQ(map.combo(TilerAction::retile), combo(Key::q, 4));

    map.setPrefix(Modifiers());
    // setPrefix() ignores an empty set, because every default would then be a bare key. The
    // constructor does accept it, as the next lines show.
    EXPECT_EQ(map.prefix, Modifiers::command);

    // A prefix of 0 can still come from the file: the defaults then carry no modifiers.
    const ShortcutMap bare{Modifiers()};
    EXPECT_EQ(bare.combo(TilerAction::retile), combo(47, 0));
    EXPECT_EQ(bare.combo(TilerAction::tabViewBack), combo(48, 8));
}

TEST(ShortcutMap, DisabledWinsOverOverrideWhichWinsOverDefault) {
    ShortcutMap map;
    const KeyCombo chosen = combo(Key::w, 5);
    map.set(chosen, TilerAction::dimOthers);
    EXPECT_EQ(map.combo(TilerAction::dimOthers), chosen);

    map.disable(TilerAction::dimOthers);
    EXPECT_EQ(map.combo(TilerAction::dimOthers), std::nullopt);
    // Disabling only hides the override; the chosen combination remains stored beneath.
    EXPECT_EQ(map.overrides.at(TilerAction::dimOthers), chosen);

    // Setting switches the action back on with the new combination.
    map.set(combo(Key::e, 1), TilerAction::dimOthers);
    EXPECT_EQ(map.combo(TilerAction::dimOthers), combo(Key::e, 1));

    map.disable(TilerAction::dimOthers);
    // reset() has to clear both layers, the override and the disabled mark, or the default would
    // not show through.
    map.reset(TilerAction::dimOthers);
    EXPECT_EQ(map.combo(TilerAction::dimOthers), combo(Key::d, 3));
    EXPECT_TRUE(map.overrides.empty());
    EXPECT_TRUE(map.disabled.empty());

    map.setPrefix(Modifiers::command);
    map.set(chosen, TilerAction::retile);
    map.disable(TilerAction::swapUp);
    map.resetAll();
    // Equality with a new map means that the prefix is back at its default too, not just the
    // single actions.
    EXPECT_EQ(map, ShortcutMap());
}

TEST(ShortcutMap, MapsDifferingOnlyInADisabledOverrideAreNotEqual) {
    ShortcutMap a;
    a.disable(TilerAction::retile);
    ShortcutMap b = a;
    EXPECT_EQ(a, b);
    // retile is disabled in both maps, so combo() answers the same for each. Equality compares
    // what is stored, so this hidden difference still counts as a change.
    b.overrides[TilerAction::retile] = combo(Key::q, 3);
    EXPECT_NE(a, b);
}

TEST(ShortcutMap, FindsTheEnabledActionOfACombination) {
    ShortcutMap map;
    const KeyCombo controlOptionT = combo(Key::t, 3);
    EXPECT_EQ(map.action(controlOptionT), TilerAction::toggleTiling);
    // Modifiers have to match exactly; control alone does not find a combination of control and
    // option.
    EXPECT_EQ(map.action(combo(Key::t, 1)), std::nullopt);

    map.disable(TilerAction::toggleTiling);
    EXPECT_EQ(map.action(controlOptionT), std::nullopt);

    map.set(combo(Key::t, 4), TilerAction::toggleTiling);
    // Once an override is set, the default combination no longer leads to the action, although it
    // is enabled again.
    EXPECT_EQ(map.action(controlOptionT), std::nullopt);
    EXPECT_EQ(map.action(combo(Key::t, 4)), TilerAction::toggleTiling);

    // Two actions on one combination: the earlier in declaration order answers.
    map.set(combo(Key::t, 4), TilerAction::resetSizes);
    // resetSizes was set later but is declared last, and toggleTiling first, so the order of
    // setting does not decide.
    EXPECT_EQ(map.action(combo(Key::t, 4)), TilerAction::toggleTiling);
}

TEST(ShortcutMap, ConflictsRankOwnActionsThenSystemThenApps) {
    ShortcutMap map;
    // Leaves control, option and D without an owner in the map, although it is dimOthers' default.
    map.disable(TilerAction::dimOthers);
    const KeyCombo swapLeft = combo(Key::left, 3);
    const KeyCombo dim = combo(Key::d, 3);
    const KeyCombo free = combo(7, 3);
    const ShortcutTable system{{swapLeft, "Move left"}, {dim, "Dock"}, {free, "Sys X"}};
    const ShortcutTable apps{{free, "App X"}, {combo(7, 4), "Cut"}, {dim, "App D"}};
    const ShortcutTable none;

    struct Case {
        const char* what;
        KeyCombo combo;
        // The action whose shortcut is being chosen, which must not be reported as in conflict
        // with itself.
        std::optional<TilerAction> excluding;
        // The tables are held by reference, so they have to be declared before the cases and
        // outlive them.
        const ShortcutTable& system;
        const ShortcutTable& apps;
        std::optional<KeyConflict> expected;
    };
    // The first match wins in the order own action, system, app. Excluding an action skips that
    // action only: Left is then still reported as the system's "Move left". A disabled action does
    // not hold its combination, so D is free in the map but still found as "Dock".
    const Case cases[] = {
        {"own action", swapLeft, std::nullopt, none, none,
         KeyConflict{KeyConflict::AnotherShortcut{TilerAction::swapLeft}}},
        {"own before system", swapLeft, std::nullopt, system, apps,
         KeyConflict{KeyConflict::AnotherShortcut{TilerAction::swapLeft}}},
        {"passing over itself", swapLeft, TilerAction::swapLeft, none, none, std::nullopt},
        {"passing over itself, system", swapLeft, TilerAction::swapLeft, system, none,
         KeyConflict{KeyConflict::System{"Move left"}}},
        {"disabled action is free", dim, std::nullopt, none, none, std::nullopt},
        {"disabled action, system", dim, std::nullopt, system, apps,
         KeyConflict{KeyConflict::System{"Dock"}}},
        {"system before app", free, std::nullopt, system, apps, KeyConflict{KeyConflict::System{"Sys X"}}},
        {"app", combo(7, 4), std::nullopt, system, apps, KeyConflict{KeyConflict::App{"Cut"}}},
        {"modifiers must match", combo(Key::left, 1), std::nullopt, system, apps, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map.conflict(c.combo, c.excluding, c.system, c.apps), c.expected);
    }
}

TEST(ShortcutMap, SuggestsFreePrefixKeysInOrder) {
    const ShortcutMap map;
    const ShortcutTable none;
    const auto withPrefix = [](std::initializer_list<std::uint16_t> keys) {
        std::vector<KeyCombo> out;
        for (const auto key : keys) {
            out.push_back(combo(key, 3));
        }
        return out;
    };
    // Keys used by enabled actions are passed over: 1, 2, 3 and 5 belong to layoutSide, dimOthers,
    // toggleFloat and layoutGrid, so 4 follows 0.
    EXPECT_EQ(map.suggestions(TilerAction::retile, 3, none, none), withPrefix({0, 4, 38}));
    // Only 32 candidates are free, so a request for 100 returns those 32 and is not padded.
    EXPECT_EQ(map.suggestions(TilerAction::retile, 100, none, none),
              withPrefix({0,  4,  38, 40, 37,  46,  12, 13,  16, 32, 34, 31,  35,  7,   9,   11,
                          22, 26, 28, 25, 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111}));
    EXPECT_TRUE(map.suggestions(TilerAction::retile, 0, none, none).empty());

    // The action's own default is offered to it; other tables and disabled actions are respected.
    ShortcutMap changed;
    changed.disable(TilerAction::layoutSide);
    const ShortcutTable system{{combo(0, 3), "A"}};
    const ShortcutTable apps{{combo(4, 3), "H"}};
    // The system table takes key 0 and the app table key 4. Key 1 is free because layoutSide is
    // disabled, and key 2 is dimOthers' own default, so the list starts 1, 2 and goes on with 38.
    EXPECT_EQ(changed.suggestions(TilerAction::dimOthers, 3, system, apps), withPrefix({1, 2, 38}));
}

TEST(ShortcutMap, JsonRoundTripsAndUsesOneFlatOverrideArray) {
    // 0x1000 is a bit without a name here, kept to show that it is written and read unchanged:
    // 0x1000 | 5 is 0x1005.
    ShortcutMap map{Modifiers(0x1000 | 5)};
    // 65535 is the largest key code that fits 16 bits, and the modifiers are signed, so a negative
    // value has to survive as well.
    map.set(combo(65535, -7), TilerAction::retile);
    map.set(combo(0, 0), TilerAction::tabViewBack);
    map.disable(TilerAction::retile);
    map.disable(TilerAction::swapDown);

    const json stored = map.toJson();
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored["prefix"], 0x1005);
    ASSERT_TRUE(stored["overrides"].is_array());
    // Names and combinations alternate in a single array, so two overrides make four elements. The
    // one on retile is written although the action is disabled, otherwise the map read back would
    // not be equal.
    ASSERT_EQ(stored["overrides"].size(), 4u);
    EXPECT_EQ(stored["overrides"][0], "retile");
    // nlohmann::json turns a braced list of pairs that start with a string into an object, while
    // the plain strings in the check of disabled make an array.
    EXPECT_EQ(stored["overrides"][1], (json{{"keyCode", 65535}, {"modifiers", -7}}));
    EXPECT_EQ(stored["disabled"], (json{"retile", "swapDown"}));

    EXPECT_EQ(ShortcutMap::fromJson(stored), map);
    // Going through text as well shows that the numbers keep their value and type when parsed
    // again, not only in the in-memory object.
    EXPECT_EQ(ShortcutMap::fromJson(json::parse(stored.dump())), map);
    EXPECT_EQ(ShortcutMap::fromJson(ShortcutMap().toJson()), ShortcutMap());
    EXPECT_EQ(ShortcutMap().toJson(), json::parse(R"({"prefix": 3, "overrides": [], "disabled": []})"));
}

TEST(ShortcutMap, ReadingToleratesOrderRepeatsAndUnknownKeys) {
    const auto read = ShortcutMap::fromJson(json::parse(R"({
        "prefix": 0, "extra": true,
        "overrides": ["swapUp", {"keyCode": 1, "modifiers": 2, "note": "x"},
                      "count1", {"modifiers": 4, "keyCode": 18},
                      "swapUp", {"keyCode": 3, "modifiers": 8}],
        "disabled": ["count2", "count2", "cheatSheet"]})"));
    ShortcutMap expected{Modifiers()};
    // swapUp appears twice and the later entry counts, (3, 8) and not (1, 2). The order of keys
    // within a combination is irrelevant, unknown keys are ignored, and count2 named twice is
    // disabled once.
    expected.overrides = {{TilerAction::swapUp, combo(3, 8)}, {TilerAction::count1, combo(18, 4)}};
    expected.disabled = {TilerAction::count2, TilerAction::cheatSheet};
    EXPECT_EQ(read, expected);
}

TEST(ShortcutMap, RejectsEveryMalformedObjectWhole) {
    // All three keys are required, and one bad entry rejects the whole object instead of being
    // skipped. Numbers have to be real integers in range: 3.7 and true are refused, 65536 is one
    // past a 16-bit key code, and 18446744073709551615 does not fit a signed 64-bit value. The
    // overrides must come in complete pairs, so three elements fail, as does a name where a
    // combination belongs.
    const char* bad[] = {
        R"([])",
        R"(null)",
        R"({"overrides": [], "disabled": []})",
        R"({"prefix": 3, "disabled": []})",
        R"({"prefix": 3, "overrides": []})",
        R"({"prefix": null, "overrides": [], "disabled": []})",
        R"({"prefix": "3", "overrides": [], "disabled": []})",
        R"({"prefix": true, "overrides": [], "disabled": []})",
        R"({"prefix": 3.7, "overrides": [], "disabled": []})",
        R"({"prefix": 18446744073709551615, "overrides": [], "disabled": []})",
        R"({"prefix": 3, "overrides": {}, "disabled": []})",
        R"({"prefix": 3, "overrides": [], "disabled": {}})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": 1, "modifiers": 3}, "swapUp"], "disabled": []})",
        R"({"prefix": 3, "overrides": ["fly", {"keyCode": 1, "modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": [7, {"keyCode": 1, "modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", "swapUp"], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": 65536, "modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": -1, "modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": true, "modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": 1.5, "modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": 1}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"modifiers": 3}], "disabled": []})",
        R"({"prefix": 3, "overrides": ["retile", {"keyCode": 1, "modifiers": false}], "disabled": []})",
        R"({"prefix": 3, "overrides": [], "disabled": ["retile", "Retile"]})",
        R"({"prefix": 3, "overrides": [], "disabled": [1]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Each text is valid JSON, so parse() succeeds and the refusal comes from fromJson(),
        // which answers with nullopt and does not throw.
        EXPECT_EQ(ShortcutMap::fromJson(json::parse(text)), std::nullopt);
    }
}

} // namespace
} // namespace brivola
