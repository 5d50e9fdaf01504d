#pragma once

#include "TilerCore/TileRect.h"

#include <string>

namespace brivola {

// One screen in top-left desktop coordinates, with the display key that names it across reconnections.
struct DisplayInfo {
    std::string key;
    // Without the menu bar and the dock.
    TileRect usable;
    TileRect full;

    bool operator==(const DisplayInfo&) const = default;
};

} // namespace brivola
