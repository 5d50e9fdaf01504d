#include "TilerSystem/Controller/HandTracking.h"

#include <chrono>

namespace brivola {

namespace {

// A resize is the user's only while a mouse button is down or this soon after: the pass after a
// release comes 0.3 s after the last one that found the button held. Any other change of size is the
// window manager's own (a restart, a window that came and went) and is undone.
constexpr Duration handMoment = std::chrono::seconds(1);
constexpr Duration buttonLookInterval = std::chrono::milliseconds(50);

} // namespace

void HandTracking::noteChange(Duration at, const std::function<bool()>& buttonsHeld) {
    // A storm of notifications asks the pointer once in a while, not once each.
    if (buttonLook_ && at - *buttonLook_ < buttonLookInterval) {
        return;
    }
    buttonLook_ = at;
    if (buttonsHeld()) {
        heldAtChange_ = at;
    }
}

bool HandTracking::isAtWork(Duration at) const {
    const auto within = [at](const std::optional<Duration>& moment) {
        return moment && at - *moment <= handMoment;
    };
    return within(pointerDown_) || within(heldAtChange_);
}

bool HandTracking::draggedDividerWithin(const std::string& displayKey, Duration at, Duration within) const {
    const auto drag = dividerDrags_.find(displayKey);
    return drag != dividerDrags_.end() && at - drag->second < within;
}

} // namespace brivola
