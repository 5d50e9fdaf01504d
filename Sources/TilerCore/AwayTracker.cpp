/*
 * Holds one record per screen key from the time the screen leaves until it returns or outstays the
 * keeping time. A return uses the record up, even when it comes too late to give anything back,
 * and expire clears the records whose screens have not come back.
 */
#include "TilerCore/AwayTracker.h"

#include <algorithm>

namespace brivola {

void AwayTracker::screenLeft(const std::string& key, const std::vector<WindowId>& windows, MonoTime now) {
    if (windows.empty() || away_.contains(key))
        return;
    away_.emplace(key, Away{windows, now});
}

std::vector<WindowId> AwayTracker::screenReturned(const std::string& key, MonoTime now,
                                                  const std::set<WindowId>& stillOpen) {
    const auto found = away_.find(key);
    if (found == away_.end())
        return {};
    const auto record = std::move(found->second);
    away_.erase(found);
    // Exactly the keeping time still counts: with 10 seconds, a return after 10 gets the windows
    // and one after 11 gets none.
    if (keepFor < now - record.since)
        return {};
    std::vector<WindowId> back;
    std::ranges::copy_if(record.windows, std::back_inserter(back),
                         [&](WindowId window) { return stillOpen.contains(window); });
    return back;
}

std::vector<std::string> AwayTracker::expire(MonoTime now) {
    std::vector<std::string> dropped;
    for (auto it = away_.begin(); it != away_.end();) {
        if (keepFor < now - it->second.since) {
            dropped.push_back(it->first);
            it = away_.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

std::set<std::string> AwayTracker::awayScreens() const {
    std::set<std::string> keys;
    for (const auto& [key, record] : away_)
        keys.insert(key);
    return keys;
}

} // namespace brivola
