#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace brivola {

namespace {

constexpr std::size_t listingLogLength = 12;
constexpr std::size_t forgottenLength = 30;

// Ascending, in square brackets, separated by a comma and a blank.
std::string idList(const std::set<WindowId>& ids) {
    std::string text = "[";
    bool first = true;
    for (WindowId id : ids) {
        if (!first) {
            text += ", ";
        }
        text += std::to_string(id);
        first = false;
    }
    return text + "]";
}

std::int64_t wholeSeconds(Duration span) {
    return std::chrono::duration_cast<std::chrono::seconds>(span).count();
}

void appendBounded(std::vector<std::string>& lines, std::string line, std::size_t length) {
    if (lines.size() >= length) {
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - length + 1));
    }
    lines.push_back(std::move(line));
}

} // namespace

WindowId TilerController::identify(const WindowRef& element, const AXWindow& ax, std::int32_t pid,
                                   const std::string& bundle) {
    const ElementKey key{element};
    if (auto known = registry_.find(key); known != registry_.end()) {
        entries_[known->second] = Entry{ax, pid, bundle};
        return known->second;
    }
    const WindowId id = nextID_++;
    workspaces_.windowOpened(id);
    registry_[key] = id;
    entries_[id] = Entry{ax, pid, bundle};
    firstSeen_[id] = now();
    if (floatSeeded_) {
        openedThisPass_.insert(id);
    }
    return id;
}

void TilerController::bookListing(const RunningApp& app, const std::set<WindowId>& listed,
                                  const WindowCatalog::Listing& listing, PassState& pass) {
    // Scanning every entry for each application would make a pass cost the square of the window count.
    // The windows listed now were identified for this app; an older entry counts while it is still its.
    if (!pass.knownByPid) {
        pass.knownByPid.emplace();
        for (const auto& [id, entry] : entries_) {
            (*pass.knownByPid)[entry.pid].insert(id);
        }
    }
    std::set<WindowId> known = listed;
    if (const auto earlier = pass.knownByPid->find(app.pid); earlier != pass.knownByPid->end()) {
        for (const WindowId id : earlier->second) {
            if (const auto entry = entries_.find(id);
                entry != entries_.end() && entry->second.pid == app.pid) {
                known.insert(id);
            }
        }
    }
    // Windows parked for another workspace are off every screen, and listings may leave them out.
    std::set<WindowId> present = listed;
    for (WindowId id : known) {
        if (parked_.contains(id)) {
            present.insert(id);
        } else if (!listed.contains(id) && livesElsewhere(entries_.at(id))) {
            // Its space is not showing: it keeps its id, and its tile on that space's board.
            present.insert(id);
            pass.otherSpace.insert(id);
        }
    }
    const Duration at = now();
    const std::set<WindowId> gone = presence_.update(known, present, listing.complete, at);
    pass.seen.insert(present.begin(), present.end());

    if (known != present || !gone.empty()) {
        appendBounded(listingLog_,
                      "t" + std::to_string(wholeSeconds(at)) +
                          " elements=" + std::to_string(listing.elements.size()) +
                          " complete=" + (listing.complete ? "true" : "false") + " known=" + idList(known) +
                          " present=" + idList(present) + " gone=" + idList(gone),
                      listingLogLength);
    }

    for (WindowId id : known) {
        if (present.contains(id) || gone.contains(id)) {
            continue;
        }
        // Missing but not yet confirmed gone: it stays where it is, and another look follows soon.
        pass.seen.insert(id);
        for (const auto& [displayKey, board] : boards_) {
            if (board.contains(id)) {
                pass.homes[id] = displayKey;
                break;
            }
        }
        pass.retry = true;
    }
}

void TilerController::forget(const std::set<WindowId>& keep) {
    std::vector<std::pair<WindowId, ElementKey>> leaving;
    for (const auto& [key, id] : registry_) {
        if (!keep.contains(id)) {
            leaving.emplace_back(id, key);
        }
    }
    // The registry has no order of its own; oldest window first keeps the record readable.
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string at = std::to_string(wholeSeconds(now()));
    for (const auto& [id, key] : leaving) {
        appendBounded(forgotten_, std::to_string(id) + "@" + at + "s", forgottenLength);
        registry_.erase(key);
        // A window forgotten while parked may live on: nothing would put it back.
        if (parked_.contains(id) || unminimizeOnReturn_.contains(id)) {
            unmarkParked(id);
        }
        entries_.erase(id);
        firstSeen_.erase(id);
        snapBacks_.erase(id);
        settledFrames_.erase(id);
        userFloating_.erase(id);
        workspaces_.windowClosed(id);
        std::erase(recency_, id);
        parked_.erase(id);
        parkedMinimized_.erase(id);
        seenMinimized_.erase(id);
        unminimizeOnReturn_.erase(id);
        otherSpace_.erase(id);
        for (auto& [space, shelf] : shelves_) {
            for (auto& [displayKey, board] : shelf.boards) {
                if (board.contains(id)) {
                    board.close(id);
                }
            }
        }
        learner_.closed(id);
        // A stale forced home would match no window, but each one left would stay for the life of the
        // process: a window whose screen came back and that closed before it tiled again.
        forcedHome_.erase(id);
    }
}

} // namespace brivola
