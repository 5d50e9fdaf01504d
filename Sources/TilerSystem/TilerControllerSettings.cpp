/*
 * Carries a settings change through the controller: memory first, then the store, then whatever
 * depends on the changed values, and last the state callback. Failing to save does not stop the
 * later steps.
 */
#include "TilerSystem/TilerController.h"

#include <chrono>
#include <exception>
#include <string>

namespace brivola {

void TilerController::update(const std::function<void(TilerSettings&)>& change) {
    // A full copy, since `change` may alter anything; if the result compares equal, nothing is
    // saved or announced.
    const TilerSettings before = settings_;
    change(settings_);
    if (settings_ == before) {
        return;
    }
    persist();
    followHoverSetting();
    if (!(settings_.shortcuts == before.shortcuts)) {
        // Overwritten on each registration, so a successful one brings the count back to 0.
        hotkeyFailures_ = static_cast<std::int64_t>(hotkeys_.registerShortcuts(settings_.shortcuts).size());
        if (hotkeyFailures_ != 0) {
            log_.error(std::to_string(hotkeyFailures_) + " shortcuts could not be registered");
        }
    }
    if (settings_.gap != before.gap || settings_.newWindow != before.newWindow ||
        settings_.whenFull != before.whenFull || !(settings_.policy == before.policy)) {
        for (const auto& [key, board] : boards_) {
            pending_.insert(key);
        }
        // A pass that runs to its end calls onStateChange itself, so the callback can come twice
        // for one update.
        reconcile();
    }
    if (onStateChange) {
        onStateChange();
    }
}

void TilerController::setEnabled(bool on) {
    settings_.isEnabled = on;
    persist();
    followHoverSetting();
    if (on) {
        for (const auto& [key, board] : boards_) {
            pending_.insert(key);
        }
        scheduleReconcile(std::chrono::milliseconds(150));
    }
    if (onStateChange) {
        onStateChange();
    }
}

void TilerController::persist() {
    try {
        store_.save(settings_);
    } catch (const std::exception& error) {
        // The change stays in memory; the next change saves everything again.
        log_.error(std::string("could not save settings: ") + error.what());
    }
}

} // namespace brivola
