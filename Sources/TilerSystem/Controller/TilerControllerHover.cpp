#include "TilerCore/ScreenGeometry.h"
#include "TilerSystem/Controller/TilerController.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace brivola {

bool TilerController::ownWindowAt(const PlatformPoint& point) const {
    const std::optional<std::vector<WindowListEntry>> list = platform_.windowList.onScreenWindows();
    if (!list) {
        return false;
    }
    for (const WindowListEntry& entry : *list) {
        // Overlays are drawn over the tiles but belong to them.
        if (!entry.bounds || entry.isOverlay()) {
            continue;
        }
        const PlatformRect& bounds = *entry.bounds;
        if (point.x >= bounds.x && point.x < bounds.x + bounds.width && point.y >= bounds.y &&
            point.y < bounds.y + bounds.height) {
            return entry.ownerPid == platform_.process.pid();
        }
    }
    return false;
}

void TilerController::followHoverSetting() {
    hover_.follow(timer_.isHeld() && settings_.isEnabled && settings_.activateOnHover);
}

void TilerController::hoverTick() {
    if (!settings_.isEnabled || !settings_.activateOnHover || platform_.input.pressedMouseButtons() != 0) {
        hover_.clearCandidate();
        return;
    }
    const std::vector<ScreenRecord> screens = platform_.screens.screens();
    if (screens.empty()) {
        hover_.clearCandidate();
        return;
    }
    const PlatformPoint pointer = platform_.input.pointerLocation();
    const double x = pointer.x;
    const double y = screens.front().frame.height - pointer.y;

    std::optional<WindowId> candidate;
    for (const auto& [key, rects] : fits_.tiles()) {
        const auto tile = ScreenGeometry::tile(x, y, rects);
        const auto board = boards_.find(key);
        if (!tile || board == boards_.end()) {
            continue;
        }
        // In focus mode the focus window covers every tile of its screen, empty ones too: it is the window
        // under the pointer, and those hidden beneath it must not come up over it.
        if (const auto focus = focusMode_.find(key);
            focus != focusMode_.end() && board->second.contains(focus->second)) {
            candidate = focus->second;
            break;
        }
        if (*tile < 0 || *tile >= static_cast<std::int64_t>(board->second.tiles().size())) {
            continue;
        }
        const auto& stack = board->second.tiles()[static_cast<std::size_t>(*tile)];
        if (!stack.empty()) {
            candidate = stack.front();
            break;
        }
    }
    // Resting on one of our own windows over a tile (the menu panel, the settings) is not resting on the
    // window beneath: focusing that would take the keyboard from the window the user reads. Asked last, as
    // the window list costs a request per window.
    if (!candidate || candidate == hover_.lastFocused() || ownWindowAt(PlatformPoint{x, y})) {
        hover_.clearCandidate();
        return;
    }
    const auto delay = std::chrono::milliseconds(static_cast<std::int64_t>(settings_.hoverDelay * 1000));
    if (const std::optional<WindowId> rested = hover_.rest(*candidate, now(), delay)) {
        activate(*rested);
    }
}

} // namespace brivola
