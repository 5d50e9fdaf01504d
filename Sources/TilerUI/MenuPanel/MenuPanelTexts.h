#pragma once

#include "TilerCore/LayoutStyle.h"

#include <cstdint>
#include <string>

// The texts of the menu panel that are built from the state it shows.
namespace brivola::MenuPanelTexts {

// "Needs permission" while the permission is missing, else whether tiling is on.
std::string status(bool needsPermission, bool tilingOn);
// "Grid", "Columns", "Rows", "Side".
std::string styleName(LayoutStyle style);
// "Grid holds up to 4 windows on this screen."
std::string capacity(LayoutStyle style, std::int64_t capacity);
// "1 window", otherwise the count and "windows".
std::string windowCount(std::int64_t windows);
// "Apps on this screen" with one display, else the screen's own name in lower case.
std::string appsHeading(std::int64_t displayCount, const std::string& screenName);
// A quick button's accessible name: its title, and ", on" while it is on.
std::string quickLabel(const std::string& title, bool on);
// "1 shortcut could not be set up", otherwise the count and "shortcuts".
std::string unregisteredShortcuts(std::int64_t count);

} // namespace brivola::MenuPanelTexts
