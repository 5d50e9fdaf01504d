/*
 * Bookkeeping for parked windows, spread over several sets keyed by window. `park` records the
 * frame, `take` or `takeAll` ends the parking, and `release` must follow for each window, since
 * taking a frame leaves its minimised record in place.
 */
#include "TilerSystem/Controller/Parking.h"

#include <utility>

namespace brivola {

void Parking::park(WindowId window, const TileRect& frame) {
    frames_[window] = frame;
    // The window was never restored, so its minimised record moves back from waiting and a later
    // `release` still reports it.
    if (waiting_.erase(window) != 0) {
        minimized_.insert(window);
    }
}

std::optional<ParkMark> Parking::mark(WindowId window) const {
    const auto frame = frames_.find(window);
    if (frame == frames_.end()) {
        return std::nullopt;
    }
    const TileRect& was = frame->second;
    return ParkMark{{was.x, was.y, was.width, was.height}, minimized_.contains(window)};
}

std::optional<TileRect> Parking::take(WindowId window) {
    const auto record = frames_.find(window);
    if (record == frames_.end()) {
        return std::nullopt;
    }
    const TileRect frame = record->second;
    frames_.erase(record);
    return frame;
}

std::map<WindowId, TileRect> Parking::takeAll() {
    return std::exchange(frames_, {});
}

bool Parking::release(WindowId window) {
    // An old sighting must not outlast the parking, or the next one could look restored before it
    // was ever minimised.
    seenMinimized_.erase(window);
    return minimized_.erase(window) != 0;
}

std::set<WindowId> Parking::takeWaiting() {
    return std::exchange(waiting_, {});
}

bool Parking::broughtBack(WindowId window, const std::function<bool()>& isMinimizedNow, bool newlyFocused) {
    if (!frames_.contains(window)) {
        return false;
    }
    // Restored only once it was seen minimised: a manager may take the request and minimise nothing.
    bool restored = false;
    // A first look that finds the window not minimised proves nothing; seen minimised on one pass
    // and not on a later one, it was restored.
    if (minimized_.contains(window)) {
        if (isMinimizedNow()) {
            seenMinimized_.insert(window);
        } else {
            restored = seenMinimized_.contains(window);
        }
    }
    return restored || newlyFocused;
}

void Parking::noteBroughtBack(WindowId window) {
    // Later finds are ignored until `takeBroughtBack` empties the slot.
    if (!broughtBack_) {
        broughtBack_ = window;
    }
}

std::optional<WindowId> Parking::takeBroughtBack() {
    return std::exchange(broughtBack_, std::nullopt);
}

void Parking::forget(WindowId window) {
    frames_.erase(window);
    minimized_.erase(window);
    seenMinimized_.erase(window);
    waiting_.erase(window);
}

} // namespace brivola
