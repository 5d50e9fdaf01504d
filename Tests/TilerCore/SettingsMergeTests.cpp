/*
 * Checks the three-way merge of settings that two running copies have changed since they shared
 * one state. Each case builds that base, applies one edit per copy to its own duplicate, and
 * compares the merged result with the base plus the expected edit. Single values are settled one
 * by one, while screens, excluded apps, shortcuts and usage numbers are merged entry by entry.
 * Where both copies changed the same value, mine wins.
 */
#include "TilerCore/CustomSettings.h"
#include "TilerCore/SettingsMerge.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace brivola {
namespace {

using Edit = std::function<void(TilerSettings&)>;

TEST(SettingsMergeTest, EachCopyKeepsWhatItChangedAndTakesTheRestFromTheFile) {
    struct Case {
        std::string name;
        Edit base;   // on top of the defaults: what this copy last read or wrote
        Edit mine;   // on top of base: what this copy changed since
        Edit theirs; // on top of base: what the other copy saved since
        Edit expect; // on top of base
    };
    // For a copy that changed nothing: its settings stay equal to base, so it must not override
    // the other's changes.
    const Edit none = [](TilerSettings&) {};
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::vector<Case> cases = {
        {"nothing changed anywhere", none, none, none, none},
        {"only the file changed: all of it is taken", none, none,
         [](TilerSettings& s) { s = customSettings(); }, [](TilerSettings& s) { s = customSettings(); }},
        {"only this copy changed: all of it stays", none, [](TilerSettings& s) { s = customSettings(); },
         none, [](TilerSettings& s) { s = customSettings(); }},
        {"one copy switched tiling off, the other chose rows", none,
         [](TilerSettings& s) { s.isEnabled = false; },
         [](TilerSettings& s) {
             // The base has no entry for A, so this also covers an entry that just one copy added.
             s.memory.perScreen["A"] = ScreenPrefs(LayoutStyle::rows, 3, MainShare::half);
         },
         [](TilerSettings& s) {
             s.isEnabled = false;
             s.memory.perScreen["A"] = ScreenPrefs(LayoutStyle::rows, 3, MainShare::half);
         }},
        {"both changed one setting: this copy's change is the later", none,
         [](TilerSettings& s) { s.gap = 4; },
         [](TilerSettings& s) {
             s.gap = 16;
             s.dimOthers = true;
         },
         [](TilerSettings& s) {
             // The conflict is settled for gap alone; dimOthers, which only the other copy
             // changed, is still taken from it.
             s.gap = 4;
             s.dimOthers = true;
         }},
        {"this copy set a value back to what the file had before", [](TilerSettings& s) { s.gap = 4; },
         [](TilerSettings& s) { s.gap = 8; }, [](TilerSettings& s) { s.gap = 16; },
         [](TilerSettings& s) { s.gap = 8; }},
        {"screens: each copy's own screens",
         [](TilerSettings& s) {
             s.memory.perScreen["A"] = ScreenPrefs(LayoutStyle::grid, 2, MainShare::half);
         },
         [](TilerSettings& s) { s.memory.setStyle(LayoutStyle::columns, "B"); },
         [](TilerSettings& s) {
             s.memory.setWeights(std::vector<double>{0.6, 0.4}, "A");
         },
         [](TilerSettings& s) {
             // A keeps the count of 2 from the base and gains the other copy's weights, while B is
             // the entry this copy made.
             s.memory.setStyle(LayoutStyle::columns, "B");
             s.memory.setWeights(std::vector<double>{0.6, 0.4}, "A");
         }},
        {"apps left alone: each copy's additions and removals",
         [](TilerSettings& s) {
             s.policy.excludedApps = {"one", "two"};
         },
         [](TilerSettings& s) {
             // Mine becomes {two, three} and theirs {one, four}. A plain union would bring back
             // both removed apps; applying each copy's removals and additions to the base leaves
             // {three, four}.
             s.policy.excludedApps.erase("one");
             s.policy.excludedApps.insert("three");
         },
         [](TilerSettings& s) {
             s.policy.excludedApps.erase("two");
             s.policy.excludedApps.insert("four");
         },
         [](TilerSettings& s) {
             s.policy.excludedApps = {"three", "four"};
         }},
        {"shortcuts: each copy's own actions",
         [](TilerSettings& s) { s.shortcuts.disable(TilerAction::retile); },
         [](TilerSettings& s) {
             // Going back to the default is a change as well: base has retile disabled, and so
             // does the other copy, yet the reset must win.
             s.shortcuts.reset(TilerAction::retile);
             s.shortcuts.set(KeyCombo{40, Modifiers{Modifiers::control}}, TilerAction::cheatSheet);
         },
         [](TilerSettings& s) {
             s.shortcuts.setPrefix(Modifiers{Modifiers::command});
             s.shortcuts.disable(TilerAction::toggleTiling);
         },
         [](TilerSettings& s) {
             s.shortcuts.reset(TilerAction::retile);
             s.shortcuts.set(KeyCombo{40, Modifiers{Modifiers::control}}, TilerAction::cheatSheet);
             // The prefix is merged apart from the actions, so the other copy's new prefix does
             // not push out this copy's combo.
             s.shortcuts.setPrefix(Modifiers{Modifiers::command});
             s.shortcuts.disable(TilerAction::toggleTiling);
         }},
        {"usage numbers add up",
         [](TilerSettings& s) {
             s.activity.days["2027-01-04"] = {10, 10, 10};
         },
         [](TilerSettings& s) {
             // Counters are merged by what each copy added since base, not by picking one copy's
             // total.
             s.activity.days["2027-01-04"].windowsTiled += 2;
             s.activity.days["2027-01-05"] = {0, 1, 0};
         },
         [](TilerSettings& s) {
             s.activity.days["2027-01-04"].windowsTiled += 3;
             s.activity.days["2027-01-04"].mouseActions += 1;
             s.activity.days["2027-01-05"] = {1, 0, 0};
         },
         [](TilerSettings& s) {
             // For the first day 10 + 2 + 3 = 15 windows and 10 + 1 = 11 mouse actions. The base's
             // 10 is counted once; adding the totals would give 25 windows. A day missing from
             // base counts from zero, so {0, 1, 0} and {1, 0, 0} give {1, 1, 0}.
             s.activity.days = {{"2027-01-04", {15, 10, 11}}, {"2027-01-05", {1, 1, 0}}};
         }},
        {"usage numbers added up stop at the largest",
         [](TilerSettings& s) {
             // Each copy adds 1 to a base of most - 1, so the true sum would be most + 1 and
             // overflow. The result must stay at most.
             s.activity.days["d"] = {most - 1, 0, 0};
         },
         [](TilerSettings& s) { s.activity.days["d"].windowsTiled = most; },
         [](TilerSettings& s) { s.activity.days["d"].windowsTiled = most; },
         [](TilerSettings& s) { s.activity.days["d"].windowsTiled = most; }},
        {"this copy cleared the numbers",
         [](TilerSettings& s) {
             s.activity.days["2027-01-04"] = {10, 10, 10};
         },
         [](TilerSettings& s) {
             s.activity.reset();
             s.activity.days["2027-01-05"] = {0, 1, 0};
         },
         [](TilerSettings& s) { s.activity.days["2027-01-04"].windowsTiled += 3; },
         [](TilerSettings& s) {
             // Clearing drops the old day for good: the 3 windows the other copy added to it do
             // not bring it back. Only what this copy counted after the reset remains.
             s.activity.days = {{"2027-01-05", {0, 1, 0}}};
         }},
        {"the other copy cleared the numbers",
         [](TilerSettings& s) {
             s.activity.days["2027-01-04"] = {10, 10, 10};
         },
         [](TilerSettings& s) { s.activity.days["2027-01-04"].keyboardActions += 2; },
         [](TilerSettings& s) { s.activity.reset(); },
         [](TilerSettings& s) {
             // The other way round, this copy's additions outlive the clearing: 12 - 10 = 2
             // keyboard actions are counted from zero, and the base's tens are gone.
             s.activity.days = {{"2027-01-04", {0, 2, 0}}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TilerSettings base;
        c.base(base);
        // All three settings start from the edited base, so each edit needs to state only its own
        // changes.
        TilerSettings mine = base;
        c.mine(mine);
        TilerSettings theirs = base;
        c.theirs(theirs);
        TilerSettings expected = base;
        c.expect(expected);
        // The order of arguments matters: swapping mine and theirs would turn the winner of a
        // conflict around, as with gap 4 against 16.
        EXPECT_EQ(SettingsMerge::merged(base, mine, theirs), expected);
    }
}

} // namespace
} // namespace brivola
