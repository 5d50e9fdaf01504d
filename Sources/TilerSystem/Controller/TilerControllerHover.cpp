#include "TilerCore/ScreenGeometry.h"
#include "TilerSystem/Controller/TilerController.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace brivola {

namespace {

constexpr Duration hoverTimerInterval = std::chrono::milliseconds(120);

} // namespace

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

// A tick with hovering off only clears the candidate, and eight wakeups a second were most of what an idle
// tiler cost: the timer rests meanwhile. Started again, it keeps to the ticks counted from the start, as if
// it had never rested.
void TilerController::followHoverSetting() {
    if (!timer_.isHeld() || !settings_.isEnabled || !settings_.activateOnHover) {
        hoverTimer_.cancel();
        hoverResume_.cancel();
        hoverCandidate_.reset();
        return;
    }
    if (hoverTimer_.isHeld() || hoverResume_.isHeld()) {
        return;
    }
    const Duration intoTick = (platform_.runLoop.now() - hoverTicksFrom_) % hoverTimerInterval;
    if (intoTick == Duration{0}) {
        hoverTimer_ = platform_.runLoop.every(hoverTimerInterval, [this] { hoverTick(); });
        return;
    }
    hoverResume_ = platform_.runLoop.after(hoverTimerInterval - intoTick, [this] {
        hoverTimer_ = platform_.runLoop.every(hoverTimerInterval, [this] { hoverTick(); });
        hoverTick();
    });
}

void TilerController::hoverTick() {
    if (!settings_.isEnabled || !settings_.activateOnHover || platform_.input.pressedMouseButtons() != 0) {
        hoverCandidate_.reset();
        return;
    }
    const std::vector<ScreenRecord> screens = platform_.screens.screens();
    if (screens.empty()) {
        hoverCandidate_.reset();
        return;
    }
    const PlatformPoint pointer = platform_.input.pointerLocation();
    const double x = pointer.x;
    const double y = screens.front().frame.height - pointer.y;

    std::optional<WindowId> candidate;
    for (const auto& [key, rects] : tileCache_) {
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
    if (!candidate || candidate == lastFocusedID_ || ownWindowAt(PlatformPoint{x, y})) {
        hoverCandidate_.reset();
        return;
    }
    const Duration at = now();
    if (!hoverCandidate_ || hoverCandidate_->first != *candidate) {
        hoverCandidate_ = std::make_pair(*candidate, at);
        return;
    }
    const auto delay = std::chrono::milliseconds(static_cast<std::int64_t>(settings_.hoverDelay * 1000));
    if (at - hoverCandidate_->second >= delay) {
        hoverCandidate_.reset();
        activate(*candidate);
    }
}

} // namespace brivola
