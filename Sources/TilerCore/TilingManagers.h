#pragma once

#include <string_view>

// Window managers that tile (or maximise) every window themselves: beside one of them a second tiler only
// fights it over every frame.
namespace brivola::TilingManagers {

// Whether the manager that gives itself this name (its check window's _NET_WM_NAME) is one of them. Only
// managers known to tile by default are named; any other name, or a floating layout of one of these under
// another name, is left to tile.
bool tilesItself(std::string_view managerName);

} // namespace brivola::TilingManagers
