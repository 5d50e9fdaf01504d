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
    // What another copy saved comes in with the save and is followed on its own.
    const TilerSettings changed = settings_;
    persist();
    followHoverSetting();
    if (!(changed.shortcuts == before.shortcuts)) {
        registerShortcuts();
    }
    if (changed.gap != before.gap || changed.newWindow != before.newWindow ||
        changed.whenFull != before.whenFull || !(changed.policy == before.policy)) {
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
        adoptSettings(store_.save(settings_));
    } catch (const std::exception& error) {
        // The change stays in memory; the next change saves everything again.
        log_.error(std::string("could not save settings: ") + error.what());
    }
}

void TilerController::adoptSettings(const TilerSettings& next) {
    if (next == settings_) {
        return;
    }
    if (!adoptedFrom_) {
        adoptedFrom_ = settings_;
        // Saves come in the middle of passes and actions, which must not run again from inside.
        followSettingsWork_ = platform_.runLoop.after(Duration{0}, [this] { followAdoptedSettings(); });
    }
    settings_ = next;
}

void TilerController::followAdoptedSettings() {
    const TilerSettings before = std::move(*adoptedFrom_);
    adoptedFrom_.reset();
    if (settings_ == before) {
        return;
    }
    followHoverSetting();
    if (started_ && !(settings_.shortcuts == before.shortcuts)) {
        registerShortcuts();
    }
    // A screen's preferences or the switch change the layout here too, as the other copy's own actions did
    // there.
    if (started_ && (settings_.gap != before.gap || settings_.newWindow != before.newWindow ||
                     settings_.whenFull != before.whenFull || !(settings_.policy == before.policy) ||
                     !(settings_.memory == before.memory) || settings_.isEnabled != before.isEnabled ||
                     settings_.sameOnEveryScreen != before.sameOnEveryScreen)) {
        for (const auto& [key, board] : boards_) {
            pending_.insert(key);
        }
        reconcile();
    }
    if (onStateChange) {
        onStateChange();
    }
}

void TilerController::followSettingsFile() {
    if (auto next = store_.refresh(settings_)) {
        adoptSettings(*next);
    }
}

} // namespace brivola
