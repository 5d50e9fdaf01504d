/*
 * Converts the whole settings record to and from JSON and keeps what is read within usable limits.
 * Reading starts from the defaults and overwrites one field per key, so a missing or unreadable
 * value costs only that field. Afterwards numbers are clamped and hand-set tile sizes checked, and
 * the caller can learn whether values were dropped or out of range. The enumerations are stored as
 * text, with toString as the single source of their spelling.
 */
#include "TilerCore/TilerSettings.h"

#include "TilerCore/JsonRead.h"
#include "TilerCore/SplitResize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace brivola {
namespace {

// Finds the value by comparing the text with toString of each case, so the two directions cannot
// drift apart. A value missing from the list passed in can be written but not read back.
template <typename Enum, std::size_t N>
std::optional<Enum> fromText(std::string_view text, const std::array<Enum, N>& cases) {
    for (const Enum value : cases) {
        if (toString(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

constexpr std::array appearanceChoices{AppearanceChoice::dark, AppearanceChoice::light,
                                       AppearanceChoice::system};
constexpr std::array cleanTones{CleanTone::dark, CleanTone::gray, CleanTone::light};
constexpr std::array highlightStyles{HighlightStyle::none, HighlightStyle::activeBorder,
                                     HighlightStyle::allBorders};

// A number JSON cannot hold would be written as null; its default is the nearest sound value to keep.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Hand-set sizes that no drag could leave are dropped or brought within range: a weight that is not
// positive, or a column or row far below the drag's smallest share, squeezes a window to a few pixels.
// Answers whether anything changed.
bool keepSizesSound(ScreenPrefs& prefs) {
    bool changed = false;
    if (prefs.weights) {
        const std::vector<double>& weights = *prefs.weights;
        double sum = 0;
        // An empty list has no shares to give out and counts as unsound.
        bool sound = !weights.empty();
        for (const double w : weights) {
            // NaN also fails w > 0.
            sound = sound && w > 0;
            sum += w;
        }
        // Weights that are finite one by one can still add up to infinity, which would make the
        // shares below meaningless.
        sound = sound && std::isfinite(sum);
        // Rounding in the drag's own arithmetic can leave a share a hair under its minimum.
        constexpr double slack = 1e-6;
        for (const double w : weights) {
            // Only the share counts, not the weight itself: {2, 1, 1} means shares of 0.5, 0.25
            // and 0.25.
            sound = sound && w / sum >= SplitResize::minimumShare - slack;
        }
        if (!sound) {
            // The list is dropped as a whole, since raising a single weight would change every
            // other share too.
            prefs.weights.reset();
            changed = true;
        }
    }
    // The split is a single number, so it can be moved to the nearest limit instead of being
    // dropped.
    if (prefs.mainSplit) {
        const double split =
            std::clamp(*prefs.mainSplit, SplitResize::mainShareLowest, SplitResize::mainShareHighest);
        if (split != *prefs.mainSplit) {
            prefs.mainSplit = split;
            changed = true;
        }
    }
    return changed;
}

// Reads one key into `field` when it is present, not null and reads; remembers a value it had to drop.
class KeyReader {
public:
    // Both arguments are kept by reference, so the JSON object and the flag must outlive the
    // reader.
    KeyReader(const nlohmann::json& object, bool& dropped) : object_(object), dropped_(dropped) {}

    // A missing key or a null leaves the field at its default without a note. Only a value that is
    // present and does not read sets the flag, and the field keeps its default then too. The flag
    // is never cleared, so one reader gathers the result of all its keys.
    template <typename T, typename Read> void take(const char* key, T& field, Read read) {
        const nlohmann::json* value = jsonread::member(object_, key);
        if (!value || value->is_null()) {
            return;
        }
        if (auto result = read(*value)) {
            field = std::move(*result);
        } else {
            dropped_ = true;
        }
    }

    void flag(const char* key, bool& field) { take(key, field, jsonread::boolean); }
    void number(const char* key, double& field) { take(key, field, jsonread::number); }

    // A value that is not a string and a string that names no case both come out as none, so take
    // records either as dropped.
    template <typename T, typename FromString> void choice(const char* key, T& field, FromString fromString) {
        take(key, field, [&](const nlohmann::json& v) -> std::optional<T> {
            const auto text = jsonread::string(v);
            return text ? fromString(*text) : std::nullopt;
        });
    }

private:
    const nlohmann::json& object_;
    bool& dropped_;
};

} // namespace

std::string_view toString(AppearanceChoice choice) {
    switch (choice) {
    case AppearanceChoice::dark:
        return "dark";
    case AppearanceChoice::light:
        return "light";
    case AppearanceChoice::system:
        return "system";
    }
    // Reached only by a value cast from outside the enumeration. With no default in the switch,
    // compilers can warn when a new case is not handled here.
    return "dark";
}

std::string_view toString(CleanTone tone) {
    switch (tone) {
    case CleanTone::dark:
        return "dark";
    case CleanTone::gray:
        return "gray";
    case CleanTone::light:
        return "light";
    }
    return "dark";
}

std::string_view toString(HighlightStyle style) {
    switch (style) {
    case HighlightStyle::none:
        return "none";
    case HighlightStyle::activeBorder:
        return "activeBorder";
    case HighlightStyle::allBorders:
        return "allBorders";
    }
    return "none";
}

std::optional<AppearanceChoice> appearanceChoiceFromString(std::string_view text) {
    return fromText(text, appearanceChoices);
}
std::optional<CleanTone> cleanToneFromString(std::string_view text) {
    return fromText(text, cleanTones);
}
std::optional<HighlightStyle> highlightStyleFromString(std::string_view text) {
    return fromText(text, highlightStyles);
}

// The keys must match those fromJson reads: a key spelled differently there would be ignored, and
// its setting would return to the default at the next load.
nlohmann::json TilerSettings::toJson() const {
    const TilerSettings defaults;
    return {
        {"isEnabled", isEnabled},
        {"gap", finiteOr(gap, defaults.gap)},
        {"memory", memory.toJson()},
        {"policy", policy.toJson()},
        {"shortcuts", shortcuts.toJson()},
        {"newWindow", std::string(toString(newWindow))},
        {"whenFull", std::string(toString(whenFull))},
        {"activity", activity.toJson()},
        {"highlight", std::string(toString(highlight))},
        {"dimOthers", dimOthers},
        {"dimAmount", finiteOr(dimAmount, defaults.dimAmount)},
        {"activateOnHover", activateOnHover},
        {"hoverDelay", finiteOr(hoverDelay, defaults.hoverDelay)},
        {"hasCompletedWelcome", hasCompletedWelcome},
        {"addedStartingLeftAlone", addedStartingLeftAlone},
        {"hoverBar", hoverBar},
        {"stackChips", stackChips},
        {"quickChip", quickChip},
        {"floatNotice", floatNotice},
        {"cleanTone", std::string(toString(cleanTone))},
        {"appearance", std::string(toString(appearance))},
        {"sameOnEveryScreen", sameOnEveryScreen},
    };
}

// Gives none only when the value is not an object, and leaves notes untouched in that case.
// Otherwise there is always a result, however many keys had to be dropped.
std::optional<TilerSettings> TilerSettings::fromJson(const nlohmann::json& value, ReadNotes* notes) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    TilerSettings s;
    bool dropped = false;
    KeyReader read(value, dropped);
    read.flag("isEnabled", s.isEnabled);
    read.number("gap", s.gap);
    read.take("memory", s.memory, ScreenMemory::fromJson);
    read.take("policy", s.policy, TilingPolicy::fromJson);
    read.take("shortcuts", s.shortcuts, ShortcutMap::fromJson);
    read.choice("newWindow", s.newWindow, newWindowFromString);
    read.choice("whenFull", s.whenFull, whenFullFromString);
    read.take("activity", s.activity, ActivityStats::fromJson);
    read.choice("highlight", s.highlight, highlightStyleFromString);
    read.flag("dimOthers", s.dimOthers);
    read.number("dimAmount", s.dimAmount);
    read.flag("activateOnHover", s.activateOnHover);
    read.number("hoverDelay", s.hoverDelay);
    read.flag("hasCompletedWelcome", s.hasCompletedWelcome);
    read.flag("addedStartingLeftAlone", s.addedStartingLeftAlone);
    read.flag("hoverBar", s.hoverBar);
    read.flag("stackChips", s.stackChips);
    read.flag("quickChip", s.quickChip);
    read.flag("floatNotice", s.floatNotice);
    read.choice("cleanTone", s.cleanTone, cleanToneFromString);
    read.choice("appearance", s.appearance, appearanceChoiceFromString);
    read.flag("sameOnEveryScreen", s.sameOnEveryScreen);
    // These two are clamped without a note, unlike the gap and the tile sizes: a dimAmount of 0.95
    // becomes 0.8 and outOfRange stays false.
    s.dimAmount = std::clamp(s.dimAmount, 0.1, 0.8);
    s.hoverDelay = std::clamp(s.hoverDelay, 0.1, 2.0);
    bool outOfRange = false;
    // Compares the clamped gap with the one read, so a value exactly on a limit is not reported.
    if (const double gap = std::clamp(s.gap, lowestGap, highestGap); gap != s.gap) {
        s.gap = gap;
        outOfRange = true;
    }
    // The call stands before the || on purpose: the other way round, a flag that is already true
    // would skip the check, and the sizes of later screens would stay as they were read.
    outOfRange = keepSizesSound(s.memory.defaults) || outOfRange;
    for (auto& [key, prefs] : s.memory.perScreen) {
        outOfRange = keepSizesSound(prefs) || outOfRange;
    }
    // Notes are optional; a caller that passes null still gets the corrected settings.
    if (notes) {
        *notes = {dropped, outOfRange};
    }
    return s;
}

} // namespace brivola
