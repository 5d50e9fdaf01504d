/*
 * Turns hot key requests into passive key grabs on the root window and posts matching key presses
 * to the installed handlers. A requested key code becomes a keysym, and the tables read from the
 * keymap give the server's key code and modifier mask for it. Keysym and flags stay in the grab,
 * so that it can be located again when the keymap changes. Registration first probes through
 * XInput 2, then takes the core grabs, and only a hot key with all its lock variants granted
 * enters grabs_.
 */
#include "Platform/X11/X11HotKeys.h"

#include <algorithm>
#include <cstdlib>

namespace brivola {
namespace {

constexpr xcb_keysym_t altL = 0xffe9, altR = 0xffea, metaL = 0xffe7, superL = 0xffeb, superR = 0xffec,
                       numLock = 0xff7f;

} // namespace

X11HotKeys::X11HotKeys(X11Desktop& desktop, X11CallbackQueue& callbacks)
    : desktop_(desktop), callbacks_(callbacks) {
    readKeymap();
    const auto version = desktop_.connection().xinputVersion();
    // Below version 2 no probe is sent and heldThroughXInput answers false, so the core grab alone
    // decides whether a key is free.
    xinput_ = version && version->major >= 2;
}

X11HotKeys::~X11HotKeys() {
    for (const auto& [ref, grab] : grabs_) {
        ungrab(grab);
    }
    // The ungrabs above are only queued; this sends them without waiting for the server.
    xcb_flush(desktop_.connection().xcb());
    if (symbols_ != nullptr) {
        xcb_key_symbols_free(symbols_);
    }
}

void X11HotKeys::readKeymap() {
    auto& c = desktop_.connection();
    if (symbols_ != nullptr) {
        xcb_key_symbols_free(symbols_);
    }
    symbols_ = xcb_key_symbols_alloc(c.xcb());
    // One key's row tells how wide the table is; it comes in with the modifier mapping.
    const xcb_setup_t* setup = xcb_get_setup(c.xcb());
    const auto width = xcb_get_keyboard_mapping(c.xcb(), setup->min_keycode, 1);
    // Needs the symbols table allocated above, as it looks up the keysyms of the modifier keys in
    // it.
    readModifierMapping();
    const auto row = c.reply(xcb_get_keyboard_mapping_reply, width);
    // Cleared before the early return: after a failed read locate finds no key at all rather than
    // key codes of the old keymap.
    keycodes_.clear();
    if (row == nullptr || symbols_ == nullptr) {
        return;
    }
    // Searching the whole table for every key costs more than all the grabs: index it once, in the order
    // the key symbols' own search takes, so that the first key code found is the same.
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        // The loop counts in an int because max_keycode may be 255, where an 8-bit counter would
        // wrap to 0 and never end.
        const auto keycode = static_cast<xcb_keycode_t>(code);
        for (int column = 0; column < row->keysyms_per_keycode; ++column) {
            // emplace keeps the entry already there: a keysym found on key codes 36 and 104 stays
            // with 36.
            keycodes_.emplace(xcb_key_symbols_get_keysym(symbols_, keycode, column), keycode);
        }
    }
    // Empty columns were indexed under this value too; left in, they would let locate find a key
    // for no symbol.
    keycodes_.erase(XCB_NO_SYMBOL);
}

void X11HotKeys::readModifierMapping() {
    auto& c = desktop_.connection();
    auto mapping = c.reply(xcb_get_modifier_mapping_reply, xcb_get_modifier_mapping(c.xcb()));
    // On failure masks_ keeps its former values; they are replaced as a whole at the end or not at
    // all.
    if (mapping == nullptr || symbols_ == nullptr) {
        return;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    X11Keys::ModifierMasks masks{0, 0, 0};
    // Shift, Lock and Control are fixed; Mod1 to Mod5 are wherever the keymap put the keys.
    for (int modifier = 3; modifier < 8; ++modifier) {
        for (int k = 0; k < perModifier; ++k) {
            // The key codes lie in one row per modifier, padded with 0. With four per modifier,
            // the second key of Mod2 (modifier 4) is at 4 * 4 + 1 = 17.
            xcb_keycode_t code = codes[modifier * perModifier + k];
            if (code == 0) {
                continue;
            }
            for (int column = 0; column < 4; ++column) {
                xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols_, code, column);
                // The row number is the bit number in the modifier mask: row 3 gives 8 (Mod1), row
                // 6 gives 64 (Mod4). A mask still 0 means not found yet, so the first modifier
                // that carries such a key wins.
                auto bit = static_cast<std::uint16_t>(1u << modifier);
                if ((sym == altL || sym == altR || sym == metaL) && masks.alt == 0) {
                    masks.alt = bit;
                } else if ((sym == superL || sym == superR) && masks.super == 0) {
                    masks.super = bit;
                } else if (sym == numLock && masks.numLock == 0) {
                    masks.numLock = bit;
                }
            }
        }
    }
    masks_ = masks;
}

void X11HotKeys::keyboardMappingChanged() {
    // The keys may sit on other key codes now: let go of the old ones and take the new.
    for (const auto& [ref, held] : grabs_) {
        // This has to come before the keymap is read again: ungrab builds its lock variants from
        // masks_, and with a new Num Lock bit it would name other combinations than the ones
        // grabbed.
        ungrab(held);
    }
    readKeymap();
    for (auto& [ref, held] : grabs_) {
        const auto key = locate(held.keysym, held.flags);
        // Key code 0 marks a hot key that has no key at present. Its entry stays, so the caller's
        // ref remains valid and the next keymap change can place it again; grabbing, ungrabbing
        // and matching skip it.
        held.keycode = key ? key->first : xcb_keycode_t{0};
        held.modifiers = key ? key->second : std::uint16_t{0};
        if (held.keycode != 0 && grab(held)) {
            // A result here is a failure, perhaps of one variant only. The others are let go while
            // the key code is still known, since ungrab does nothing once it is 0.
            ungrab(held);
            held.keycode = 0;
        }
    }
}

// A passive grab matches the exact modifier state, so a hot key must be grabbed once for each
// state of the locks or it would be dead while Caps Lock is on. With Num Lock on Mod2 (16) the
// variants are 0, 2, 16 and 18.
std::vector<std::uint16_t> X11HotKeys::lockVariants() const {
    std::vector<std::uint16_t> variants = {0, XCB_MOD_MASK_LOCK};
    if (masks_.numLock != 0) {
        variants.push_back(masks_.numLock);
        variants.push_back(static_cast<std::uint16_t>(masks_.numLock | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

std::optional<std::pair<xcb_keycode_t, std::uint16_t>> X11HotKeys::locate(std::uint32_t keysym,
                                                                          std::uint32_t flags) const {
    const auto mask = X11Keys::maskFor(flags, masks_);
    if (!mask || symbols_ == nullptr) {
        return std::nullopt;
    }
    const auto found = keycodes_.find(keysym);
    if (found == keycodes_.end()) {
        return std::nullopt;
    }
    return std::pair{found->second, *mask};
}

std::optional<X11HotKeys::Grab> X11HotKeys::resolve(std::uint32_t keyCode, std::uint32_t flags,
                                                    HotKeyID id) const {
    // Checked before the cast below, which would cut 0x10024 down to 0x24 and resolve a different
    // key.
    if (keyCode > 0xffff) {
        return std::nullopt;
    }
    const auto keysym = X11Keys::keysymFor(static_cast<std::uint16_t>(keyCode));
    const auto key = keysym ? locate(*keysym, flags) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    return Grab{key->first, key->second, id, *keysym, flags};
}

bool X11HotKeys::holds(const Grab& grab) const {
    for (const auto& [ref, held] : grabs_) {
        // Compared by what the server sees, not by the requested key: two requests that end on the
        // same key code and mask are the same hot key.
        if (held.keycode == grab.keycode && held.modifiers == grab.modifiers) {
            return true;
        }
    }
    return false;
}

HotKeyRegistration X11HotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) {
    return registerHotKeys({{keyCode, modifiers, id}}).front();
}

// Works in rounds to save waiting: all probes are sent before the first answer is read, and
// likewise all grabs. Answers keep the order of the requests, and one that resolves to no key
// keeps the initial invalid status.
std::vector<HotKeyRegistration> X11HotKeys::registerHotKeys(const std::vector<HotKeyRequest>& requests) {
    std::vector<HotKeyRegistration> answers(requests.size(), {hotKeyStatus::invalid, std::nullopt});
    // The requests worth asking the server about, by their place in the batch.
    std::vector<std::pair<std::size_t, Grab>> asked;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const HotKeyRequest& request = requests[i];
        const std::optional<Grab> resolved = resolve(request.keyCode, request.modifiers, request.id);
        if (!resolved) {
            continue;
        }
        // An earlier request of this batch is not in grabs_ yet, and the server would grant the
        // same client the same grab twice, so duplicates have to be found here.
        const bool askedBefore = std::any_of(asked.begin(), asked.end(), [&](const auto& earlier) {
            return earlier.second.keycode == resolved->keycode &&
                   earlier.second.modifiers == resolved->modifiers;
        });
        if (holds(*resolved) || askedBefore) {
            answers[i].status = hotKeyStatus::alreadyTaken;
            continue;
        }
        asked.emplace_back(i, *resolved);
    }

    std::vector<std::optional<xcb_input_xi_passive_grab_device_cookie_t>> probes;
    for (const auto& [i, grab] : asked) {
        probes.push_back(sendProbe(grab));
    }
    std::vector<std::pair<std::size_t, Grab>> toGrab;
    for (std::size_t k = 0; k < asked.size(); ++k) {
        const auto& [i, grab] = asked[k];
        // Reading a probe's answer also queues its ungrab, so every probe is undone before the
        // first core grab goes out.
        if (heldThroughXInput(grab, probes[k])) {
            answers[i].status = hotKeyStatus::alreadyTaken;
        } else {
            toGrab.push_back(asked[k]);
        }
    }

    std::vector<std::vector<xcb_void_cookie_t>> grabs;
    for (const auto& [i, grab] : toGrab) {
        grabs.push_back(sendGrab(grab));
    }
    for (std::size_t k = 0; k < toGrab.size(); ++k) {
        // k runs over the grabs sent, i is the request's place in the batch; they differ as soon
        // as one request has been turned down.
        const auto& [i, grab] = toGrab[k];
        if (auto failure = firstFailure(grabs[k])) {
            // Another client holds this key (or a lock variant of it): give back what we took.
            ungrab(grab);
            answers[i].status =
                failure->errorCode == XCB_ACCESS ? hotKeyStatus::alreadyTaken : hotKeyStatus::invalid;
            continue;
        }
        const std::uint64_t ref = nextRef_++;
        grabs_[ref] = grab;
        answers[i] = {hotKeyStatus::success, HotKeyRef{ref}};
    }
    xcb_flush(desktop_.connection().xcb());
    return answers;
}

// Queues one checked grab per lock variant and leaves the answers to firstFailure. With both modes
// asynchronous, a press freezes neither keyboard nor pointer.
std::vector<xcb_void_cookie_t> X11HotKeys::sendGrab(const Grab& grab) {
    auto& c = desktop_.connection();
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : lockVariants()) {
        cookies.push_back(xcb_grab_key_checked(c.xcb(), 1, c.root(),
                                               static_cast<std::uint16_t>(grab.modifiers | variant),
                                               grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    return cookies;
}

std::optional<X11Failure> X11HotKeys::firstFailure(const std::vector<xcb_void_cookie_t>& cookies) {
    std::optional<X11Failure> first;
    for (auto cookie : cookies) {
        // Goes on after the first failure, because every checked request has an answer to collect.
        if (auto failure = desktop_.connection().check(cookie); failure && !first) {
            first = failure;
        }
    }
    return first;
}

std::vector<std::uint32_t> X11HotKeys::probeModifiers(const Grab& grab) const {
    std::vector<std::uint32_t> modifiers;
    for (std::uint16_t variant : lockVariants()) {
        modifiers.push_back(static_cast<std::uint16_t>(grab.modifiers | variant));
    }
    return modifiers;
}

std::optional<xcb_input_xi_passive_grab_device_cookie_t> X11HotKeys::sendProbe(const Grab& grab) {
    if (!xinput_ || grab.keycode == 0) {
        return std::nullopt;
    }
    auto& c = desktop_.connection();
    const std::vector<std::uint32_t> modifiers = probeModifiers(grab);
    const std::uint32_t noEvents = 0;
    // Asks for all variants in one request, on all master devices. The answer lists the modifier
    // combinations that were refused.
    return xcb_input_xi_passive_grab_device(
        c.xcb(), XCB_CURRENT_TIME, c.root(), XCB_NONE, grab.keycode, XCB_INPUT_DEVICE_ALL_MASTER,
        static_cast<std::uint16_t>(modifiers.size()), 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
        XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_GRAB_MODE_ASYNC, 0, &noEvents, modifiers.data());
}

// Reads the answer of a probe and takes the probe back, so it may be called only once for each. A
// lost reply counts as not held.
bool X11HotKeys::heldThroughXInput(const Grab& grab,
                                   std::optional<xcb_input_xi_passive_grab_device_cookie_t> probe) {
    if (!probe) {
        return false;
    }
    auto& c = desktop_.connection();
    auto reply = c.reply(xcb_input_xi_passive_grab_device_reply, *probe);
    // Only this client's own passive grabs go, so the refused variants may be named too.
    const std::vector<std::uint32_t> modifiers = probeModifiers(grab);
    xcb_input_xi_passive_ungrab_device(c.xcb(), c.root(), grab.keycode, XCB_INPUT_DEVICE_ALL_MASTER,
                                       static_cast<std::uint16_t>(modifiers.size()),
                                       XCB_INPUT_GRAB_TYPE_KEYCODE, modifiers.data());
    return reply != nullptr && xcb_input_xi_passive_grab_device_modifiers_length(reply.get()) > 0;
}

void X11HotKeys::ungrab(const Grab& grab) {
    auto& c = desktop_.connection();
    if (grab.keycode == 0) {
        return; // key code 0 would let go of every key
    }
    for (std::uint16_t variant : lockVariants()) {
        xcb_ungrab_key(c.xcb(), grab.keycode, c.root(), static_cast<std::uint16_t>(grab.modifiers | variant));
    }
}

// Finds out by taking the key for a moment and giving it back. Only an access error means that
// another client has it; a key that cannot be resolved, or is our own hot key, gives false.
bool X11HotKeys::isHeldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) {
    const std::optional<Grab> resolved = resolve(keyCode, modifiers, {});
    // Grabbing our own key again would succeed, and the ungrab after it would drop our hot key.
    if (!resolved || holds(*resolved)) {
        return false;
    }
    const Grab& probe = *resolved;
    if (heldThroughXInput(probe)) {
        xcb_flush(desktop_.connection().xcb());
        return true;
    }
    const auto failure = grab(probe);
    ungrab(probe);
    // Waits until the server has handled the ungrab, so the key is free again when the caller gets
    // the answer.
    desktop_.connection().sync();
    return failure && failure->errorCode == XCB_ACCESS;
}

// Only queues the ungrabs; both callers sync afterwards, the batch once for all its refs.
bool X11HotKeys::release(HotKeyRef ref) {
    auto it = grabs_.find(ref.value);
    if (it == grabs_.end()) {
        return false;
    }
    ungrab(it->second);
    grabs_.erase(it);
    return true;
}

std::int32_t X11HotKeys::unregisterHotKey(HotKeyRef ref) {
    if (!release(ref)) {
        return hotKeyStatus::invalid;
    }
    desktop_.connection().sync();
    return hotKeyStatus::success;
}

void X11HotKeys::unregisterHotKeys(const std::vector<HotKeyRef>& refs) {
    bool released = false;
    for (const HotKeyRef ref : refs) {
        // release stands on the left so that it runs for every ref; the other way round, the first
        // success would short-circuit the rest.
        released = release(ref) || released;
    }
    if (released) {
        desktop_.connection().sync();
    }
}

Registration X11HotKeys::installHandler(std::function<void(HotKeyID)> handler) {
    return handlers_.add(std::move(handler));
}

void X11HotKeys::keyPressed(const xcb_key_press_event_t& event) {
    const auto locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | masks_.numLock);
    // Leaves the eight modifier bits without the locks; pointer buttons sit above them. Control
    // with Num Lock on Mod2 and button 1 held is 4 + 16 + 256 = 276, which becomes 4 and matches a
    // grab for Control.
    const auto state = static_cast<std::uint16_t>(event.state & ~locks & 0xff);
    for (const auto& [ref, grab] : grabs_) {
        if (grab.keycode != 0 && grab.keycode == event.detail && grab.modifiers == state) {
            HotKeyID id = grab.id;
            // The copy shares its state with handlers_: the posted call does not need this object
            // any more, and a handler removed before it runs is not called. Posting also keeps
            // handlers that register or release hot keys from changing grabs_ during this loop.
            auto handlers = handlers_;
            callbacks_.post([handlers, id] { handlers.call(id); });
        }
    }
}

} // namespace brivola
