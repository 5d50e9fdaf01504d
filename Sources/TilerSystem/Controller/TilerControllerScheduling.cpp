#include "TilerSystem/Controller/TilerController.h"

#include <chrono>
#include <cstdint>
#include <set>

namespace brivola {

namespace {

constexpr Duration watcherDelay = std::chrono::milliseconds(150);
constexpr Duration workspaceDelay = std::chrono::milliseconds(400);
constexpr Duration screenDelay = std::chrono::milliseconds(600);
constexpr Duration settleLookDelay = std::chrono::seconds(1);

} // namespace

void TilerController::scheduleReconcile(Duration delay) {
    // The first request stands, even when a later one asks for less.
    if (reconcileScheduled_) {
        return;
    }
    reconcileScheduled_ = true;
    reconcileWork_ = platform_.runLoop.after(delay, [this] {
        // Cleared first, so that the pass can ask for another one.
        reconcileScheduled_ = false;
        reconcile();
    });
}

void TilerController::scheduleSettleLook() {
    if (settleLookScheduled_) {
        return;
    }
    settleLookScheduled_ = true;
    settleLookWork_ = platform_.runLoop.after(settleLookDelay, [this] {
        settleLookScheduled_ = false;
        reconcile();
    });
}

void TilerController::watcherChanged() {
    // The pass's delay runs from the notice, not from the pointer's answer.
    scheduleReconcile(watcherDelay);
    hands_.noteChange(now(), [this] { return platform_.input.pressedMouseButtons() != 0; });
}

void TilerController::workspaceChanged(WorkspaceEvent event) {
    if (event == WorkspaceEvent::appTerminated) {
        dropQuitProcesses();
    }
    if (event == WorkspaceEvent::activeSpaceChanged || event == WorkspaceEvent::didWake) {
        lastSpaceChange_ = now();
    }
    // Where a window is the first sign of an app, the launch comes with it: the window's rule applies.
    if (event == WorkspaceEvent::appLaunched && launchedWithWindows()) {
        scheduleReconcile(watcherDelay);
        return;
    }
    scheduleReconcile(workspaceDelay);
}

bool TilerController::launchedWithWindows() const {
    for (const RunningApp& app : WindowCatalog::guiApps(platform_)) {
        if (!watcher_.isObserving(app.pid) && !WindowCatalog::listing(platform_, app).elements.empty()) {
            return true;
        }
    }
    return false;
}

void TilerController::dropQuitProcesses() {
    std::set<std::int32_t> running;
    for (const RunningApp& app : platform_.workspace.runningApps()) {
        if (!app.isTerminated) {
            running.insert(app.pid);
        }
    }
    // A later process given the same id must be watched afresh.
    for (std::int32_t pid : watcher_.observedPids()) {
        if (!running.contains(pid)) {
            watcher_.stopObserving(pid);
        }
    }
}

void TilerController::screenParametersChanged() {
    lastSpaceChange_ = now();
    // At once and whether tiling is on or not: parked windows must not show up on a new screen.
    repark();
    scheduleReconcile(screenDelay);
}

void TilerController::timerTick() {
    followSettingsFile();
    reconcile();
}

} // namespace brivola
