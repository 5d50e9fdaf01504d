/*
 * Exercises the backend's global hot keys, and its reading of pointer and modifiers, against an X
 * server of the test's own. Key presses are faked through XTest, the backend's loop runs while
 * waitUntil polls, and the installed handler appends the number of the hot key that fired to one
 * shared vector. The server harness has a connection of its own, a second X client beside the
 * backend, which takes and probes grabs to show who holds a key. As the two connections are not
 * ordered against each other, requests on the harness's side are checked or synced before the
 * backend is asked.
 */
#include "Platform/InputState.h"
#include "Platform/X11/X11Keys.h"
#include "X11Harness.h"

#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace brivola {
namespace {

// X keysyms, not key codes: a Latin-1 character is its own keysym, so the period is 0x2e. Some
// tests have a local variable called left; they write brivola::left to get past it to this
// constant.
constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9, shiftL = 0xffe1, numLock = 0xff7f, left = 0xff51,
                        right = 0xff53, up = 0xff52, period = 0x2e;

// Needs no server, as the mappings are plain functions. Each row is checked in both directions, so
// two codes that shared a keysym could not both pass.
TEST(X11Keys, MapsVirtualKeyCodesToKeysymsAndFlagsToMasks) {
    const std::vector<std::pair<std::uint16_t, std::uint32_t>> table = {
        {0, 'a'},     {47, '.'},     {36, 0xff0d},  {48, 0xff09},  {49, ' '},     {53, 0xff1b}, {123, left},
        {124, right}, {125, 0xff54}, {126, 0xff52}, {122, 0xffbe}, {111, 0xffc9}, {29, '0'}};
    for (const auto& [code, keysym] : table) {
        EXPECT_EQ(X11Keys::keysymFor(code), keysym) << code;
        EXPECT_EQ(X11Keys::virtualKeyCodeFor(keysym), code) << code;
    }
    // A code without a keysym, and one far past the table, give nullopt rather than some default
    // key that would then be grabbed.
    EXPECT_EQ(X11Keys::keysymFor(52), std::nullopt);
    EXPECT_EQ(X11Keys::keysymFor(500), std::nullopt);

    // With the default masks control, option and shift become 4, 8 and 1, together 13. On the way
    // back the extra Mod2 bit yields no flag, so a state read while that lock is on still equals
    // the flags asked for.
    const X11Keys::ModifierMasks masks;
    const std::uint32_t flags = modifierFlag::control | modifierFlag::option | modifierFlag::shift;
    EXPECT_EQ(X11Keys::maskFor(flags, masks), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(
        X11Keys::flagsFor(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2, masks),
        flags);
    // A modifier whose mask is 0 is on no key of this keyboard. The answer has to be nullopt: a
    // mask of 0 would pass for "no modifier" and grab the bare key.
    EXPECT_EQ(X11Keys::maskFor(modifierFlag::command, {.alt = 0x08, .super = 0, .numLock = 0x10}),
              std::nullopt);
}

// Members are built in this order and destroyed in reverse, and the order matters: keys refers
// into the backend inside x, and the handler writes to pressed, so pressed has to exist before the
// handler and outlast it.
class X11HotKeys : public testing::Test {
protected:
    X11Harness x{{}};
    HotKeys& keys = x.backend->hotKeys();
    std::vector<std::uint32_t> pressed;
    // Keeps the second number of the id alone, so the tests give each hot key its own number
    // there.
    Registration handler = keys.installHandler([this](HotKeyID id) { pressed.push_back(id.id); });
    const std::uint32_t controlOption = modifierFlag::control | modifierFlag::option;
};

// An X grab matches the modifier state exactly, and a lock key that is on adds its bit to that
// state. One registration therefore has to answer with and without the lock bits.
TEST_F(X11HotKeys, APressReachesTheHandlerWhateverTheLockKeys) {
    auto retile = keys.registerHotKey(47, controlOption, {0x504b4e58, 1});
    auto left = keys.registerHotKey(123, controlOption | modifierFlag::shift, {0x504b4e58, 2});
    ASSERT_EQ(retile.status, hotKeyStatus::success);
    ASSERT_EQ(left.status, hotKeyStatus::success);

    x.pressKey(period, {controlL, altL});
    ASSERT_TRUE(x.waitUntil([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed.back(), 1u);

    // Num Lock on: the same keys still land.
    x.pressKey(numLock);
    // Asks the server for the modifier state before going on. If Num Lock had not switched on, the
    // next press would repeat the plain case and prove nothing about locks.
    auto& c = x.server.connection();
    auto pointer = c.reply(xcb_query_pointer_reply, xcb_query_pointer(c.xcb(), c.root()));
    ASSERT_NE(pointer, nullptr);
    ASSERT_NE(pointer->mask & XCB_MOD_MASK_2, 0);
    x.pressKey(brivola::left, {controlL, altL, shiftL});
    ASSERT_TRUE(x.waitUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed.back(), 2u);

    // Without shift the second one is a different combination, and nobody asked for it.
    x.pressKey(brivola::left, {controlL, altL});
    // The first hot key is given up before its combination is pressed again, so that press must
    // add nothing to pressed.
    EXPECT_EQ(keys.unregisterHotKey(*retile.ref), hotKeyStatus::success);
    x.pressKey(period, {controlL, altL});
    // This press marks the end. Presses are handled in order, so once its 2 arrives the two before
    // it have had their chance, and the list must read 1, 2, 2.
    x.pressKey(brivola::left, {controlL, altL, shiftL});
    ASSERT_TRUE(x.waitUntil([&] { return pressed.size() >= 3; }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{1, 2, 2}));
    // A reference is good for one release; the second attempt reports invalid and does not pass as
    // success.
    EXPECT_EQ(keys.unregisterHotKey(*retile.ref), hotKeyStatus::invalid);
}

// Grabs are made on key codes while hot keys are meant by keysym, so a changed keyboard mapping
// leaves an old grab on the wrong key until the backend moves it.
TEST_F(X11HotKeys, AGrabFollowsItsKeyToAnotherKeyCode) {
    ASSERT_EQ(keys.registerHotKey(47, controlOption, {0, 3}).status, hotKeyStatus::success);
    auto& c = x.server.connection();
    // Loads the symbol table anew on each call, so it reflects the mapping at that moment. Returns
    // the first key code that carries the keysym, or 0, which is no valid key code in X.
    auto keycodeOf = [&](std::uint32_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
        XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        xcb_key_symbols_free(symbols);
        return codes != nullptr ? int{codes.get()[0]} : 0;
    };
    const int periodKey = keycodeOf(period), commaKey = keycodeOf(',');
    ASSERT_TRUE(periodKey != 0 && commaKey != 0);
    // Swap the period and the comma.
    ASSERT_EQ(x.server.run({"xmodmap", "-e", "keycode " + std::to_string(commaKey) + " = period greater",
                            "-e", "keycode " + std::to_string(periodKey) + " = comma less"}),
              0);
    // The backend holds the key once another client can no longer grab it.
    ASSERT_TRUE(x.waitUntil([&] {
        // Probes with a checked grab: the server refuses a core grab of a combination that another
        // client has grabbed, so an error here means the backend has arrived at the new key code.
        auto failure = c.check(xcb_grab_key_checked(
            c.xcb(), 1, c.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, static_cast<xcb_keycode_t>(commaKey),
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // A probe that succeeds has taken the key itself. It must give it back at once, or the
        // backend's own attempt on the comma's old key would be refused and the wait could not
        // end.
        if (!failure) {
            xcb_ungrab_key(c.xcb(), static_cast<xcb_keycode_t>(commaKey), c.root(),
                           XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        }
        return failure.has_value();
    }));
    // The hot key was registered once, before the swap, and still delivers its 3 after it.
    x.pressKey(period, {controlL, altL});
    ASSERT_TRUE(x.waitUntil([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{3}));
}

TEST_F(X11HotKeys, AKeyAnotherClientHoldsIsReportedTaken) {
    // Another client (the fixture's connection) grabs control-option-right first.
    auto& c = x.server.connection();
    // The lookup returns an allocation of its own, so the symbol table can be freed before the
    // codes are read.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
    XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, right));
    xcb_key_symbols_free(symbols);
    ASSERT_NE(codes, nullptr);
    // check returns the error if there is one; ASSERT_FALSE therefore means that the grab was
    // granted.
    ASSERT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                              codes.get()[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    // Virtual key code 124 is the right arrow, the key just grabbed, with the same two modifiers.
    auto taken = keys.registerHotKey(124, controlOption, {0, 7});
    EXPECT_EQ(taken.status, hotKeyStatus::alreadyTaken);
    EXPECT_FALSE(taken.ref.has_value());
    // The failed attempt leaves nothing behind, and other keys still register.
    EXPECT_EQ(keys.registerHotKey(123, controlOption, {0, 8}).status, hotKeyStatus::success);
    // X lets a client repeat its own core grab, so a server error cannot be counted on to reveal
    // this duplicate. The result of the first call was dropped and the key is still taken: letting
    // go of a returned reference does not unregister.
    EXPECT_EQ(keys.registerHotKey(123, controlOption, {0, 9}).status, hotKeyStatus::alreadyTaken);
    EXPECT_EQ(keys.registerHotKey(52, controlOption, {0, 10}).status, hotKeyStatus::invalid);
}

TEST_F(X11HotKeys, AskingWhetherAnotherClientHoldsAKeyLeavesEveryGrabAsItWas) {
    // The fixture's connection is the other client: it holds control-option-right.
    auto& c = x.server.connection();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
    // Both lookups share one symbol table, captured by reference. It is freed right after them, so
    // this lambda must not be called further down.
    auto keycodeOf = [&](std::uint32_t keysym) {
        XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        return codes != nullptr ? codes.get()[0] : xcb_keycode_t{0};
    };
    const xcb_keycode_t rightKey = keycodeOf(right), leftKey = keycodeOf(brivola::left);
    xcb_key_symbols_free(symbols);
    const auto mask = static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    ASSERT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), mask, rightKey, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC)));

    // One case for each answer: the right arrow is the other client's, the left arrow is free, and
    // 52 has no keysym to ask about.
    EXPECT_TRUE(keys.isHeldElsewhere(124, controlOption));
    EXPECT_FALSE(keys.isHeldElsewhere(123, controlOption));
    EXPECT_FALSE(keys.isHeldElsewhere(52, controlOption)) << "a key without a keysym is held by nobody";
    // The free key was let go of again: the other client can take it.
    ASSERT_FALSE(c.check(
        xcb_grab_key_checked(c.xcb(), 1, c.root(), mask, leftKey, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    // The left arrow goes back too, and the sync makes sure the server has dealt with that before
    // the backend's next request arrives on its own connection.
    xcb_ungrab_key(c.xcb(), leftKey, c.root(), mask);
    c.sync();

    // Our own hot key is nobody else's, and asking about it keeps it working.
    ASSERT_EQ(keys.registerHotKey(47, controlOption, {0, 11}).status, hotKeyStatus::success);
    // The question must tell the backend's own grab from a stranger's, and must not drop it while
    // finding out; the press below shows that it survived.
    EXPECT_FALSE(keys.isHeldElsewhere(47, controlOption));
    x.pressKey(period, {controlL, altL});
    ASSERT_TRUE(x.waitUntil([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{11}));
    // The held key is still the other client's after the question.
    EXPECT_EQ(keys.registerHotKey(124, controlOption, {0, 12}).status, hotKeyStatus::alreadyTaken);
}

TEST_F(X11HotKeys, AKeyAnotherClientHoldsThroughXInputIsHeldElsewhere) {
    // Another client holds control-option-right as GNOME's managers hold their keys.
    const auto mask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // The client gets the keysym and the mask as decimal text, here 65363 and 12 (control 4 plus
    // Mod1 8).
    x.startTestClient({"--xi-grab", std::to_string(right), std::to_string(mask)});
    // The core protocol does not see that grab: a core grab of the same key still succeeds.
    auto& c = x.server.connection();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
    XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, right));
    xcb_key_symbols_free(symbols);
    ASSERT_NE(codes, nullptr);
    ASSERT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), mask, codes.get()[0], XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC)));
    // The core grab has to be gone before the questions below. Otherwise alreadyTaken could come
    // from this connection's grab and would say nothing about the one made through XInput.
    xcb_ungrab_key(c.xcb(), codes.get()[0], c.root(), mask);
    c.sync();

    // A grab covers its exact modifiers: control-option-right is held, while the left arrow, or
    // the right arrow with shift added, is not.
    EXPECT_TRUE(keys.isHeldElsewhere(124, controlOption));
    EXPECT_FALSE(keys.isHeldElsewhere(123, controlOption));
    EXPECT_FALSE(keys.isHeldElsewhere(124, controlOption | modifierFlag::shift));
    EXPECT_EQ(keys.registerHotKey(124, controlOption, {0, 13}).status, hotKeyStatus::alreadyTaken);
    // Asking left the free key free.
    ASSERT_EQ(keys.registerHotKey(123, controlOption, {0, 14}).status, hotKeyStatus::success);
    x.pressKey(brivola::left, {controlL, altL});
    ASSERT_TRUE(x.waitUntil([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{14}));
}

TEST_F(X11HotKeys, ABatchGivesWhatOneByOneGivesAndEveryKeyReachesItsHolder) {
    // Other clients hold control-option-right (the fixture's connection, through the core protocol) and
    // control-option-up (through XInput 2).
    auto& c = x.server.connection();
    // The table serves three lookups and is freed after the last; keycodeOf is of no use beyond
    // that point.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
    auto keycodeOf = [&](std::uint32_t keysym) {
        XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        return codes != nullptr ? codes.get()[0] : xcb_keycode_t{0};
    };
    const xcb_keycode_t rightKey = keycodeOf(right), leftKey = keycodeOf(brivola::left),
                        periodKey = keycodeOf(period);
    xcb_key_symbols_free(symbols);
    const auto mask = static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    ASSERT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), mask, rightKey, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC)));
    x.startTestClient({"--xi-grab", std::to_string(up), std::to_string(mask)});

    // One request and the status it must get. The position of a row sets its id.
    struct Case {
        std::uint32_t keyCode;
        std::uint32_t flags;
        std::int32_t status;
    };
    // Row order counts: the second request for 123 is refused because the one before it was
    // granted.
    const std::vector<Case> table = {
        {124, controlOption, hotKeyStatus::alreadyTaken}, // held through the core
        {126, controlOption, hotKeyStatus::alreadyTaken}, // held through XInput 2
        {123, controlOption, hotKeyStatus::success},
        {123, controlOption, hotKeyStatus::alreadyTaken}, // asked twice in the batch
        {52, controlOption, hotKeyStatus::invalid},       // no keysym
        {47, controlOption, hotKeyStatus::success},
        {124, controlOption | modifierFlag::shift, hotKeyStatus::success}, // the held key, other modifiers
    };
    std::vector<HotKeyRequest> requests;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Ids are the row index plus one, so the three rows that succeed are 3 (left), 6 (period)
        // and 7 (right with shift).
        requests.push_back({table[i].keyCode, table[i].flags, {0, static_cast<std::uint32_t>(i + 1)}});
    }
    std::vector<std::int32_t> expected, oneByOne, batched;
    std::vector<HotKeyRef> refs, batchRefs;
    for (const HotKeyRequest& request : requests) {
        const HotKeyRegistration registration =
            keys.registerHotKey(request.keyCode, request.modifiers, request.id);
        oneByOne.push_back(registration.status);
        if (registration.ref) {
            refs.push_back(*registration.ref);
        }
    }
    // Hands back what the single calls obtained, so the batch starts from the same state. With the
    // left arrow still registered, row 3 would come back alreadyTaken.
    keys.unregisterHotKeys(refs);
    // Results come in the order of the requests, refused ones included, which is what lets the
    // statuses be compared row by row.
    for (const HotKeyRegistration& registration : keys.registerHotKeys(requests)) {
        batched.push_back(registration.status);
        EXPECT_EQ(registration.ref.has_value(), registration.status == hotKeyStatus::success);
        if (registration.ref) {
            batchRefs.push_back(*registration.ref);
        }
    }
    for (const Case& row : table) {
        expected.push_back(row.status);
    }
    EXPECT_EQ(oneByOne, expected);
    EXPECT_EQ(batched, expected);

    // The held key still reaches the client that holds it, and ours reach us.
    int otherPresses = 0;
    // Counts presses that arrive on the other client's connection. The detail of a key event is
    // its key code, so other keys do not count.
    const int listener = c.addListener([&](const xcb_generic_event_t& event) {
        if (eventType(event) == XCB_KEY_PRESS &&
            reinterpret_cast<const xcb_key_press_event_t&>(event).detail == rightKey) {
            ++otherPresses;
        }
    });
    x.pressKey(right, {controlL, altL});
    // EXPECT rather than ASSERT, so a failure still goes on to remove the listener, which refers
    // to a local counter.
    EXPECT_TRUE(x.waitUntil([&] { return otherPresses == 1; }));
    c.removeListener(listener);
    x.pressKey(brivola::left, {controlL, altL});
    x.pressKey(period, {controlL, altL});
    x.pressKey(right, {controlL, altL, shiftL});
    ASSERT_TRUE(x.waitUntil([&] { return pressed.size() >= 3; }));
    // Left is 3, period 6 and shifted right 7. The unshifted right went to its holder and adds no
    // number here.
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{3, 6, 7}));
    // No lock variant of the refused key stayed ours: the other client can take it.
    const auto withLock = static_cast<std::uint16_t>(mask | XCB_MOD_MASK_LOCK);
    EXPECT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), withLock, rightKey, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC)));

    // Given back all at once (a reference that names nothing is passed over), every key is free for others.
    batchRefs.push_back(HotKeyRef{999});
    keys.unregisterHotKeys(batchRefs);
    // The three combinations that the batch was granted, now as raw key codes and masks.
    for (const auto& [key, modifiers] : std::vector<std::pair<xcb_keycode_t, std::uint16_t>>{
             {leftKey, mask}, {periodKey, mask}, {rightKey, mask | XCB_MOD_MASK_SHIFT}}) {
        // A key code is a byte and would print as a character, hence the cast to int in the
        // message.
        EXPECT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), modifiers, key, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_ASYNC)))
            << int{key};
    }
}

// Events are faked on one connection and the state is read through the backend, so a sync has to
// come between the two.
TEST(X11Input, PointerButtonsAndModifiersFollowXTest) {
    X11Harness x{{.twoMonitors = true}};
    auto& c = x.server.connection();
    // Moves to x 1200, which lies on the second monitor, and y 100 counted from the top. The
    // backend counts from the bottom: 1080 - 100 = 980, with x unchanged.
    xcb_test_fake_input(c.xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, c.root(), 1200, 100, 0);
    xcb_test_fake_input(c.xcb(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    c.sync();
    x.pressKey(numLock);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
    XcbPtr<xcb_keycode_t> shift(xcb_key_symbols_get_keycode(symbols, shiftL));
    xcb_key_symbols_free(symbols);
    // Pressed here and released near the end of the test, so that shift is down while the state is
    // read.
    xcb_test_fake_input(c.xcb(), XCB_KEY_PRESS, shift.get()[0], XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    c.sync();
    auto& input = x.backend->input();
    // Bottom-left coordinates: the first screen is 1080 high.
    EXPECT_EQ(input.pointerLocation(), (PlatformPoint{1200, 980}));
    EXPECT_EQ(input.pressedMouseButtons(), 1u);
    // Num Lock is on as well, but a lock is not a held modifier, so shift stands alone.
    EXPECT_EQ(input.heldModifiers(), modifierFlag::shift);
    xcb_test_fake_input(c.xcb(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(c.xcb(), XCB_KEY_RELEASE, shift.get()[0], XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    c.sync();
    // Both readings drop to 0 after the releases, although Num Lock was never switched off.
    EXPECT_EQ(input.pressedMouseButtons(), 0u);
    EXPECT_EQ(input.heldModifiers(), 0u);
}

} // namespace
} // namespace brivola
