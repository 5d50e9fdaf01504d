/*
 * Compares each pass's screens with those of the previous call, then replaces the stored keys and
 * usable areas, so every change is reported once.
 */
#include "TilerSystem/Controller/KnownScreens.h"

namespace brivola {

KnownScreens::Changes KnownScreens::follow(const std::vector<DisplayInfo>& displays) {
    Changes changes;
    std::set<std::string> current;
    std::map<std::string, TileRect> usable;
    for (const DisplayInfo& display : displays) {
        current.insert(display.key);
        usable[display.key] = display.usable;
        if (const auto known = usable_.find(display.key);
            known != usable_.end() && known->second != display.usable) {
            changes.resized.push_back(display.key);
        }
    }
    usable_ = std::move(usable);
    // This also holds after a call without screens: those were reported as left, and the next ones
    // to appear are learned without counting as arrived.
    if (keys_.empty()) {
        keys_ = std::move(current);
        return changes;
    }
    for (const std::string& key : keys_) {
        if (!current.contains(key)) {
            changes.left.push_back(key);
        }
    }
    for (const std::string& key : current) {
        if (!keys_.contains(key)) {
            changes.arrived.push_back(key);
        }
    }
    keys_ = std::move(current);
    return changes;
}

} // namespace brivola
