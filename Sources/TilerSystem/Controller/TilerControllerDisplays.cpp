#include "TilerSystem/Controller/TilerController.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace brivola {

void TilerController::handleDisplayChanges(const std::vector<DisplayInfo>& displays) {
    std::set<std::string> current;
    std::map<std::string, TileRect> usable;
    for (const DisplayInfo& display : displays) {
        current.insert(display.key);
        usable[display.key] = display.usable;
        if (auto known = knownUsable_.find(display.key);
            known != knownUsable_.end() && known->second != display.usable) {
            pending_.insert(display.key);
        }
    }
    knownUsable_ = usable;
    // The first pass with screens only learns which there are.
    if (knownDisplays_.empty()) {
        knownDisplays_ = current;
        return;
    }
    const Duration at = now();

    for (const std::string& key : knownDisplays_) {
        if (current.contains(key)) {
            continue;
        }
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

    for (const std::string& key : current) {
        if (knownDisplays_.contains(key)) {
            continue;
        }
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
    knownDisplays_ = current;
}

} // namespace brivola
