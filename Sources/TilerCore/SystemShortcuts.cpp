/*
 * Turns a list of key combinations into a lookup table where each carries the same fixed label.
 */
#include "TilerCore/SystemShortcuts.h"

namespace brivola::SystemShortcuts {

ShortcutTable held(const std::vector<KeyCombo>& combos) {
    ShortcutTable table;
    for (const KeyCombo& combo : combos) {
        table.emplace(combo, std::string(heldElsewhere));
    }
    return table;
}

} // namespace brivola::SystemShortcuts
