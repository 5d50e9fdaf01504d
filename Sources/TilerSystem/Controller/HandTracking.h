#pragma once

#include "TilerCore/Time.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace brivola {

// What the mouse buttons said lately, so that a change of size counts as the user's only while a hand is
// at work: when a pass last found a button held, when a window's change last found one held, and when the
// user last dragged each screen's divider.
class HandTracking {
public:
    // A pass found a button held.
    void notePointerDown(Duration at) { pointerDown_ = at; }
    const std::optional<Duration>& lastPointerDown() const { return pointerDown_; }
    // A window changed: a drag may end before any pass sees the button, so `buttonsHeld` is asked, unless
    // it was asked within the last 50 ms.
    void noteChange(Duration at, const std::function<bool()>& buttonsHeld);
    // Whether a mouse button was down a moment before `at`.
    bool isAtWork(Duration at) const;

    void noteDividerDrag(const std::string& displayKey, Duration at) { dividerDrags_[displayKey] = at; }
    // Whether the user dragged the screen's divider less than `within` before `at`.
    bool draggedDividerWithin(const std::string& displayKey, Duration at, Duration within) const;
    // When each screen's divider was last dragged.
    const std::map<std::string, Duration>& dividerDrags() const { return dividerDrags_; }

private:
    std::optional<Duration> pointerDown_;
    // When a window's change last had the buttons looked at, and last found one held.
    std::optional<Duration> buttonLook_;
    std::optional<Duration> heldAtChange_;
    std::map<std::string, Duration> dividerDrags_;
};

} // namespace brivola
