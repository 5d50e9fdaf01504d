#include "TilerSystem/Adapters/HotkeyCenter.h"

#include "Platform/InputState.h"

namespace brivola {

HotkeyCenter::HotkeyCenter(Platform platform) : platform_(platform) {}

HotkeyCenter::~HotkeyCenter() {
    // Grabs outlive their owner on some desktops; leave none behind.
    unregisterAll();
}

std::uint32_t HotkeyCenter::hotKeyId(TilerAction action) {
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
    unregisterAll();
    if (!handler_) {
        // The registration holds a callback into this centre and goes with it.
        handler_.emplace(platform_.hotKeys.installHandler([this](HotKeyID id) { handle(id); }));
    }
    std::map<TilerAction, std::int32_t> failures;
    for (const TilerAction action : allTilerActions()) {
        const std::optional<KeyCombo> combo = map.combo(action);
        if (!combo) {
            continue;
        }
        const std::uint32_t id = hotKeyId(action);
        const HotKeyRegistration registration = platform_.hotKeys.registerHotKey(
            combo->keyCode & 0xFFFFu, modifierFlags(combo->modifiers), HotKeyID{signature, id});
        if (registration.status == hotKeyStatus::success && registration.ref) {
            refs_.push_back(*registration.ref);
            actions_[id] = action;
        } else {
            failures[action] = registration.status;
        }
    }
    return failures;
}

void HotkeyCenter::unregisterAll() {
    for (const HotKeyRef ref : refs_) {
        platform_.hotKeys.unregisterHotKey(ref);
    }
    refs_.clear();
    actions_.clear();
}

bool HotkeyCenter::isHeldElsewhere(const KeyCombo& combo) {
    return platform_.hotKeys.isHeldElsewhere(combo.keyCode & 0xFFFFu, modifierFlags(combo.modifiers));
}

void HotkeyCenter::handle(HotKeyID id) {
    // Only the id counts: the signature is not compared.
    const auto found = actions_.find(id.id);
    if (found != actions_.end() && onAction) {
        onAction(found->second);
    }
}

} // namespace brivola
