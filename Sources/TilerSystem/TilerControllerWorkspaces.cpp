/*
 * Switches between workspaces by parking the windows of hidden ones off-screen and putting them
 * back at their old frames. The workspace set decides which windows to hide and show, and apply
 * carries that out, marks the boards pending and runs a pass. The parked_ map ties it together: a
 * window has a record there from being parked until it is shown again, and the record holds the
 * frame to return to.
 */
#include "TilerSystem/TilerController.h"

#include <cmath>

namespace brivola {

std::vector<std::string> TilerController::workspaceNames() const {
    std::vector<std::string> names;
    for (const auto& workspace : workspaces_.workspaces()) {
        names.push_back(workspace.name);
    }
    return names;
}

std::int64_t TilerController::currentWorkspace() const {
    return workspaces_.current();
}

bool TilerController::canAddWorkspace() const {
    return workspaces_.canAdd();
}

void TilerController::addWorkspace(std::string_view name) {
    if (const auto index = workspaces_.add(name)) {
        apply(workspaces_.switchTo(*index));
    }
}

void TilerController::switchWorkspace(std::int64_t index) {
    apply(workspaces_.switchTo(index));
}

void TilerController::sendFocusedToWorkspace(std::int64_t index) {
    // Without a last focused window there is nothing to send.
    if (!lastFocusedID_) {
        return;
    }
    if (const auto change = workspaces_.send(*lastFocusedID_, index)) {
        apply(*change);
    }
}

void TilerController::deleteWorkspace(std::int64_t index) {
    workspaces_.remove(index);
    // Removal yields no list of changes, so the windows to move are found by comparing the
    // remaining workspaces with parked_.
    syncParking();
}

void TilerController::renameWorkspace(std::int64_t index, std::string_view name) {
    workspaces_.rename(index, name);
    if (onStateChange) {
        onStateChange();
    }
}

void TilerController::apply(const WorkspaceSet::Switch& change) {
    for (const WindowId id : change.hide) {
        park(id);
    }
    for (const WindowId id : change.show) {
        const auto record = parked_.find(id);
        // A window that was not parked was not moved, so it has no frame to go back to.
        if (record == parked_.end()) {
            continue;
        }
        // Copied because erasing the record ends its life before the frame is used.
        const TileRect frame = record->second;
        parked_.erase(record);
        if (const auto entry = entries_.find(id); entry != entries_.end()) {
            entry->second.ax.setFrame(platform_, frame);
        }
    }
    for (const auto& [key, board] : boards_) {
        pending_.insert(key);
    }
    reconcile();
}

void TilerController::park(WindowId window) {
    const auto entry = entries_.find(window);
    // Parking twice would overwrite the return frame with the off-screen one.
    if (entry == entries_.end() || parked_.contains(window)) {
        return;
    }
    const auto frame = entry->second.ax.frame(platform_);
    if (!frame) {
        return;
    }
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    const DisplayInfo* rightmost = nullptr;
    for (const DisplayInfo& display : displays) {
        if (rightmost == nullptr || display.full.maxX() > rightmost->full.maxX()) {
            rightmost = &display;
        }
    }
    // Leaving before the record is made keeps the window unparked, so a later sync can try again.
    if (rightmost == nullptr) {
        return;
    }
    parked_[window] = *frame;
    // Closed on every board, as which one holds the window is not looked up. With screens ending
    // at x 1920 and 4480, the latter 1440 high from y 0, the window goes to (4480, 1440).
    for (auto& [key, board] : boards_) {
        board.close(window);
    }
    // Only the position: the top-left corner goes to the bottom-right corner of the rightmost screen, so
    // the window lies beyond every screen and keeps its size for its return.
    entry->second.ax.setPosition(platform_, std::round(rightmost->full.maxX()),
                                 std::round(rightmost->full.maxY()));
}

// Collects only mismatches: parked windows of the current workspace are shown, unparked ones of
// the others hidden. A window on no workspace's list is left alone.
void TilerController::syncParking() {
    WorkspaceSet::Switch change;
    const auto& all = workspaces_.workspaces();
    for (std::size_t index = 0; index < all.size(); ++index) {
        const bool isCurrent = static_cast<std::int64_t>(index) == workspaces_.current();
        for (const WindowId id : all[index].windows) {
            if (isCurrent && parked_.contains(id)) {
                change.show.push_back(id);
            } else if (!isCurrent && !parked_.contains(id)) {
                change.hide.push_back(id);
            }
        }
    }
    apply(change);
}

void TilerController::unparkAll() {
    const std::map<WindowId, TileRect> records = std::move(parked_);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    parked_.clear();
    for (const auto& [id, frame] : records) {
        if (const auto entry = entries_.find(id); entry != entries_.end()) {
            entry->second.ax.setFrame(platform_, frame);
        }
    }
}

} // namespace brivola
