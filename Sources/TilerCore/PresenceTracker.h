#pragma once

#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <set>

namespace brivola {

// Decides when a known window missing from the listings is really gone. Listings drop windows now and
// then, so a window counts as closed only after misses in complete listings spaced at least `minGap`.
class PresenceTracker {
public:
    std::int64_t missesBeforeClosing = 2;
    Duration minGap = std::chrono::milliseconds(150);

    // Answers the known windows to treat as closed.
    std::set<WindowId> update(const std::set<WindowId>& known, const std::set<WindowId>& listed,
                              bool isComplete, MonoTime now);
    bool hasPending(const std::set<WindowId>& known, const std::set<WindowId>& listed) const;

    bool operator==(const PresenceTracker&) const = default;

private:
    struct Miss {
        std::int64_t count = 0;
        MonoTime last{};
        bool operator==(const Miss&) const = default;
    };

    std::map<WindowId, Miss> misses_;
};

} // namespace brivola
