#pragma once

#include "TilerCore/KeyCombo.h"

#include <string_view>
#include <vector>

// The combinations the desktop keeps for itself, for warning about clashes. On X these are the key
// grabs another client holds (the window manager's, typically): they cannot be read, only found by
// asking for a grab and being refused, so the table holds what the program has run into.
namespace brivola::SystemShortcuts {

// The name every held combination goes by.
inline constexpr std::string_view heldElsewhere = "another program (the window manager, for example)";

// Each combination under that name.
ShortcutTable held(const std::vector<KeyCombo>& combos);

} // namespace brivola::SystemShortcuts
