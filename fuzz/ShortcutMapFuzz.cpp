// The "shortcuts" object of the settings file: reading is all or nothing, a map read back from its own
// JSON is the same map, and whatever was read can be looked up, labelled and checked for clashes.
#include "FuzzInput.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/Key.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/SystemShortcuts.h"

using namespace brivola;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto map = ShortcutMap::fromJson(fuzz::parsed(data, size));
    if (!map) {
        return 0;
    }
    const auto again = ShortcutMap::fromJson(map->toJson());
    fuzz::require(again && *again == *map, "a shortcut map survives its own JSON");

    // What a stock openbox holds: the prefix with the arrows and Tab.
    const ShortcutTable system = SystemShortcuts::held({{Key::left, Modifiers::control | Modifiers::option},
                                                        {Key::right, Modifiers::control | Modifiers::option},
                                                        {Key::up, Modifiers::control | Modifiers::option},
                                                        {Key::down, Modifiers::control | Modifiers::option},
                                                        {Key::tab, Modifiers::control | Modifiers::option}});
    for (const TilerAction action : allTilerActions()) {
        const auto combo = map->combo(action);
        fuzz::require(combo.has_value() != map->disabled.contains(action),
                      "only disabled actions lack a key");
        if (!combo) {
            continue;
        }
        fuzz::require(map->action(*combo).has_value(), "an action's own combination finds an action");
        fuzz::require(!CheatSheet::label(*combo).empty(), "every combination has a label");
        map->conflict(*combo, action, system, {});
    }
    for (const KeyCombo& suggestion : map->suggestions(TilerAction::retile, 40, system, {})) {
        fuzz::require(!map->conflict(suggestion, TilerAction::retile, system, {}), "suggestions are free");
    }
    (void)CheatSheet::groups(*map);
    return 0;
}
