/*
 * Works out which key combination an action has at the moment, answers the reverse question, and
 * checks or proposes new combinations. combo() is the base: action(), conflict() and suggestions()
 * walk the actions and ask it, so overrides and disabled actions count the same way in all three.
 * The state is the prefix, the overrides and the disabled set. Defaults are computed on request
 * and not stored, so a new prefix takes effect at once. toJson() and fromJson() carry those three
 * members to and from JSON.
 */
#include "TilerCore/ShortcutMap.h"

#include "TilerCore/JsonRead.h"
#include "TilerCore/Key.h"

#include <array>
#include <cstdint>
#include <limits>

namespace brivola {
namespace {

// Indexed by tilerActionPosition(), so the keys must stand in the order of those positions. One
// key too many does not compile, but one too few is filled up with key code 0 without an error.
constexpr std::array<std::uint16_t, tilerActionCount> defaultKeys{
    Key::t,           Key::period, Key::slash, Key::g,  Key::c,    Key::r,         Key::s,
    Key::k1,          Key::k2,     Key::k3,    Key::k4, Key::k5,   Key::returnKey, Key::f,
    Key::z,           Key::left,   Key::right, Key::up, Key::down, Key::n,         Key::rightBracket,
    Key::leftBracket, Key::tab,    Key::tab,   Key::d,  Key::e,    Key::equals,    Key::minus,
    Key::k0,
};

KeyCombo defaultCombo(TilerAction action, Modifiers prefix) {
    const Modifiers extra = action == TilerAction::tabViewBack ? Modifiers::shift : Modifiers();
    return KeyCombo{defaultKeys[tilerActionPosition(action)], prefix | extra};
}

// Letters, digits and function keys with their virtual key codes, in the order they are offered.
constexpr std::array<std::uint16_t, 48> suggestionKeys{
    0, 1,  2,  3,  5,  4,  38, 40, 37, 46, 45, 12, 13,  14,  15, 17,  16, 32, 34, 31,  35,  6,   7,   8,
    9, 11, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111,
};

} // namespace

std::optional<KeyCombo> ShortcutMap::combo(TilerAction action) const {
    // Comes before the look into the overrides, because disable() leaves an override in place.
    if (disabled.contains(action)) {
        return std::nullopt;
    }
    if (const auto it = overrides.find(action); it != overrides.end()) {
        return it->second;
    }
    return defaultCombo(action, prefix);
}

std::optional<TilerAction> ShortcutMap::action(const KeyCombo& wanted) const {
    for (const TilerAction candidate : allTilerActions()) {
        // A disabled action gives an empty optional, which equals no combination, so its keys find
        // nothing here.
        if (combo(candidate) == wanted) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<KeyConflict> ShortcutMap::conflict(const KeyCombo& wanted, std::optional<TilerAction> excluding,
                                                 const ShortcutTable& system,
                                                 const ShortcutTable& apps) const {
    for (const TilerAction candidate : allTilerActions()) {
        // Without an `excluding` this inequality holds for every action, so none is passed over.
        if (candidate != excluding && combo(candidate) == wanted) {
            return KeyConflict{KeyConflict::AnotherShortcut{candidate}};
        }
    }
    if (const auto it = system.find(wanted); it != system.end()) {
        return KeyConflict{KeyConflict::System{it->second}};
    }
    if (const auto it = apps.find(wanted); it != apps.end()) {
        return KeyConflict{KeyConflict::App{it->second}};
    }
    return std::nullopt;
}

std::vector<KeyCombo> ShortcutMap::suggestions(TilerAction forAction, int limit, const ShortcutTable& system,
                                               const ShortcutTable& apps) const {
    std::vector<KeyCombo> result;
    // Must come before the cast below: a negative limit would become a huge count, and 0 would not
    // be matched once the first combination is in the list.
    if (limit < 1) {
        return result;
    }
    for (const std::uint16_t key : suggestionKeys) {
        const KeyCombo candidate{key, prefix};
        bool taken = system.contains(candidate) || apps.contains(candidate);
        for (const TilerAction other : allTilerActions()) {
            // The action's own present combination counts as free, so it can be offered back to
            // it, and so do the keys of disabled actions.
            taken = taken || (other != forAction && combo(other) == candidate);
        }
        if (taken) {
            continue;
        }
        result.push_back(candidate);
        if (result.size() == static_cast<std::size_t>(limit)) {
            break;
        }
    }
    return result;
}

void ShortcutMap::set(const KeyCombo& newCombo, TilerAction forAction) {
    overrides[forAction] = newCombo;
    disabled.erase(forAction);
}

void ShortcutMap::disable(TilerAction forAction) {
    disabled.insert(forAction);
}

void ShortcutMap::reset(TilerAction forAction) {
    overrides.erase(forAction);
    disabled.erase(forAction);
}

void ShortcutMap::resetAll() {
    *this = ShortcutMap(defaultPrefix);
}

// Moves the actions that use their default; overrides hold their own modifiers and stay as they
// are.
void ShortcutMap::setPrefix(Modifiers newPrefix) {
    if (!newPrefix.isEmpty()) {
        prefix = newPrefix;
    }
}

nlohmann::json ShortcutMap::toJson() const {
    // Made an array from the start, so that no overrides are written as [] and not as null, which
    // fromJson() refuses. The list is flat, name then combination: two overrides give four
    // elements.
    auto pairs = nlohmann::json::array();
    for (const auto& [overridden, stored] : overrides) {
        pairs.push_back(toString(overridden));
        pairs.push_back(stored.toJson());
    }
    auto off = nlohmann::json::array();
    for (const TilerAction action : disabled) {
        off.push_back(toString(action));
    }
    return nlohmann::json{{"prefix", prefix.rawValue}, {"overrides", pairs}, {"disabled", off}};
}

std::optional<ShortcutMap> ShortcutMap::fromJson(const nlohmann::json& object) {
    const auto* prefixValue = jsonread::member(object, "prefix");
    const auto* pairs = jsonread::member(object, "overrides");
    const auto* off = jsonread::member(object, "disabled");
    if (prefixValue == nullptr || pairs == nullptr || off == nullptr || !pairs->is_array() ||
        !off->is_array() || pairs->size() % 2 != 0) {
        return std::nullopt;
    }
    const auto raw = jsonread::integer(*prefixValue, std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max());
    if (!raw) {
        return std::nullopt;
    }
    ShortcutMap map{Modifiers(*raw)};
    // Takes a name and its combination in one step; the even size checked above keeps i + 1 in
    // range. A name that comes twice keeps its last combination.
    for (std::size_t i = 0; i < pairs->size(); i += 2) {
        const auto name = jsonread::string((*pairs)[i]);
        const auto action = name ? tilerActionFromString(*name) : std::nullopt;
        const auto stored = KeyCombo::fromJson((*pairs)[i + 1]);
        if (!action || !stored) {
            return std::nullopt;
        }
        map.overrides[*action] = *stored;
    }
    for (const auto& entry : *off) {
        const auto name = jsonread::string(entry);
        const auto action = name ? tilerActionFromString(*name) : std::nullopt;
        if (!action) {
            return std::nullopt;
        }
        map.disabled.insert(*action);
    }
    return map;
}

} // namespace brivola
