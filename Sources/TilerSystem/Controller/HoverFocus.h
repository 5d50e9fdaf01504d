#pragma once

#include "Platform/Registration.h"
#include "Platform/RunLoop.h"
#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"

#include <functional>
#include <optional>
#include <utility>

namespace brivola {

// Focus that follows the pointer: the ticks that look under it, the window it rests on and since when, and
// the window that last had the focus, which resting on it again does not take.
class HoverFocus {
public:
    // `tick` runs every 120 ms while the ticks run.
    HoverFocus(RunLoop& runLoop, std::function<void()> tick);
    HoverFocus(const HoverFocus&) = delete;
    HoverFocus& operator=(const HoverFocus&) = delete;

    // The ticks keep to the 120 ms steps counted from `start`, however often they rest.
    void countTicksFrom(MonoTime start) { ticksFrom_ = start; }
    // Runs the ticks while `wanted`, else rests them and forgets the window under the pointer.
    void follow(bool wanted);
    bool isTicking() const { return timer_.isHeld() || resume_.isHeld(); }

    // The pointer rests on `window` at `at`: the window to focus once it rested there for `delay`. Another
    // window starts the wait again.
    std::optional<WindowId> rest(WindowId window, Duration at, Duration delay);
    // The pointer rests on nothing that may get the focus.
    void clearCandidate() { candidate_.reset(); }

    const std::optional<WindowId>& lastFocused() const { return lastFocused_; }
    void noteFocused(WindowId window) { lastFocused_ = window; }

private:
    RunLoop& runLoop_;
    std::function<void()> tick_;
    Registration timer_;
    // The first tick of ticks started again.
    Registration resume_;
    MonoTime ticksFrom_{};
    std::optional<std::pair<WindowId, Duration>> candidate_;
    std::optional<WindowId> lastFocused_;
};

} // namespace brivola
