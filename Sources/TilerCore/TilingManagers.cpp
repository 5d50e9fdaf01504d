/*
 * Compares the first word of a window manager's name, in lower case, with a fixed list of tiling
 * managers.
 */
#include "TilerCore/TilingManagers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace brivola::TilingManagers {

bool tilesItself(std::string_view managerName) {
    static constexpr std::array<std::string_view, 9> tilers = {
        "i3", "herbstluftwm", "bspwm", "xmonad", "qtile", "spectrwm", "leftwm", "dwm", "matchbox",
    };
    std::string name;
    for (const char c : managerName) {
        // std::tolower is undefined for negative values, so a byte above 127 must pass through
        // unsigned char first.
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Some report a version after the name ("i3 4.22").
    if (const auto space = name.find(' '); space != std::string::npos) {
        name.resize(space);
    }
    return std::find(tilers.begin(), tilers.end(), name) != tilers.end();
}

} // namespace brivola::TilingManagers
