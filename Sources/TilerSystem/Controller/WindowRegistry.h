#pragma once

#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"
#include "TilerSystem/Adapters/AXWindow.h"
#include "TilerSystem/Adapters/ElementKey.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brivola {

// What is known of one window.
struct WindowEntry {
    AXWindow ax;
    std::int32_t pid = 0;
    // The bundle identifier, else the localised name, else "unknown".
    std::string bundle;

    bool operator==(const WindowEntry&) const = default;
};

// The windows the tiler knows, by the id it gave each: their elements, what is known of them, when each
// was first seen, the order they last had the focus in, and how often each was put back after a move.
// Ids start at 1 and are never handed out again.
class WindowRegistry {
public:
    struct Identified {
        WindowId id = 0;
        bool isNew = false;
    };

    // The element's id, a new one for an element not known yet (first seen `now`); either way `entry` is
    // what is known of it from here on.
    Identified identify(const ElementKey& key, WindowEntry entry, Duration now);
    std::optional<WindowId> idOf(const ElementKey& key) const;
    const std::map<WindowId, WindowEntry>& entries() const { return entries_; }
    const std::unordered_map<ElementKey, WindowId>& ids() const { return ids_; }
    std::optional<Duration> firstSeen(WindowId window) const;
    const std::map<WindowId, Duration>& firstSeenTimes() const { return firstSeen_; }

    // The known windows not in `keep`, oldest first.
    std::vector<WindowId> leaving(const std::set<WindowId>& keep) const;
    // Drops everything known of the window.
    void forget(WindowId window);

    // The window has the focus: it goes first in the recency order, which keeps the 200 latest.
    void noteFocused(WindowId window);
    // Most recently focused first.
    const std::vector<WindowId>& recency() const { return recency_; }

    // A window the user moved off its tile is about to be put back: counts it, unless it was put back so
    // often lately that the user clearly wants it where it is, when it stays and the answer is false.
    bool putBack(WindowId window, Duration now);
    // Per window: how often it was put back in a row, and when last.
    const std::map<WindowId, std::pair<std::int64_t, Duration>>& snapBacks() const { return snapBacks_; }

private:
    std::unordered_map<ElementKey, WindowId> ids_;
    std::map<WindowId, WindowEntry> entries_;
    WindowId nextID_ = 1;
    std::map<WindowId, Duration> firstSeen_;
    std::vector<WindowId> recency_;
    std::map<WindowId, std::pair<std::int64_t, Duration>> snapBacks_;
};

} // namespace brivola
