/*
 * Merges two edited copies of the settings that grew from a common base. A value this copy left
 * alone takes the other copy's state, and a value it changed stays, even if the other copy changed
 * it too. Maps and sets are decided key by key, so edits to different entries both survive.
 * Activity counts are added up instead, because picking one side would lose what the other
 * counted.
 */
#include "TilerCore/SettingsMerge.h"

#include <limits>
#include <map>
#include <optional>
#include <set>

namespace brivola::SettingsMerge {
namespace {

// With base 8, mine 8 and theirs 12 the answer is 12; with mine 10 it is 10, whatever theirs
// holds.
template <typename T> T pick(const T& base, const T& mine, const T& theirs) {
    return mine == base ? theirs : mine;
}

// Absence becomes an empty optional, so `pick` can compare a missing entry like any other value.
template <typename K, typename V> std::optional<V> entry(const std::map<K, V>& map, const K& key) {
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<V>(found->second);
}

// Each key on its own: an entry this copy added, changed or removed stays as this copy left it.
template <typename K, typename V>
std::map<K, V> pickEach(const std::map<K, V>& base, const std::map<K, V>& mine,
                        const std::map<K, V>& theirs) {
    // Keys come from all three maps, so an entry that only the other copy added is looked at too.
    std::set<K> keys;
    for (const auto* map : {&base, &mine, &theirs}) {
        for (const auto& [key, value] : *map) {
            keys.insert(key);
        }
    }
    std::map<K, V> result;
    for (const K& key : keys) {
        // An empty pick is a removal that won: a key in base and theirs but gone from mine is left
        // out.
        if (auto value = pick(entry(base, key), entry(mine, key), entry(theirs, key))) {
            result.emplace(key, std::move(*value));
        }
    }
    return result;
}

template <typename T>
std::set<T> pickEach(const std::set<T>& base, const std::set<T>& mine, const std::set<T>& theirs) {
    std::set<T> result;
    for (const auto* set : {&base, &mine, &theirs}) {
        for (const T& item : *set) {
            // Membership is merged as a yes or no. An item in several sets is judged more than
            // once, with the same answer each time.
            if (pick(base.count(item) > 0, mine.count(item) > 0, theirs.count(item) > 0)) {
                result.insert(item);
            }
        }
    }
    return result;
}

std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when both numbers have the same sign, so the sign of `b` tells
        // which end was passed.
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

std::int64_t counted(std::int64_t mine, std::int64_t base) {
    std::int64_t since = 0;
    // A difference too large to hold counts as nothing new.
    return __builtin_sub_overflow(mine, base, &since) ? 0 : since;
}

// Adds what this copy counted since the base to the other copy's numbers: base 10, mine 13 and
// theirs 14 give 14 + 3 = 17.
ActivityStats addedUp(const ActivityStats& base, const ActivityStats& mine, const ActivityStats& theirs) {
    // Counting only ever raises a number: anything lower, or a day gone, is this copy's reset.
    for (const auto& [key, was] : base.days) {
        const auto now = entry(mine.days, key);
        if (!now || now->windowsTiled < was.windowsTiled || now->keyboardActions < was.keyboardActions ||
            now->mouseActions < was.mouseActions) {
            // One lowered number or missing day settles it for all days: the other copy's counts
            // are dropped, as adding them would undo the reset.
            return mine;
        }
    }
    ActivityStats result = theirs;
    for (const auto& [key, now] : mine.days) {
        // A day the base did not have is counted from a fresh `Day`.
        const ActivityStats::Day was = entry(base.days, key).value_or(ActivityStats::Day{});
        // Skipped before the lookup below, which would otherwise bring back an unchanged day that
        // the other copy removed.
        if (now == was && base.days.count(key) > 0) {
            continue;
        }
        // Creates the day if the other copy lacks it, so it then holds only this copy's new
        // counts.
        ActivityStats::Day& day = result.days[key];
        day.windowsTiled = saturatingSum(day.windowsTiled, counted(now.windowsTiled, was.windowsTiled));
        day.keyboardActions =
            saturatingSum(day.keyboardActions, counted(now.keyboardActions, was.keyboardActions));
        day.mouseActions = saturatingSum(day.mouseActions, counted(now.mouseActions, was.mouseActions));
    }
    return result;
}

} // namespace

TilerSettings merged(const TilerSettings& base, const TilerSettings& mine, const TilerSettings& theirs) {
    // Starts from the defaults, so a setting without a line below would lose both copies' values
    // in the merge.
    TilerSettings s;
    s.isEnabled = pick(base.isEnabled, mine.isEnabled, theirs.isEnabled);
    s.gap = pick(base.gap, mine.gap, theirs.gap);
    s.memory.defaults = pick(base.memory.defaults, mine.memory.defaults, theirs.memory.defaults);
    // Separate per screen, but an entry is taken whole: if one copy changed a screen's style and
    // the other its count, this copy's entry wins with both fields.
    s.memory.perScreen = pickEach(base.memory.perScreen, mine.memory.perScreen, theirs.memory.perScreen);
    s.policy.excludedApps =
        pickEach(base.policy.excludedApps, mine.policy.excludedApps, theirs.policy.excludedApps);
    // Taken as one value, so a change to the rules in this copy replaces all rule edits of the
    // other.
    s.policy.rules = pick(base.policy.rules, mine.policy.rules, theirs.policy.rules);
    s.shortcuts.prefix = pick(base.shortcuts.prefix, mine.shortcuts.prefix, theirs.shortcuts.prefix);
    s.shortcuts.overrides =
        pickEach(base.shortcuts.overrides, mine.shortcuts.overrides, theirs.shortcuts.overrides);
    s.shortcuts.disabled =
        pickEach(base.shortcuts.disabled, mine.shortcuts.disabled, theirs.shortcuts.disabled);
    s.newWindow = pick(base.newWindow, mine.newWindow, theirs.newWindow);
    s.whenFull = pick(base.whenFull, mine.whenFull, theirs.whenFull);
    s.activity = addedUp(base.activity, mine.activity, theirs.activity);
    s.highlight = pick(base.highlight, mine.highlight, theirs.highlight);
    s.dimOthers = pick(base.dimOthers, mine.dimOthers, theirs.dimOthers);
    s.dimAmount = pick(base.dimAmount, mine.dimAmount, theirs.dimAmount);
    s.activateOnHover = pick(base.activateOnHover, mine.activateOnHover, theirs.activateOnHover);
    s.hoverDelay = pick(base.hoverDelay, mine.hoverDelay, theirs.hoverDelay);
    s.hasCompletedWelcome =
        pick(base.hasCompletedWelcome, mine.hasCompletedWelcome, theirs.hasCompletedWelcome);
    s.addedStartingLeftAlone =
        pick(base.addedStartingLeftAlone, mine.addedStartingLeftAlone, theirs.addedStartingLeftAlone);
    s.hoverBar = pick(base.hoverBar, mine.hoverBar, theirs.hoverBar);
    s.stackChips = pick(base.stackChips, mine.stackChips, theirs.stackChips);
    s.quickChip = pick(base.quickChip, mine.quickChip, theirs.quickChip);
    s.floatNotice = pick(base.floatNotice, mine.floatNotice, theirs.floatNotice);
    s.cleanTone = pick(base.cleanTone, mine.cleanTone, theirs.cleanTone);
    s.appearance = pick(base.appearance, mine.appearance, theirs.appearance);
    s.sameOnEveryScreen = pick(base.sameOnEveryScreen, mine.sameOnEveryScreen, theirs.sameOnEveryScreen);
    return s;
}

} // namespace brivola::SettingsMerge
