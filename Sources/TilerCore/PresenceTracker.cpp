/*
 * Counts how often a known window is missing from complete listings and reports it closed once the
 * count reaches the limit. `update` keeps the counts between calls, and `hasPending` tells whether
 * a missing window still has one open.
 */
#include "TilerCore/PresenceTracker.h"

namespace brivola {

std::set<WindowId> PresenceTracker::update(const std::set<WindowId>& known, const std::set<WindowId>& listed,
                                           bool isComplete, MonoTime now) {
    // Being listed wipes the count even when the listing is incomplete; only absence needs a
    // complete one.
    for (auto window : listed)
        misses_.erase(window);
    std::set<WindowId> closed;
    if (!isComplete)
        return closed;
    for (auto window : known) {
        if (listed.contains(window))
            continue;
        const auto found = misses_.find(window);
        // The gap is measured from the miss that opened the record, so a quick second miss does not count.
        if (found != misses_.end() && found->second.count > 0 && now - found->second.last < minGap)
            continue;
        const auto count = found == misses_.end() ? 0 : found->second.count;
        // With the defaults, misses at 0 ms and 100 ms count once, and one at 150 ms closes the
        // window.
        if (count + 1 >= missesBeforeClosing) {
            if (found != misses_.end())
                misses_.erase(found);
            closed.insert(window);
        } else {
            misses_[window] = {count + 1, now};
        }
    }
    return closed;
}

bool PresenceTracker::hasPending(const std::set<WindowId>& known, const std::set<WindowId>& listed) const {
    for (auto window : known)
        if (!listed.contains(window) && misses_.contains(window))
            return true;
    return false;
}

} // namespace brivola
