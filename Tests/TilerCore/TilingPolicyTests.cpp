/*
 * Checks how TilingPolicy sorts windows into tiled, floating and ignored, how its float rules are
 * edited, and how it is read from and written to JSON. Decision tests start from a window that
 * would be tiled and change single traits, so the outcome can be put down to that change. The same
 * policy object carries the excluded apps and the rules that decide() consults, and tests fill
 * those fields directly or through addRule and removeRule. Two smaller tests cover the text form
 * of WindowRole and the comma-separated app list of TestAppFilter.
 */
#include "TilerCore/TestAppFilter.h"
#include "TilerCore/TilingPolicy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brivola {

// GoogleTest finds this printer by argument-dependent lookup, which does not search an unnamed
// namespace, so it has to stay outside the one below. The enums are cast to int to make them
// streamable, and a reason is printed only when it is present.
void PrintTo(const TilingDecision& d, std::ostream* os) {
    *os << "kind " << static_cast<int>(d.kind);
    if (d.floatReason) {
        *os << " float reason " << static_cast<int>(*d.floatReason);
    }
    if (d.ignoreReason) {
        *os << " ignore reason " << static_cast<int>(*d.ignoreReason);
    }
}

namespace {

using FloatReason = TilingDecision::FloatReason;
using IgnoreReason = TilingDecision::IgnoreReason;

// A resizable standard window with both title-bar buttons: the policy tiles it unless told otherwise.
WindowTraits window(std::string app, std::string title = "Document") {
    WindowTraits w;
    w.app = std::move(app);
    w.title = std::move(title);
    w.role = WindowRole::standard;
    w.hasMinimizeButton = true;
    w.hasFullScreenButton = true;
    w.isResizable = true;
    return w;
}

// Takes the window by value and returns the changed copy, so calls can be nested to combine
// changes; the innermost change is applied first.
template <typename Change> WindowTraits with(WindowTraits w, Change change) {
    change(w);
    return w;
}

// Rows that meet two conditions at once fix the order of the tests: minimised comes before full
// screen, full screen before an excluded app, an excluded app or a matching rule before the dialog
// signs, and those before a fixed size. Moving a test inside decide() changes the reported reason
// even where the window floats either way.
TEST(TilingPolicy, DecidesByTheFirstTestThatHolds) {
    TilingPolicy policy;
    // The accented name is stored with the single character U+00E9, while the table asks with e
    // followed by U+0301. Both spell the same text, so the comparison has to treat them as equal
    // and cannot go byte by byte.
    policy.excludedApps = {"com.example.left", "com.example.caf\u00e9"};
    policy.rules = {
        {"Editor", "Untitled"}, {"Notes", std::nullopt}, {"Mail", ""}, {"Viewer", "R\u00e9sum\u00e9"}};

    const auto minimized = [](WindowTraits& w) { w.isMinimized = true; };
    const auto fullScreen = [](WindowTraits& w) { w.isFullScreen = true; };
    const auto asDialog = [](WindowTraits& w) { w.role = WindowRole::dialog; };

    struct Case {
        const char* name;
        WindowTraits traits;
        TilingDecision expected;
    };
    // In the row whose prefix ends inside a character, the title closes with e and two combining
    // accents, while the prefix closes with e and one. The prefix would match code point by code
    // point after decomposition, yet it stops in the middle of what the reader sees as one
    // character, so the window is tiled.
    const Case cases[] = {
        {"plain window", window("com.example.app"), TilingDecision::tile()},
        {"minimised excluded", with(window("com.example.left"), minimized),
         TilingDecision::ignore(IgnoreReason::minimized)},
        {"minimised full screen", with(with(window("a"), minimized), fullScreen),
         TilingDecision::ignore(IgnoreReason::minimized)},
        {"full-screen excluded", with(window("com.example.left"), fullScreen),
         TilingDecision::ignore(IgnoreReason::fullScreen)},
        {"dialog of excluded app", with(window("com.example.left"), asDialog),
         TilingDecision::floating(FloatReason::excludedApp)},
        {"excluded app in the other Unicode form", window("com.example.cafe\u0301"),
         TilingDecision::floating(FloatReason::excludedApp)},
        {"sheet with rule", with(window("Notes"), [](WindowTraits& w) { w.role = WindowRole::sheet; }),
         TilingDecision::floating(FloatReason::rule)},
        {"modal window with prefix",
         with(window("Editor", "Untitled 2"), [](WindowTraits& w) { w.isModal = true; }),
         TilingDecision::floating(FloatReason::rule)},
        {"exact prefix", window("Editor", "Untitled"), TilingDecision::floating(FloatReason::rule)},
        {"prefix case differs", window("Editor", "untitled"), TilingDecision::tile()},
        {"prefix after a space", window("Editor", " Untitled"), TilingDecision::tile()},
        {"rule app case differs", window("editor", "Untitled"), TilingDecision::tile()},
        {"empty prefix matches all", window("Mail", "Inbox"), TilingDecision::floating(FloatReason::rule)},
        {"prefix in the other Unicode form", window("Viewer", "Re\u0301sume\u0301.pdf"),
         TilingDecision::floating(FloatReason::rule)},
        {"prefix ends inside a character", window("Viewer", "R\u00e9sume\u0301\u0301"),
         TilingDecision::tile()},
        {"dialog role", with(window("a"), asDialog), TilingDecision::floating(FloatReason::dialog)},
        {"panel role", with(window("a"), [](WindowTraits& w) { w.role = WindowRole::panel; }),
         TilingDecision::floating(FloatReason::dialog)},
        {"other role", with(window("a"), [](WindowTraits& w) { w.role = WindowRole::other; }),
         TilingDecision::floating(FloatReason::dialog)},
        {"dialog buttons", with(window("a"), [](WindowTraits& w) { w.hasDialogButtons = true; }),
         TilingDecision::floating(FloatReason::dialog)},
        {"no title-bar buttons",
         with(window("a"),
              [](WindowTraits& w) {
                  // Both buttons have to go before the window counts as a dialog; the next row
                  // keeps the full-screen button and is still tiled.
                  w.hasMinimizeButton = false;
                  w.hasFullScreenButton = false;
              }),
         TilingDecision::floating(FloatReason::dialog)},
        {"only a full-screen button", with(window("a"), [](WindowTraits& w) { w.hasMinimizeButton = false; }),
         TilingDecision::tile()},
        {"not resizable", with(window("a"), [](WindowTraits& w) { w.isResizable = false; }),
         TilingDecision::floating(FloatReason::notResizable)},
        {"not resizable dialog",
         with(with(window("a"), asDialog), [](WindowTraits& w) { w.isResizable = false; }),
         TilingDecision::floating(FloatReason::dialog)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(policy.decide(c.traits), c.expected) << c.name;
    }
}

TEST(TilingPolicy, LeavesTheDesktopsOwnSmallToolsAloneFromTheStart) {
    // One of each kind, as the X11 backend reports them (the class part of WM_CLASS).
    const char* kinds[] = {"Gnome-calculator",
                           "kcalc",
                           "kclock",
                           "Gpick",
                           "Gnome-screenshot",
                           "spectacle",
                           "kmag",
                           "Gdebi-gtk",
                           "knotes",
                           "Cheese",
                           "Totem",
                           "vlc",
                           "drkonqi",
                           "Gnome-control-center",
                           "systemsettings",
                           "Xfce4-settings-manager"};
    // The policy has no rules and window() gives a tileable window, so a floating result can only
    // come from the starting list.
    const TilingPolicy policy{TilingPolicy::startingLeftAlone(), {}};
    for (const char* app : kinds) {
        EXPECT_EQ(policy.decide(window(app)), TilingDecision::floating(FloatReason::excludedApp)) << app;
    }
    // The count guards against entries being added or dropped unnoticed, since the loop after it
    // checks just what the list happens to hold.
    EXPECT_EQ(TilingPolicy::startingLeftAlone().size(), 27u);
    for (const std::string& app : TilingPolicy::startingLeftAlone()) {
        EXPECT_FALSE(app.starts_with("com.apple.")) << app;
        EXPECT_EQ(policy.decide(window(app)), TilingDecision::floating(FloatReason::excludedApp)) << app;
    }
    // The identities are compared as written, and X's sample clients are tiled like any other.
    for (const char* app : {"gnome-calculator", "XLogo", "XClock", "XTerm"}) {
        // "gnome-calculator" differs from the listed "Gnome-calculator" only in its first letter,
        // and that is enough to have it tiled.
        EXPECT_EQ(policy.decide(window(app)), TilingDecision::tile()) << app;
    }
}

// The flag of addRule chooses whether the window's title becomes the prefix. With true the empty
// title gives the prefix "", with false the rule has no prefix, and the return value tells whether
// a rule was added.
TEST(TilingPolicy, AddsEachRuleOnceAndRemovesAllItsCopies) {
    TilingPolicy policy;
    const WindowTraits untitled = window("Editor", "");
    EXPECT_TRUE(policy.addRule(untitled, true));
    EXPECT_FALSE(policy.addRule(untitled, true));
    EXPECT_TRUE(policy.addRule(untitled, false));
    ASSERT_EQ(policy.rules, (std::vector<FloatRule>{{"Editor", ""}, {"Editor", std::nullopt}}));
    EXPECT_EQ(policy.decide(window("Editor", "Anything")), TilingDecision::floating(FloatReason::rule));

    // The empty prefix and the absent one are different rules.
    policy.removeRule({"Editor", ""});
    EXPECT_EQ(policy.rules, (std::vector<FloatRule>{{"Editor", std::nullopt}}));
    // The window still floats because the remaining rule without a prefix matches any title, just
    // as the removed empty prefix did.
    EXPECT_EQ(policy.decide(window("Editor", "Anything")), TilingDecision::floating(FloatReason::rule));

    // Assigning the list directly gets past the duplicate check of addRule, so removeRule has to
    // clear each equal entry and not stop at the first. The rules that stay keep their order, and
    // removing an unknown rule changes nothing.
    policy.rules = {{"A", "x"}, {"B", std::nullopt}, {"A", "x"}, {"C", "y"}, {"A", "x"}};
    policy.removeRule({"A", "x"});
    EXPECT_EQ(policy.rules, (std::vector<FloatRule>{{"B", std::nullopt}, {"C", "y"}}));
    policy.removeRule({"Z", std::nullopt});
    EXPECT_EQ(policy.rules.size(), 2u);

    EXPECT_TRUE(policy.addRule(window("D", "Report 1"), true));
    EXPECT_EQ(policy.rules.back(), (FloatRule{"D", "Report 1"}));
}

TEST(TilingPolicy, JsonRoundTripsAndLeavesOutAbsentPrefixes) {
    // The apps are given as b, a and written as a, b, so the output does not depend on the order
    // in which they were entered.
    const TilingPolicy policy{{"com.example.b", "com.example.a"},
                              {{"Editor", "Untitled"}, {"Notes", std::nullopt}}};
    const nlohmann::json json = policy.toJson();
    EXPECT_EQ(json, nlohmann::json::parse(R"({"excludedApps": ["com.example.a", "com.example.b"],
        "rules": [{"app": "Editor", "titlePrefix": "Untitled"}, {"app": "Notes"}]})"));
    EXPECT_EQ(TilingPolicy::fromJson(json), policy);
    EXPECT_EQ(TilingPolicy{}.toJson(), nlohmann::json::parse(R"({"excludedApps": [], "rules": []})"));
}

// Both top-level keys are required, and a single bad entry refuses the whole document instead of
// being skipped. Unknown keys are ignored, repeated apps collapse into one, and a null prefix
// reads as absent, whereas "" stays a prefix of its own.
TEST(TilingPolicy, ReadsTheJsonFormStrictly) {
    struct Case {
        const char* json;
        std::optional<TilingPolicy> expected;
    };
    const Case cases[] = {
        {R"({"excludedApps": ["a", "a"], "rules": [{"app": "x", "titlePrefix": null}, {"app": "y", "other": 1}]})",
         TilingPolicy{{"a"}, {{"x", std::nullopt}, {"y", std::nullopt}}}},
        {R"({"excludedApps": [], "rules": [{"app": "x", "titlePrefix": ""}], "extra": true})",
         TilingPolicy{{}, {{"x", ""}}}},
        {R"({"excludedApps": []})", std::nullopt},
        {R"({"rules": []})", std::nullopt},
        {R"({"excludedApps": ["a", 3], "rules": []})", std::nullopt},
        {R"({"excludedApps": "a", "rules": []})", std::nullopt},
        {R"({"excludedApps": [], "rules": {}})", std::nullopt},
        {R"({"excludedApps": [], "rules": [{"titlePrefix": "x"}]})", std::nullopt},
        {R"({"excludedApps": [], "rules": [{"app": null}]})", std::nullopt},
        {R"({"excludedApps": [], "rules": [{"app": "x", "titlePrefix": 4}]})", std::nullopt},
        {R"({"excludedApps": [], "rules": ["x"]})", std::nullopt},
        {R"([])", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TilingPolicy::fromJson(nlohmann::json::parse(c.json)), c.expected) << c.json;
    }
}

// Going through allWindowRoles checks that toString and windowRoleFromString stay inverse for each
// role listed there. The match is case-sensitive, so "Standard" is refused.
TEST(WindowRole, ReadsOnlyItsOwnTexts) {
    for (const WindowRole role : allWindowRoles) {
        EXPECT_EQ(windowRoleFromString(toString(role)), role);
    }
    EXPECT_EQ(toString(WindowRole::sheet), "sheet");
    EXPECT_EQ(windowRoleFromString("Standard"), std::nullopt);
    EXPECT_EQ(windowRoleFromString(""), std::nullopt);
}

// The list is split at commas and its entries are trimmed of spaces, tabs and no-break spaces, but
// not of line breaks. The bundle itself is not trimmed, so " a" fails against " a ", which has
// become "a". Blank entries match nothing, which means that an empty list allows no app, and an
// entry has to equal the whole bundle rather than a leading part.
TEST(TestAppFilter, AllowsOnlyListedBundles) {
    struct Case {
        std::optional<std::string> bundle;
        const char* only;
        bool allowed;
    };
    const Case cases[] = {
        {std::nullopt, "a", false},
        {"a", "", false},
        {"a", ",,,", false},
        {"a", " , \t,", false},
        {"a", "b,,a", true},
        {"a", " \ta\u00a0 ", true},
        {" a", " a ", false},
        {"a", "A", false},
        {"A", "a,b", false},
        {"b", "a,b", true},
        {"a\n", "a\n", true},
        {"a", "a\n", false},
        {"com.example.app", "com.example", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TestAppFilter::allows(c.bundle, c.only), c.allowed)
            << (c.bundle ? *c.bundle : "(none)") << " in '" << c.only << "'";
    }
}

} // namespace
} // namespace brivola
