#pragma once

#include "Platform/Registration.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brivola {

// What a registered hot key carries back when pressed: the registrant's four-character signature and id.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyID&) const = default;
};

// A registered hot key, for unregistering.
struct HotKeyRef {
    std::uint64_t value = 0;
    bool operator==(const HotKeyRef&) const = default;
};

namespace hotKeyStatus {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t eventNotHandled = -9874;
inline constexpr std::int32_t alreadyTaken = -9878;
inline constexpr std::int32_t invalid = -9879;
} // namespace hotKeyStatus

struct HotKeyRegistration {
    std::int32_t status = hotKeyStatus::success;
    std::optional<HotKeyRef> ref{};
    bool operator==(const HotKeyRegistration&) const = default;
};

// One hot key to register: what `registerHotKey` takes.
struct HotKeyRequest {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    HotKeyID id;
    bool operator==(const HotKeyRequest&) const = default;
};

// System-wide hot keys. Key codes are the other desktop's virtual key codes (0 is A, 123 the left arrow);
// modifiers are `modifierFlag` bits. Presses reach every installed handler on the run loop.
class HotKeys {
public:
    virtual ~HotKeys() = default;

    virtual HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                              HotKeyID id) = 0;
    virtual std::int32_t unregisterHotKey(HotKeyRef ref) = 0;
    // Several at once, with the outcomes registering them one after the other in that order would give,
    // one answer per request. A backend whose every call costs a wait on the desktop overrides these to
    // wait once for all.
    virtual std::vector<HotKeyRegistration> registerHotKeys(const std::vector<HotKeyRequest>& requests) {
        std::vector<HotKeyRegistration> answers;
        answers.reserve(requests.size());
        for (const HotKeyRequest& request : requests) {
            answers.push_back(registerHotKey(request.keyCode, request.modifiers, request.id));
        }
        return answers;
    }
    virtual void unregisterHotKeys(const std::vector<HotKeyRef>& refs) {
        for (const HotKeyRef ref : refs) {
            unregisterHotKey(ref);
        }
    }
    // Whether another program holds the combination, so that registering it would be refused; the
    // program's own hot keys are not counted, and asking leaves nothing registered.
    virtual bool isHeldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) = 0;

    virtual Registration installHandler(std::function<void(HotKeyID)> handler) = 0;
};

} // namespace brivola
