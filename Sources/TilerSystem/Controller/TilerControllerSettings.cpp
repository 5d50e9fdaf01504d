#include "TilerCore/SystemShortcuts.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

namespace brivola {

void TilerController::update(const std::function<void(TilerSettings&)>& change) {
    const TilerSettings before = settings_;
    change(settings_);
    if (settings_ == before) {
        return;
    }
    persist();
    followHoverSetting();
    if (!(settings_.shortcuts == before.shortcuts)) {
        registerShortcuts();
    }
    if (settings_.gap != before.gap || settings_.newWindow != before.newWindow ||
        settings_.whenFull != before.whenFull || !(settings_.policy == before.policy)) {
        for (const auto& [key, board] : boards_) {
            pending_.insert(key);
        }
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

void TilerController::registerShortcuts() {
    if (shortcutsSuspended_) {
        return;
    }
    const std::map<TilerAction, std::int32_t> failures = hotkeys_.registerShortcuts(settings_.shortcuts);
    hotkeyFailures_ = static_cast<std::int64_t>(failures.size());
    unregistered_.clear();
    std::vector<KeyCombo> held;
    for (const auto& [action, status] : failures) {
        unregistered_.insert(action);
        // Taken can also mean two actions share keys; only another program's grab belongs in the table.
        const std::optional<KeyCombo> combo = settings_.shortcuts.combo(action);
        if (combo && status == hotKeyStatus::alreadyTaken && hotkeys_.isHeldElsewhere(*combo)) {
            held.push_back(*combo);
        }
    }
    // What recording ran into stays known for as long as it is held.
    for (const auto& [combo, name] : systemShortcuts_) {
        if (std::find(held.begin(), held.end(), combo) == held.end() && hotkeys_.isHeldElsewhere(combo)) {
            held.push_back(combo);
        }
    }
    systemShortcuts_ = SystemShortcuts::held(held);
    if (hotkeyFailures_ != 0) {
        log_.error(std::to_string(hotkeyFailures_) + " shortcuts could not be registered");
    }
}

bool TilerController::isHeldElsewhere(const KeyCombo& combo) {
    const bool held = hotkeys_.isHeldElsewhere(combo);
    if (held) {
        systemShortcuts_.insert_or_assign(combo, std::string(SystemShortcuts::heldElsewhere));
    } else {
        systemShortcuts_.erase(combo);
    }
    return held;
}

void TilerController::suspendShortcuts(bool suspended) {
    if (suspended == shortcutsSuspended_) {
        return;
    }
    shortcutsSuspended_ = suspended;
    if (suspended) {
        hotkeys_.unregisterAll();
    } else if (started_) {
        registerShortcuts();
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
