/*
 * Turns the platform's bottom-left screen frames into top-left ones and finds the one under the
 * pointer. Screens and pointer are flipped against the height of the first screen in the system's
 * list, so a list handed to the pointer lookup has to come from the same arrangement of screens.
 */
#include "TilerSystem/Adapters/Displays.h"

namespace brivola::Displays {

TileRect flipped(const PlatformRect& frame, double firstScreenHeight) {
    // With a first screen 900 high, a frame at y 100 and 300 high has its top edge 400 above the
    // bottom, so its new y is 900 - 400 = 500.
    return TileRect{frame.x, firstScreenHeight - (frame.y + frame.height), frame.width, frame.height};
}

std::vector<DisplayInfo> all(const Platform& platform) {
    const std::vector<ScreenRecord> screens = platform.screens.screens();
    std::vector<DisplayInfo> displays;
    if (screens.empty()) {
        return displays;
    }
    const double height = screens.front().frame.height;
    for (const ScreenRecord& screen : screens) {
        if (std::optional<std::string> name = key(platform, screen)) {
            displays.push_back(DisplayInfo{std::move(*name), flipped(screen.visibleFrame, height),
                                           flipped(screen.frame, height)});
        }
    }
    return displays;
}

std::optional<std::string> key(const Platform& platform, const ScreenRecord& screen) {
    if (!screen.screenNumber) {
        return std::nullopt;
    }
    return platform.screens.displayUUID(*screen.screenNumber);
}

std::optional<DisplayInfo> underPointer(const Platform& platform, const std::vector<DisplayInfo>& displays) {
    const std::vector<ScreenRecord> screens = platform.screens.screens();
    if (screens.empty()) {
        return std::nullopt;
    }
    const PlatformPoint pointer = platform.input.pointerLocation();
    const double x = pointer.x;
    // A point has no height of its own to subtract, unlike a frame in flipped.
    const double y = screens.front().frame.height - pointer.y;
    for (const DisplayInfo& display : displays) {
        const TileRect& full = display.full;
        // Of two screens that meet at x 1440, a pointer at exactly 1440 belongs to the right one
        // alone.
        if (x >= full.x && x < full.maxX() && y >= full.y && y < full.maxY()) {
            return display;
        }
    }
    return std::nullopt;
}

std::vector<ScreenGeometry::DisplayFrame> fullFrames(const std::vector<DisplayInfo>& displays) {
    std::vector<ScreenGeometry::DisplayFrame> frames;
    frames.reserve(displays.size());
    for (const DisplayInfo& display : displays) {
        frames.push_back({display.key, display.full});
    }
    return frames;
}

} // namespace brivola::Displays
