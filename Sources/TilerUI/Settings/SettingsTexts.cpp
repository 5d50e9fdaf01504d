/*
 * Turns settings, statistics and the state of the shortcuts into the labels and sentences the
 * pages show. The functions keep no state and work from their arguments alone. Where a
 * floating-point number becomes a whole one, a value too large for the target is caught before the
 * cast, since such a cast is undefined in C++.
 */
#include "TilerUI/Settings/SettingsTexts.h"

#include "TilerCore/CheatSheet.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>

namespace brivola::SettingsTexts {

std::string styleName(LayoutStyle style) {
    switch (style) {
    case LayoutStyle::grid:
        return "Grid";
    case LayoutStyle::columns:
        return "Columns";
    case LayoutStyle::rows:
        return "Rows";
    case LayoutStyle::side:
        return "Side";
    }
    return "Grid";
}

std::string capacitySentence(LayoutStyle style, std::int64_t capacity) {
    return styleName(style) + " holds up to " + std::to_string(capacity) +
           " windows on this screen. Each screen keeps its own layout; this is the screen this window is on.";
}

// 12.9 reads "12 pt" and positive infinity "24 pt". NaN fails both comparisons and so keeps the 0
// set at the start, as does anything at or below -1e15.
std::string gap(double points) {
    std::int64_t whole = 0;
    if (points >= 1e15) {
        whole = 24;
    } else if (points > -1e15) {
        whole = static_cast<std::int64_t>(std::trunc(points));
    }
    return std::to_string(whole) + " pt";
}

// 0.29 * 100 comes out just below 29 in binary, hence 28. NaN, the infinities and values from 1e15
// up in size read "0%".
std::string percent(double share) {
    const double value = share * 100;
    const std::int64_t whole =
        std::isfinite(value) && std::abs(value) < 1e15 ? static_cast<std::int64_t>(value) : 0;
    return std::to_string(whole) + "%";
}

// Rounded, not truncated: 0.16 reads "0.2 s". `snprintf` cuts a huge value to what fits the
// buffer.
std::string delay(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// Multiplied as a double, so a large count cannot overflow. 14 windows give 84 and read "84 s"; 15
// give 90, which is 1.5 minutes and reads "1 min".
std::string saved(const ActivityStats::Day& day) {
    const double seconds = static_cast<double>(day.windowsTiled) * 6;
    if (seconds < 90) {
        // A count edited far below zero in the file would not fit a whole number of seconds.
        constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
        return std::to_string(seconds > lowest ? static_cast<std::int64_t>(seconds)
                                               : std::numeric_limits<std::int64_t>::min()) +
               " s";
    }
    return std::to_string(static_cast<std::int64_t>(seconds / 60)) + " min";
}

std::string version(const std::optional<std::string>& shortVersion) {
    std::string text = shortVersion.value_or("development");
    const std::string from = "-beta.";
    // The step of 6 is the length of " beta ", so the search goes on behind the text just put in:
    // "1.2-beta.3" reads "1.2 beta 3".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 6)) {
        text.replace(at, from.size(), " beta ");
    }
    return text;
}

std::optional<std::string> loginFootnote(const std::optional<std::string>& message,
                                         const std::string& loginStatus) {
    if (message) {
        return message;
    }
    if (loginStatus == "approval") {
        return "Allow Brivola among the startup applications in your desktop's settings.";
    }
    return std::nullopt;
}

std::string keyboardFootnote(const std::optional<std::string>& message) {
    return message.value_or("Click a shortcut and press new keys. Esc cancels, Delete turns it off.");
}

std::optional<std::string> shortcutWarning(const ShortcutMap& map, TilerAction action,
                                           const ShortcutTable& system, bool unregistered) {
    const auto combo = map.combo(action);
    // An action without keys has no warning, even when `unregistered` is set.
    if (!combo) {
        return std::nullopt;
    }
    // The row's own keys, not the first clash: a held combination another action shares is still held.
    // Short enough for one line beside the keys; the recorder's message names the usual holder.
    if (system.contains(*combo)) {
        return std::string("Another program holds these keys");
    }
    if (unregistered) {
        return std::string("These keys could not be set up");
    }
    return std::nullopt;
}

// Actions without a warning are left out of the map, so finding no entry means there is nothing to
// show.
std::map<TilerAction, std::string> shortcutWarnings(const ShortcutMap& map, const ShortcutTable& system,
                                                    const std::set<TilerAction>& unregistered) {
    std::map<TilerAction, std::string> warnings;
    for (const TilerAction action : allTilerActions()) {
        if (auto warning = shortcutWarning(map, action, system, unregistered.contains(action))) {
            warnings.emplace(action, std::move(*warning));
        }
    }
    return warnings;
}

std::string chordAccessibility(TilerAction action, const std::optional<KeyCombo>& combo) {
    return std::string(title(action)) + ", " + (combo ? CheatSheet::label(*combo) : "off") +
           ". Click to change.";
}

std::string ruleSubtitle(const FloatRule& rule) {
    if (!rule.titlePrefix) {
        return "All windows";
    }
    return "Windows starting “" + *rule.titlePrefix + "”";
}

std::string shownName(const std::string& bundle, const std::optional<std::string>& knownName) {
    if (!knownName) {
        return bundle;
    }
    std::string name = *knownName;
    // The search goes on from the place just cut, so a second ".app" that moved there is found
    // too: "A.app.app" reads "A".
    for (std::size_t at = name.find(".app"); at != std::string::npos; at = name.find(".app", at)) {
        name.erase(at, 4);
    }
    return name;
}

} // namespace brivola::SettingsTexts
