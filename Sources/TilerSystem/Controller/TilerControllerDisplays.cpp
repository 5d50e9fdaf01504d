#include "TilerSystem/Controller/TilerController.h"

#include <set>
#include <string>
#include <vector>

namespace brivola {

void TilerController::handleDisplayChanges(const std::vector<DisplayInfo>& displays) {
    const KnownScreens::Changes changes = screens_.follow(displays);
    for (const std::string& key : changes.resized) {
        pending_.insert(key);
    }
    const Duration at = now();

    for (const std::string& key : changes.left) {
        // Tiled windows only, tile by tile and front first: waiting windows had no place to return to.
        std::vector<WindowId> windows;
        if (auto board = boards_.find(key); board != boards_.end()) {
            for (const auto& stack : board->second.tiles()) {
                windows.insert(windows.end(), stack.begin(), stack.end());
            }
            boards_.erase(board);
        }
        away_.screenLeft(key, windows, at);
        // A claim on a screen that is gone would keep its window out of every tile until the screen came
        // back; the screen's own record hands its tiled windows back when it does.
        std::erase_if(forcedHome_, [&key](const auto& forced) { return forced.second == key; });
    }

    for (const std::string& key : changes.arrived) {
        std::set<WindowId> open;
        for (const auto& [id, entry] : windows_.entries()) {
            open.insert(id);
        }
        for (WindowId id : away_.screenReturned(key, at, open)) {
            forcedHome_[id] = key;
            returning_.push_back(id);
        }
        pending_.insert(key);
    }

    away_.expire(at);
}

} // namespace brivola
