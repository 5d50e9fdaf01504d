#pragma once

#include "Platform/HandlerList.h"
#include "Platform/HotKeys.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Keys.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

namespace brivola {

// Hot keys as key grabs on the root window, one for each state of Caps Lock and Num Lock, so that a lock
// key never hides a press. A grab another client holds already is reported as taken, whether it was made
// through the core protocol or through XInput 2 (as GNOME's managers bind theirs), which the core grab
// does not see.
class X11HotKeys final : public HotKeys {
public:
    X11HotKeys(X11Desktop& desktop, X11CallbackQueue& callbacks);
    ~X11HotKeys() override;

    HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) override;
    std::int32_t unregisterHotKey(HotKeyRef ref) override;
    // Every request goes out before any answer is read: two waits for the whole batch instead of two a key.
    std::vector<HotKeyRegistration> registerHotKeys(const std::vector<HotKeyRequest>& requests) override;
    void unregisterHotKeys(const std::vector<HotKeyRef>& refs) override;
    // Asks for the grab and gives it back at once: X tells who holds a grab only by refusing one.
    bool isHeldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) override;
    Registration installHandler(std::function<void(HotKeyID)> handler) override;

    void keyPressed(const xcb_key_press_event_t& event);
    void keyboardMappingChanged();
    const X11Keys::ModifierMasks& masks() const { return masks_; }

private:
    struct Grab {
        xcb_keycode_t keycode = 0; // 0 while the keymap has no key for the keysym
        std::uint16_t modifiers = 0;
        HotKeyID id;
        std::uint32_t keysym = 0;
        std::uint32_t flags = 0;
    };
    // The grab of a virtual key code with modifier flags in the keymap as it is now; none when the keymap
    // has no key for it or no modifier for one of the flags.
    std::optional<Grab> resolve(std::uint32_t keyCode, std::uint32_t flags, HotKeyID id) const;
    // Where a keysym with modifier flags sits in the keymap now: its key code and modifier mask.
    std::optional<std::pair<xcb_keycode_t, std::uint16_t>> locate(std::uint32_t keysym,
                                                                  std::uint32_t flags) const;
    // Whether one of our hot keys has the grab's key and modifiers.
    bool holds(const Grab& grab) const;
    std::vector<std::uint16_t> lockVariants() const;
    void ungrab(const Grab& grab);
    // Lets go of one of our hot keys; false when the reference names none.
    bool release(HotKeyRef ref);
    // Asks for every lock variant, checked: the answers come with the next wait on the server.
    std::vector<xcb_void_cookie_t> sendGrab(const Grab& grab);
    // The X error of the first of a grab's requests that failed.
    std::optional<X11Failure> firstFailure(const std::vector<xcb_void_cookie_t>& cookies);
    std::optional<X11Failure> grab(const Grab& grab) { return firstFailure(sendGrab(grab)); }
    // The key symbols, the modifiers and the index of key codes, afresh from the server.
    void readKeymap();
    void readModifierMapping();
    // Asks for an XInput 2 passive grab of every lock variant: the server answers with the modifiers
    // another client holds instead of failing. None without XInput 2.
    std::optional<xcb_input_xi_passive_grab_device_cookie_t> sendProbe(const Grab& grab);
    // Reads a probe's answer and asks to give back what it took (sent with the next flush): whether another
    // client holds the key.
    bool heldThroughXInput(const Grab& grab, std::optional<xcb_input_xi_passive_grab_device_cookie_t> probe);
    bool heldThroughXInput(const Grab& grab) { return heldThroughXInput(grab, sendProbe(grab)); }
    std::vector<std::uint32_t> probeModifiers(const Grab& grab) const;

    X11Desktop& desktop_;
    X11CallbackQueue& callbacks_;
    xcb_key_symbols_t* symbols_ = nullptr;
    // The first key code that carries each keysym.
    std::unordered_map<xcb_keysym_t, xcb_keycode_t> keycodes_;
    X11Keys::ModifierMasks masks_;
    std::map<std::uint64_t, Grab> grabs_;
    std::uint64_t nextRef_ = 1;
    HandlerList<HotKeyID> handlers_;
    bool xinput_ = false;
};

} // namespace brivola
