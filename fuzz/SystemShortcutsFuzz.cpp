// The desktop's symbolic hot-key preferences are another program's data: anything may stand in them. The
// table read from them keeps only sound rows, and the shortcut suggestions steer clear of it.
#include "FuzzInput.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/SystemShortcuts.h"

using namespace brivola;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto prefs = fuzz::parsed(data, size);
    const ShortcutTable table = SystemShortcuts::effective(prefs);
    if (!prefs.is_object()) {
        fuzz::require(table == SystemShortcuts::builtIn(), "anything but an object reads as no preferences");
    }
    for (const auto& [combo, name] : table) {
        fuzz::require(!name.empty(), "every system shortcut has a name");
        fuzz::require(!CheatSheet::label(combo).empty(), "every system shortcut has a label");
    }
    const ShortcutMap map;
    for (const KeyCombo& suggestion : map.suggestions(TilerAction::retile, 40, table, {})) {
        fuzz::require(!table.contains(suggestion), "no suggestion is a system shortcut");
    }
    for (const TilerAction action : allTilerActions()) {
        map.conflict(*map.combo(action), action, table, {});
    }
    return 0;
}
