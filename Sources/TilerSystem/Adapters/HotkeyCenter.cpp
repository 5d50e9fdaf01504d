/*
 * Registers the user's shortcuts with the platform in one batch and turns presses back into
 * actions. The refs are kept for giving the keys back, and a map from hot-key id to action is kept
 * for looking up presses; both are filled on registration and emptied together. A new registration
 * begins by dropping the old one, and the press handler is in place before any key is requested.
 */
#include "TilerSystem/Adapters/HotkeyCenter.h"

#include "Platform/InputState.h"

namespace brivola {

HotkeyCenter::HotkeyCenter(Platform platform) : platform_(platform) {}

HotkeyCenter::~HotkeyCenter() {
    // Grabs outlive their owner on some desktops; leave none behind.
    unregisterAll();
}

std::uint32_t HotkeyCenter::hotKeyId(TilerAction action) {
    // The action at position 0 gets id 1, so id 0 stands for no action.
    return static_cast<std::uint32_t>(tilerActionPosition(action)) + 1;
}

std::uint32_t HotkeyCenter::modifierFlags(Modifiers modifiers) {
    std::uint32_t flags = 0;
    if (modifiers.contains(Modifiers::control)) {
        flags |= modifierFlag::control;
    }
    if (modifiers.contains(Modifiers::option)) {
        flags |= modifierFlag::option;
    }
    if (modifiers.contains(Modifiers::command)) {
        flags |= modifierFlag::command;
    }
    if (modifiers.contains(Modifiers::shift)) {
        flags |= modifierFlag::shift;
    }
    return flags;
}

std::map<TilerAction, std::int32_t> HotkeyCenter::registerShortcuts(const ShortcutMap& map) {
    // The old keys go first, or a combination that stays in the new map could collide with the
    // centre's own grab.
    unregisterAll();
    if (!handler_) {
        // The registration holds a callback into this centre and goes with it.
        handler_.emplace(platform_.hotKeys.installHandler([this](HotKeyID id) { handle(id); }));
    }
    // Filled in step with the requests, so that index i names the same shortcut in both and in the
    // answers.
    std::vector<TilerAction> actions;
    std::vector<HotKeyRequest> requests;
    for (const TilerAction action : allTilerActions()) {
        if (const std::optional<KeyCombo> combo = map.combo(action)) {
            actions.push_back(action);
            // The key code is cut to its low 16 bits, here and in isHeldElsewhere, so both ask
            // about the same key.
            requests.push_back({combo->keyCode & 0xFFFFu, modifierFlags(combo->modifiers),
                                HotKeyID{signature, hotKeyId(action)}});
        }
    }
    const std::vector<HotKeyRegistration> registrations = platform_.hotKeys.registerHotKeys(requests);
    std::map<TilerAction, std::int32_t> failures;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const HotKeyRegistration& registration = registrations[i];
        // A ref is needed besides the success status, because unregisterAll can give back only
        // what it has a ref for.
        if (registration.status == hotKeyStatus::success && registration.ref) {
            refs_.push_back(*registration.ref);
            actions_[hotKeyId(actions[i])] = actions[i];
        } else {
            failures[actions[i]] = registration.status;
        }
    }
    return failures;
}

void HotkeyCenter::unregisterAll() {
    if (!refs_.empty()) {
        platform_.hotKeys.unregisterHotKeys(refs_);
    }
    refs_.clear();
    // A press still on its way after this finds no action and is ignored by handle.
    actions_.clear();
}

bool HotkeyCenter::isHeldElsewhere(const KeyCombo& combo) {
    return platform_.hotKeys.isHeldElsewhere(combo.keyCode & 0xFFFFu, modifierFlags(combo.modifiers));
}

void HotkeyCenter::handle(HotKeyID id) {
    // Only the id counts: the signature is not compared.
    const auto found = actions_.find(id.id);
    // An id without an entry and an unset onAction are both passed over in silence.
    if (found != actions_.end() && onAction) {
        onAction(found->second);
    }
}

} // namespace brivola
