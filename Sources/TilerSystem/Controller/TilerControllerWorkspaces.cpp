#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace brivola {

namespace {

// The bottom-right corner of the screen reaching furthest right (the earlier one on a tie): a window whose
// top-left corner is there lies beyond every screen.
std::optional<std::pair<double, double>> parkingPoint(const std::vector<DisplayInfo>& displays) {
    const DisplayInfo* rightmost = nullptr;
    for (const DisplayInfo& display : displays) {
        if (rightmost == nullptr || display.full.maxX() > rightmost->full.maxX()) {
            rightmost = &display;
        }
    }
    if (rightmost == nullptr) {
        return std::nullopt;
    }
    return std::make_pair(std::round(rightmost->full.maxX()), std::round(rightmost->full.maxY()));
}

// A frame remembered on a screen that has left since would bring the window back where nobody can see or
// tile it: it goes onto the main screen instead, as large as it was where that screen has the room.
TileRect onSomeScreen(const TileRect& frame, const std::vector<DisplayInfo>& displays) {
    if (displays.empty() || std::any_of(displays.begin(), displays.end(),
                                        [&frame](const DisplayInfo& d) { return d.full.overlaps(frame); })) {
        return frame;
    }
    const TileRect& usable = displays.front().usable;
    const double width = std::min(frame.width, usable.width);
    const double height = std::min(frame.height, usable.height);
    return {usable.x + (usable.width - width) / 2, usable.y + (usable.height - height) / 2, width, height};
}

} // namespace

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
    if (!hover_.lastFocused()) {
        return;
    }
    if (const auto change = workspaces_.send(*hover_.lastFocused(), index)) {
        apply(*change);
    }
}

void TilerController::deleteWorkspace(std::int64_t index) {
    workspaces_.remove(index);
    syncParking();
}

void TilerController::renameWorkspace(std::int64_t index, std::string_view name) {
    workspaces_.rename(index, name);
    if (onStateChange) {
        onStateChange();
    }
}

void TilerController::apply(const WorkspaceSet::Switch& change) {
    // Moving windows changes no screen: the screens are read once for the whole switch, when needed.
    std::optional<std::vector<DisplayInfo>> displays;
    const auto screens = [&]() -> const std::vector<DisplayInfo>& {
        if (!displays) {
            displays = Displays::all(platform_);
        }
        return *displays;
    };
    for (const WindowId id : change.hide) {
        park(id, screens);
    }
    // A window that comes back from being minimised takes the focus under a window manager: those go
    // last, the one focused most recently the very last, so that it keeps the focus.
    std::vector<WindowId> show = change.show;
    const auto minimizedFrom = std::stable_partition(
        show.begin(), show.end(), [this](WindowId id) { return !parking_.isMinimized(id); });
    const auto age = [this](WindowId id) {
        const std::vector<WindowId>& recency = windows_.recency();
        return std::find(recency.begin(), recency.end(), id) - recency.begin();
    };
    std::stable_sort(minimizedFrom, show.end(), [&age](WindowId a, WindowId b) { return age(a) > age(b); });
    for (const WindowId id : show) {
        if (const std::optional<TileRect> frame = parking_.take(id)) {
            unpark(id, *frame, screens());
        }
    }
    for (const auto& [key, board] : boards_) {
        pending_.insert(key);
    }
    reconcile();
}

void TilerController::park(WindowId window, const std::function<const std::vector<DisplayInfo>&()>& screens) {
    const auto entry = windows_.entries().find(window);
    if (entry == windows_.entries().end() || parking_.isParked(window)) {
        return;
    }
    const auto frame = entry->second.ax.frame(platform_);
    if (!frame) {
        return;
    }
    const std::vector<DisplayInfo>& displays = screens();
    const auto point = parkingPoint(displays);
    if (!point) {
        return;
    }
    parking_.park(window, *frame);
    // Marked before it moves: however this copy ends from here on, the next one brings the window back.
    markParked(window);
    for (auto& [key, board] : boards_) {
        board.close(window);
    }
    // Only the position: the window keeps its size for its return.
    entry->second.ax.setPosition(platform_, point->first, point->second);
    hideIfStillShown(window, displays);
}

void TilerController::hideIfStillShown(WindowId window, const std::vector<DisplayInfo>& displays) {
    const auto entry = windows_.entries().find(window);
    if (entry == windows_.entries().end() || parking_.isMinimized(window)) {
        return;
    }
    // A window manager may pull a window back until a corner of it shows on a screen: minimised, it shows
    // nothing and keeps its place in the manager's lists.
    const std::optional<TileRect> frame = entry->second.ax.frame(platform_);
    if (!frame || std::none_of(displays.begin(), displays.end(), [&frame](const DisplayInfo& display) {
            return display.full.overlaps(*frame);
        })) {
        return;
    }
    if (!entry->second.ax.isMinimized(platform_) && entry->second.ax.setMinimized(platform_, true)) {
        parking_.minimizedInPlace(window);
        markParked(window);
    }
}

void TilerController::markParked(WindowId window) {
    const auto entry = windows_.entries().find(window);
    const std::optional<ParkMark> mark = parking_.mark(window);
    if (entry == windows_.entries().end() || !mark) {
        return;
    }
    platform_.parkMarks.setParkMark(entry->second.ax.element, *mark);
}

void TilerController::unmarkParked(WindowId window) {
    if (const auto entry = windows_.entries().find(window); entry != windows_.entries().end()) {
        platform_.parkMarks.clearParkMark(entry->second.ax.element);
    }
}

void TilerController::putBackOrphans() {
    const std::vector<MarkedWindow> orphans = platform_.parkMarks.orphanedParkMarks();
    if (orphans.empty()) {
        return;
    }
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    for (const MarkedWindow& orphan : orphans) {
        const AXWindow ax{orphan.window};
        if (orphan.mark.minimized) {
            ax.setMinimized(platform_, false);
        }
        const PlatformRect& frame = orphan.mark.frame;
        ax.setFrame(platform_, onSomeScreen({frame.x, frame.y, frame.width, frame.height}, displays));
        platform_.parkMarks.clearParkMark(orphan.window);
    }
    log_.notice(std::to_string(orphans.size()) + (orphans.size() == 1 ? " window" : " windows") +
                " parked by a copy that ended without putting them back: put back");
}

void TilerController::repark() {
    if (parking_.frames().empty()) {
        return;
    }
    // A screen that arrived to the right of the parking corner, or one reaching further down, would show
    // what was parked there. The remembered frames stay those from before parking.
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    const auto point = parkingPoint(displays);
    if (!point) {
        return;
    }
    for (const auto& [id, frame] : parking_.frames()) {
        if (const auto entry = windows_.entries().find(id);
            entry != windows_.entries().end() && !parking_.isMinimized(id)) {
            entry->second.ax.setPosition(platform_, point->first, point->second);
            hideIfStillShown(id, displays);
        }
    }
}

void TilerController::unpark(WindowId window, const TileRect& frame,
                             const std::vector<DisplayInfo>& displays) {
    const bool minimized = parking_.release(window);
    if (const auto entry = windows_.entries().find(window); entry != windows_.entries().end()) {
        // One left minimised till its desktop shows keeps its mark till then.
        const bool waits = minimized && livesElsewhere(entry->second);
        if (waits) {
            parking_.waitForReturn(window);
        } else if (minimized) {
            entry->second.ax.setMinimized(platform_, false);
        }
        entry->second.ax.setFrame(platform_, onSomeScreen(frame, displays));
        if (!waits) {
            unmarkParked(window);
        }
    }
}

void TilerController::showWorkspaceOf(WindowId window) {
    const std::optional<std::int64_t> owner = workspaces_.owner(window);
    if (!owner || *owner == workspaces_.current() || !parking_.isParked(window)) {
        return;
    }
    log_.log(LogLevel::info, "a parked window was brought back: its workspace shows");
    switchWorkspace(*owner);
}

void TilerController::syncParking() {
    WorkspaceSet::Switch change;
    const auto& all = workspaces_.workspaces();
    for (std::size_t index = 0; index < all.size(); ++index) {
        const bool isCurrent = static_cast<std::int64_t>(index) == workspaces_.current();
        for (const WindowId id : all[index].windows) {
            if (isCurrent && parking_.isParked(id)) {
                change.show.push_back(id);
            } else if (!isCurrent && !parking_.isParked(id)) {
                change.hide.push_back(id);
            }
        }
    }
    apply(change);
}

void TilerController::unparkAll() {
    const std::map<WindowId, TileRect> records = parking_.takeAll();
    if (records.empty()) {
        return;
    }
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    for (const auto& [id, frame] : records) {
        unpark(id, frame, displays);
    }
    // Nothing will see their desktop show again: they are restored where they are.
    for (const WindowId id : parking_.takeWaiting()) {
        if (const auto entry = windows_.entries().find(id); entry != windows_.entries().end()) {
            entry->second.ax.setMinimized(platform_, false);
        }
        unmarkParked(id);
    }
}

} // namespace brivola
