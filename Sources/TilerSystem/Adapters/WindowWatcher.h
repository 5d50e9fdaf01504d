#pragma once

#include "Platform/Platform.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brivola {

// Signals that something happened to some window of a watched application, without saying what: the
// reconcile pass finds out by looking. One watch a process.
class WindowWatcher {
public:
    explicit WindowWatcher(Platform platform);
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;

    // Called on the run loop for every notification of every watched process.
    std::function<void()> onChange;

    // Starts watching the app's process unless it is watched already. A process that cannot be watched,
    // or would not say when a window opens, is not stored and is tried at the next call.
    void observe(const RunningApp& app);

    // Drops a process that has quit, so that a later process given the same id is observed afresh.
    void stopObserving(std::int32_t pid);

    // No notification reaches `onChange` afterwards, until processes are observed again.
    void stopAll();

    bool isObserving(std::int32_t pid) const { return observers_.contains(pid); }
    // Every process watched now, ascending.
    std::vector<std::int32_t> observedPids() const;

private:
    Platform platform_;
    std::map<std::int32_t, std::unique_ptr<WindowWatch>> observers_;
};

} // namespace brivola
