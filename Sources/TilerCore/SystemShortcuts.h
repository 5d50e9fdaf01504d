#pragma once

#include "TilerCore/KeyCombo.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

// The desktop's own shortcuts, for warning about clashes: a built-in list of well-known ones, brought up
// to date from the user's symbolic hot-key preferences.
namespace brivola::SystemShortcuts {

struct Entry {
    std::string name;
    KeyCombo combo;
    bool operator==(const Entry&) const = default;
};

// The well-known shortcuts by their number in the symbolic hot-key preferences.
const std::map<std::int64_t, Entry>& defaultsByID();

// The well-known shortcuts as combination -> name.
const ShortcutTable& builtIn();

// `prefs` is the preference dictionary as stored: keys are ids in decimal, values objects with "enabled"
// and "value"."parameters" = [character code, key code, modifier flags]. Entries that do not read are
// left out; anything but an object counts as empty.
ShortcutTable effective(const nlohmann::json& prefs);

} // namespace brivola::SystemShortcuts
