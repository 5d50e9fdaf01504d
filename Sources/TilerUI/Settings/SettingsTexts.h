#pragma once

#include "TilerCore/ActivityStats.h"
#include "TilerCore/FloatRule.h"
#include "TilerCore/KeyCombo.h"
#include "TilerCore/LayoutStyle.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/TilerAction.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

// The texts the settings pages work out from the settings.
namespace brivola::SettingsTexts {

// "Grid", "Columns", "Rows", "Side".
std::string styleName(LayoutStyle style);
std::string capacitySentence(LayoutStyle style, std::int64_t capacity);
// The gap truncated to whole points; a value no slider gives (not finite, beyond the range) reads as the
// nearest end of the slider.
std::string gap(double points);
// Truncated toward zero: 0.29 reads "28%".
std::string percent(double share);
std::string delay(double seconds);
// Six seconds for each window placed: seconds under 90, whole minutes from there.
std::string saved(const ActivityStats::Day& day);
// "-beta." reads " beta "; no version reads "development".
std::string version(const std::optional<std::string>& shortVersion);

// The footnote of the login card: the model's message first, else the approval hint.
std::optional<std::string> loginFootnote(const std::optional<std::string>& message,
                                         const std::string& loginStatus);
std::string keyboardFootnote(const std::optional<std::string>& message);
// The row's warning when another program holds its keys, or when they could not be registered
// (`unregistered`) at all; another action's keys give none by themselves.
std::optional<std::string> shortcutWarning(const ShortcutMap& map, TilerAction action,
                                           const ShortcutTable& system, bool unregistered = false);
// The same warning for every action that has one, for wherever the keys are shown.
std::map<TilerAction, std::string> shortcutWarnings(const ShortcutMap& map, const ShortcutTable& system,
                                                    const std::set<TilerAction>& unregistered);
std::string chordAccessibility(TilerAction action, const std::optional<KeyCombo>& combo);
std::string ruleSubtitle(const FloatRule& rule);
// An app's name as shown: the known name with every ".app" taken out, else the bundle identifier.
std::string shownName(const std::string& bundle, const std::optional<std::string>& knownName);

} // namespace brivola::SettingsTexts
