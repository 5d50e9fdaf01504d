#pragma once

#include "Platform/HotKeys.h"
#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerCore/Modifiers.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/TilerAction.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace brivola {

// The user's shortcuts as system-wide hot keys, and presses turned back into actions. Every hot key
// carries the signature "PKNX" and the action's position in declaration order plus 1 as its id.
class HotkeyCenter {
public:
    static constexpr std::uint32_t signature = (std::uint32_t{'P'} << 24) | (std::uint32_t{'K'} << 16) |
                                               (std::uint32_t{'N'} << 8) | std::uint32_t{'X'};

    explicit HotkeyCenter(Platform platform);
    HotkeyCenter(const HotkeyCenter&) = delete;
    HotkeyCenter& operator=(const HotkeyCenter&) = delete;
    ~HotkeyCenter();

    // Called on the run loop for every press of a registered shortcut.
    std::function<void(TilerAction)> onAction;

    // Replaces every registration with the map's enabled shortcuts; answers the actions the system
    // refused, with its status codes (empty when all are registered).
    std::map<TilerAction, std::int32_t> registerShortcuts(const ShortcutMap& map);

    void unregisterAll();
    // Whether another program holds the combination; nothing stays registered by asking.
    bool isHeldElsewhere(const KeyCombo& combo);

    // The hot-key id of an action: its position in declaration order plus 1.
    static std::uint32_t hotKeyId(TilerAction action);
    // The platform's modifier flags for a set of modifiers; bits beyond the four keys are dropped.
    static std::uint32_t modifierFlags(Modifiers modifiers);

private:
    void handle(HotKeyID id);

    Platform platform_;
    std::vector<HotKeyRef> refs_;
    std::map<std::uint32_t, TilerAction> actions_;
    // Installed on the first registration and kept for the centre's life.
    std::optional<Registration> handler_;
};

} // namespace brivola
