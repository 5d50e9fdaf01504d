/*
 * Stores an optional mark in a window beside the value `copy_` has at that moment. Once `copy_`
 * changes, marks still set under the old value count as orphans.
 */
#include "Platform/Sim/SimDesktop.h"

namespace brivola {

bool SimDesktop::setParkMark(const WindowRef& element, const ParkMark& mark) {
    const std::optional<SimWindowId> id = windowOf(element);
    SimWindow* window = id ? openWindowPtr(*id) : nullptr;
    if (window == nullptr) {
        return false;
    }
    window->parkMark = mark;
    window->parkMarkCopy = copy_;
    return true;
}

void SimDesktop::clearParkMark(const WindowRef& element) {
    const std::optional<SimWindowId> id = windowOf(element);
    if (SimWindow* window = id ? openWindowPtr(*id) : nullptr) {
        window->parkMark.reset();
    }
}

std::vector<MarkedWindow> SimDesktop::orphanedParkMarks() {
    std::vector<MarkedWindow> orphans;
    for (const auto& [id, window] : windows_) {
        // A mark set while `copy_` is 1 is listed once `copy_` is 2; setting it again then takes
        // it off.
        if (window->isOpen && window->parkMark && window->parkMarkCopy != copy_) {
            orphans.push_back({elementOf(id), *window->parkMark});
        }
    }
    return orphans;
}

} // namespace brivola
