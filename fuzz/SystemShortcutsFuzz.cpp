// The combinations other programs hold come from refused grabs, any set of them: the table of them names
// each one, and the shortcut map's clash checks and suggestions steer clear of all of them.
#include "FuzzInput.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/SystemShortcuts.h"

#include <vector>

using namespace brivola;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::parsed(data, size);
    std::vector<KeyCombo> refused;
    if (input.is_array()) {
        for (const auto& item : input) {
            if (const auto combo = KeyCombo::fromJson(item)) {
                refused.push_back(*combo);
            }
        }
    }
    const ShortcutTable table = SystemShortcuts::held(refused);
    for (const KeyCombo& combo : refused) {
        fuzz::require(table.contains(combo), "every refused combination is held");
    }
    for (const auto& [combo, name] : table) {
        fuzz::require(name == SystemShortcuts::heldElsewhere, "every held combination has the one name");
        fuzz::require(!CheatSheet::label(combo).empty(), "every held combination has a label");
    }
    const ShortcutMap map;
    for (const KeyCombo& suggestion : map.suggestions(TilerAction::retile, 40, table, {})) {
        fuzz::require(!table.contains(suggestion), "no suggestion is held elsewhere");
    }
    for (const TilerAction action : allTilerActions()) {
        const KeyCombo combo = *map.combo(action);
        const bool clashes = map.conflict(combo, action, table, {}).has_value();
        fuzz::require(!table.contains(combo) || clashes, "a default held elsewhere is a clash");
    }
    return 0;
}
