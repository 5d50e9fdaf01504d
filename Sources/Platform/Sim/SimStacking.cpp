#include "Platform/Sim/SimDesktop.h"

#include <algorithm>
#include <set>

namespace brivola {

std::vector<SimStackEntry> SimDesktop::stacking() const {
    // Windows only ever come forward in the simulation (opened, raised, their app activated), so the
    // current order is some windows in front of the rest in their settled order. The own windows stay
    // where they were among the rest.
    std::vector<SimWindowId> settled;
    for (const SimStackEntry& entry : stack_) {
        if (!entry.isOwn) {
            settled.push_back(static_cast<SimWindowId>(entry.id));
        }
    }
    std::size_t front = zOrder_.size();
    while (front > 0) {
        const std::set<SimWindowId> rest(zOrder_.begin() + static_cast<std::ptrdiff_t>(front) - 1,
                                         zOrder_.end());
        std::vector<SimWindowId> kept;
        std::copy_if(settled.begin(), settled.end(), std::back_inserter(kept),
                     [&](SimWindowId id) { return rest.contains(id); });
        if (!std::equal(kept.begin(), kept.end(), zOrder_.begin() + static_cast<std::ptrdiff_t>(front) - 1,
                        zOrder_.end())) {
            break;
        }
        --front;
    }
    const std::set<SimWindowId> rest(zOrder_.begin() + static_cast<std::ptrdiff_t>(front), zOrder_.end());
    std::vector<SimStackEntry> order;
    for (std::size_t i = 0; i < front; ++i) {
        order.push_back(SimStackEntry::window(zOrder_[i]));
    }
    for (const SimStackEntry& entry : stack_) {
        if (entry.isOwn || rest.contains(static_cast<SimWindowId>(entry.id))) {
            order.push_back(entry);
        }
    }
    return order;
}

bool SimDesktop::orderAbove(std::uint64_t ownWindow, std::int64_t windowNumber) {
    const SimWindow* target = openWindowPtr(windowNumber);
    if (ownWindow == 0 || target == nullptr || target->isMinimized || !target->isOnScreen) {
        return false;
    }
    stack_ = stacking();
    std::erase(stack_, SimStackEntry::own(ownWindow));
    const auto at = std::find(stack_.begin(), stack_.end(), SimStackEntry::window(windowNumber));
    stack_.insert(at, SimStackEntry::own(ownWindow));
    return true;
}

} // namespace brivola
