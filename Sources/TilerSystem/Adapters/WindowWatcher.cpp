#include "TilerSystem/Adapters/WindowWatcher.h"

#include "Platform/AXNames.h"

#include <array>
#include <chrono>
#include <string_view>

namespace brivola {

namespace {

constexpr Duration applicationTimeout = std::chrono::milliseconds(500);

constexpr std::array<std::string_view, 7> watchedNotifications{
    axname::windowCreated,        axname::focusedWindowChanged, axname::windowMiniaturized,
    axname::windowDeminiaturized, axname::elementDestroyed,     axname::windowMoved,
    axname::windowResized,
};

} // namespace

WindowWatcher::WindowWatcher(Platform platform) : platform_(platform) {}

void WindowWatcher::observe(const RunningApp& app) {
    if (observers_.contains(app.pid)) {
        return;
    }
    // The observer lives in `observers_` and takes its callback with it when it goes, so `this` is safe.
    std::unique_ptr<AXObserver> observer =
        platform_.accessibility.createObserver(app.pid, [this](const WindowRef&, const std::string&) {
            if (onChange) {
                onChange();
            }
        });
    if (!observer) {
        return;
    }
    const WindowRef element = platform_.accessibility.applicationElement(app.pid);
    platform_.accessibility.setMessagingTimeout(element, applicationTimeout);

    bool seesNewWindows = false;
    for (const std::string_view notification : watchedNotifications) {
        const AXStatus status = observer->add(element, notification);
        // Without new windows the watcher is of little use; the other notifications are a bonus.
        if (notification == axname::windowCreated) {
            seesNewWindows = status == AXStatus::success || status == AXStatus::notificationAlreadyRegistered;
        }
    }
    if (!seesNewWindows) {
        return;
    }
    observer->start();
    observers_.emplace(app.pid, std::move(observer));
}

void WindowWatcher::stopObserving(std::int32_t pid) {
    observers_.erase(pid);
}

std::vector<std::int32_t> WindowWatcher::observedPids() const {
    std::vector<std::int32_t> pids;
    for (const auto& [pid, observer] : observers_) {
        pids.push_back(pid);
    }
    return pids;
}

void WindowWatcher::stopAll() {
    observers_.clear();
}

} // namespace brivola
