#pragma once

#include "TilerCore/KeyCombo.h"
#include "TilerCore/Modifiers.h"
#include "TilerCore/TilerAction.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace brivola {

// Why a combination cannot be taken: one of this map's actions has it, the system uses it, or an
// application does. The names are the owner's own names for the shortcut.
struct KeyConflict {
    struct AnotherShortcut {
        TilerAction action;
        bool operator==(const AnotherShortcut&) const = default;
    };
    struct System {
        std::string name;
        bool operator==(const System&) const = default;
    };
    struct App {
        std::string name;
        bool operator==(const App&) const = default;
    };

    std::variant<AnotherShortcut, System, App> reason;

    bool operator==(const KeyConflict&) const = default;
};

// The user's shortcut choices. Every action without an override gets its default key with the prefix
// (plus shift for tabViewBack); an override is a complete combination, taken as stored. A disabled action
// has no shortcut even when it keeps an override.
struct ShortcutMap {
    static const Modifiers defaultPrefix;

    Modifiers prefix{Modifiers::control, Modifiers::option};
    std::map<TilerAction, KeyCombo> overrides;
    std::set<TilerAction> disabled;

    ShortcutMap() = default;
    explicit ShortcutMap(Modifiers prefix) : prefix(prefix) {}

    // The action's effective combination; none while it is disabled.
    std::optional<KeyCombo> combo(TilerAction action) const;
    // The first enabled action, in declaration order, whose effective combination is `combo`.
    std::optional<TilerAction> action(const KeyCombo& combo) const;

    // The first clash of `combo`: with another enabled action of this map (passing over `excluding`),
    // else with the system's table, else with the applications'.
    std::optional<KeyConflict> conflict(const KeyCombo& combo, std::optional<TilerAction> excluding,
                                        const ShortcutTable& system, const ShortcutTable& apps) const;
    // Up to `limit` free combinations of the prefix with a letter, digit or function key.
    std::vector<KeyCombo> suggestions(TilerAction action, int limit, const ShortcutTable& system,
                                      const ShortcutTable& apps) const;

    void set(const KeyCombo& combo, TilerAction action);
    void disable(TilerAction action);
    void reset(TilerAction action);
    void resetAll();
    // An empty set would leave every default without modifiers, so it is refused.
    void setPrefix(Modifiers newPrefix);

    // The "shortcuts" object of the settings file. Reading is all or nothing: any bad member makes the
    // whole object invalid.
    nlohmann::json toJson() const;
    static std::optional<ShortcutMap> fromJson(const nlohmann::json& object);

    bool operator==(const ShortcutMap&) const = default;
};

inline constexpr Modifiers ShortcutMap::defaultPrefix{Modifiers::control, Modifiers::option};

} // namespace brivola
