#include "TilerSystem/Controller/HoverFocus.h"

#include <chrono>

namespace brivola {

namespace {

constexpr Duration tickInterval = std::chrono::milliseconds(120);

} // namespace

HoverFocus::HoverFocus(RunLoop& runLoop, std::function<void()> tick)
    : runLoop_(runLoop), tick_(std::move(tick)) {}

// A tick with hovering off only clears the candidate, and eight wakeups a second were most of what an idle
// tiler cost: the timer rests meanwhile. Started again, it keeps to the ticks counted from the start, as if
// it had never rested.
void HoverFocus::follow(bool wanted) {
    if (!wanted) {
        timer_.cancel();
        resume_.cancel();
        candidate_.reset();
        return;
    }
    if (isTicking()) {
        return;
    }
    const Duration intoTick = (runLoop_.now() - ticksFrom_) % tickInterval;
    if (intoTick == Duration{0}) {
        timer_ = runLoop_.every(tickInterval, [this] { tick_(); });
        return;
    }
    resume_ = runLoop_.after(tickInterval - intoTick, [this] {
        timer_ = runLoop_.every(tickInterval, [this] { tick_(); });
        tick_();
    });
}

std::optional<WindowId> HoverFocus::rest(WindowId window, Duration at, Duration delay) {
    if (!candidate_ || candidate_->first != window) {
        candidate_ = std::make_pair(window, at);
        return std::nullopt;
    }
    if (at - candidate_->second >= delay) {
        candidate_.reset();
        return window;
    }
    return std::nullopt;
}

} // namespace brivola
