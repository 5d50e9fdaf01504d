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
    const WindowRegistry::Identified known =
        windows_.identify(ElementKey{element}, Entry{ax, pid, bundle}, now());
    if (known.isNew) {
        workspaces_.windowOpened(known.id);
        if (floatSeeded_) {
            openedThisPass_.insert(known.id);
        }
    }
    return known.id;
}

void TilerController::bookListing(const RunningApp& app, const std::set<WindowId>& listed,
                                  const WindowCatalog::Listing& listing, PassState& pass) {
    // Scanning every entry for each application would make a pass cost the square of the window count.
    // The windows listed now were identified for this app; an older entry counts while it is still its.
    if (!pass.knownByPid) {
        pass.knownByPid.emplace();
        for (const auto& [id, entry] : windows_.entries()) {
            (*pass.knownByPid)[entry.pid].insert(id);
        }
    }
    std::set<WindowId> known = listed;
    if (const auto earlier = pass.knownByPid->find(app.pid); earlier != pass.knownByPid->end()) {
        for (const WindowId id : earlier->second) {
            if (const auto entry = windows_.entries().find(id);
                entry != windows_.entries().end() && entry->second.pid == app.pid) {
                known.insert(id);
            }
        }
    }
    // Windows parked for another workspace are off every screen, and listings may leave them out.
    std::set<WindowId> present = listed;
    for (WindowId id : known) {
        if (parking_.isParked(id)) {
            present.insert(id);
        } else if (!listed.contains(id) && livesElsewhere(windows_.entries().at(id))) {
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
        if (std::optional<std::string> displayKey = boardKeyOf(id)) {
            pass.homes[id] = std::move(*displayKey);
        }
        pass.retry = true;
    }
}

void TilerController::forget(const std::set<WindowId>& keep) {
    // Oldest window first keeps the record readable.
    const std::string at = std::to_string(wholeSeconds(now()));
    for (const WindowId id : windows_.leaving(keep)) {
        appendBounded(forgotten_, std::to_string(id) + "@" + at + "s", forgottenLength);
        // A window forgotten while parked may live on: nothing would put it back.
        if (parking_.isParked(id) || parking_.isWaiting(id)) {
            unmarkParked(id);
        }
        windows_.forget(id);
        settledFrames_.erase(id);
        userFloating_.erase(id);
        workspaces_.windowClosed(id);
        parking_.forget(id);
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
