/*
 * Picks the screen for a card and works out where the card goes on it.
 */
#include "TilerUI/Look/PointerScreen.h"

#include "TilerSystem/Adapters/Displays.h"

#include <cmath>

namespace brivola::PointerScreen {

std::optional<DisplayInfo> find(const Platform& platform) {
    // One list serves both the pointer lookup and the fallback.
    const std::vector<DisplayInfo> displays = Displays::all(platform);
    if (auto under = Displays::underPointer(platform, displays)) {
        return under;
    }
    if (displays.empty()) {
        return std::nullopt;
    }
    return displays.front();
}

QPoint centred(const DisplayInfo& screen, int width, int height) {
    const TileRect& visible = screen.usable;
    // Dividing by 2.0 keeps the half of an odd size: 401 on a width of 1920 from 0 gives 759.5,
    // rounded to 760.
    return {static_cast<int>(std::lround(visible.x + visible.width / 2 - width / 2.0)),
            static_cast<int>(std::lround(visible.y + visible.height / 2 - height / 2.0))};
}

} // namespace brivola::PointerScreen
