#include "TilerSystem/Adapters/WindowWatcher.h"

#include <chrono>

namespace brivola {

namespace {

constexpr Duration applicationTimeout = std::chrono::milliseconds(500);

} // namespace

WindowWatcher::WindowWatcher(Platform platform) : platform_(platform) {}

void WindowWatcher::observe(const RunningApp& app) {
    if (observers_.contains(app.pid)) {
        return;
    }
    platform_.windows.setAnswerTimeout(app.pid, applicationTimeout);
    // The watch lives in `observers_` and takes its callback with it when it goes, so `this` is safe.
    std::unique_ptr<WindowWatch> watch = platform_.windows.watch(app.pid, [this](WindowRef, WindowEvent) {
        if (onChange) {
            onChange();
        }
    });
    if (watch) {
        observers_.emplace(app.pid, std::move(watch));
    }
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
