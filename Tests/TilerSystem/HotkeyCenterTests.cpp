/*
 * Checks that a shortcut map becomes hot key registrations on the desktop and that a key press
 * comes back as the right action. The fixture's center appends each action to a list; press()
 * empties that list, sends the key and lets the desktop run until idle, so a result covers one
 * press. The desktop's registration count shows what is held at any moment.
 */
#include "Platform/InputState.h"
#include "Platform/Sim/SimDesktop.h"
#include "TilerSystem/Adapters/HotkeyCenter.h"

#include <gtest/gtest.h>
#include <vector>

namespace brivola {
namespace {

class HotkeyCenterTest : public ::testing::Test {
protected:
    HotkeyCenterTest() {
        center.onAction = [this](TilerAction action) { pressed.push_back(action); };
    }

    // The actions that one press of the combination reached.
    std::vector<TilerAction> press(std::uint32_t keyCode, std::uint32_t flags) {
        pressed.clear();
        desk.pressHotKey(keyCode, flags);
        desk.runUntilIdle();
        return pressed;
    }

    std::vector<TilerAction> press(const KeyCombo& combo) {
        return press(combo.keyCode, HotkeyCenter::modifierFlags(combo.modifiers));
    }

    // Counted from the map instead of written as a number, so the expectations follow whatever
    // shortcuts the map holds.
    static std::size_t enabledCount(const ShortcutMap& map) {
        std::size_t count = 0;
        for (const TilerAction action : allTilerActions()) {
            count += map.combo(action).has_value() ? 1 : 0;
        }
        return count;
    }

    SimDesktop desk;
    // Must be declared after the desktop: it is built from it, and members are destroyed in
    // reverse order, so the center goes while the desktop still exists.
    HotkeyCenter center{desk.platform()};
    std::vector<TilerAction> pressed;
};

TEST_F(HotkeyCenterTest, ModifiersMapToTheDesktopsFlags) {
    using M = Modifiers;
    // The flags add up: 4096 for control, 2048 for option and 512 for shift make 6656.
    EXPECT_EQ(HotkeyCenter::modifierFlags(M{M::control, M::option, M::shift}), 6656u);
    EXPECT_EQ(HotkeyCenter::modifierFlags(M{M::control}), 4096u);
    EXPECT_EQ(HotkeyCenter::modifierFlags(M{M::option}), 2048u);
    EXPECT_EQ(HotkeyCenter::modifierFlags(M{M::command}), 256u);
    EXPECT_EQ(HotkeyCenter::modifierFlags(M{M::shift}), 512u);
    // Bits outside the four modifiers add no flag.
    EXPECT_EQ(HotkeyCenter::modifierFlags(M(0x30)), 0u);
    EXPECT_EQ(HotkeyCenter::signature, 0x504B4E58u);
    // Fixed numbers make the test fail if an action's id changes.
    EXPECT_EQ(HotkeyCenter::hotKeyId(TilerAction::toggleTiling), 1u);
    EXPECT_EQ(HotkeyCenter::hotKeyId(TilerAction::layoutGrid), 4u);
    EXPECT_EQ(HotkeyCenter::hotKeyId(TilerAction::resetSizes), 29u);
}

TEST_F(HotkeyCenterTest, EveryEnabledShortcutIsRegisteredAndAPressReachesItsAction) {
    ShortcutMap map;
    map.set(KeyCombo{40, Modifiers{Modifiers::control, Modifiers::option, Modifiers::shift}},
            TilerAction::retile);
    // The other actions keep the shortcuts a new map starts with, as the grid lookup below relies
    // on.
    map.disable(TilerAction::cheatSheet);
    const std::optional<KeyCombo> gridKeys = map.combo(TilerAction::layoutGrid);
    ASSERT_TRUE(gridKeys.has_value());

    EXPECT_TRUE(center.registerShortcuts(map).empty());
    EXPECT_EQ(desk.hotKeyCount(), enabledCount(map));
    EXPECT_EQ(press(40, 6656), std::vector{TilerAction::retile});
    EXPECT_EQ(press(*gridKeys), std::vector{TilerAction::layoutGrid});
    // The same key without shift reaches nothing, because the modifiers must match in full.
    EXPECT_TRUE(press(40, modifierFlag::control | modifierFlag::option).empty());
}

TEST_F(HotkeyCenterTest, RegisteringAgainLeavesOneRegistrationPerAction) {
    const ShortcutMap map;
    center.registerShortcuts(map);
    // The second call has to release what the first registered; otherwise the count would exceed
    // one per action.
    center.registerShortcuts(map);
    EXPECT_EQ(desk.hotKeyCount(), enabledCount(map));
    EXPECT_EQ(press(*map.combo(TilerAction::toggleTiling)), std::vector{TilerAction::toggleTiling});
}

TEST_F(HotkeyCenterTest, WithEveryActionDisabledNothingIsRegisteredAndOldKeysDoNothing) {
    ShortcutMap map;
    const KeyCombo retile = *map.combo(TilerAction::retile);
    center.registerShortcuts(map);
    for (const TilerAction action : allTilerActions()) {
        map.disable(action);
    }
    // A map without shortcuts still has work to do: the keys from the earlier call must be
    // released.
    EXPECT_TRUE(center.registerShortcuts(map).empty());
    EXPECT_EQ(desk.hotKeyCount(), 0u);
    EXPECT_TRUE(press(retile).empty());
}

TEST_F(HotkeyCenterTest, AShortcutTheSystemRefusesIsReportedAndTheOthersWork) {
    const ShortcutMap map;
    const KeyCombo taken = *map.combo(TilerAction::swapLeft);
    // Claims the combination beforehand, so that the center's own request for it is refused.
    desk.reserveHotKey(taken.keyCode, HotkeyCenter::modifierFlags(taken.modifiers));

    const std::map<TilerAction, std::int32_t> failures = center.registerShortcuts(map);
    EXPECT_EQ(failures,
              (std::map<TilerAction, std::int32_t>{{TilerAction::swapLeft, hotKeyStatus::alreadyTaken}}));
    // One refusal costs one registration and does not stop the rest.
    EXPECT_EQ(desk.hotKeyCount(), enabledCount(map) - 1);
    EXPECT_EQ(press(*map.combo(TilerAction::swapRight)), std::vector{TilerAction::swapRight});
}

TEST_F(HotkeyCenterTest, UnregisteringOrDroppingTheCenterReleasesEveryKey) {
    const ShortcutMap map;
    center.registerShortcuts(map);
    center.unregisterAll();
    EXPECT_EQ(desk.hotKeyCount(), 0u);
    EXPECT_TRUE(press(*map.combo(TilerAction::retile)).empty());

    {
        // The first center holds nothing by now, so the count is this one's alone, and leaving the
        // block must bring it back to zero through the destructor.
        HotkeyCenter other{desk.platform()};
        other.registerShortcuts(map);
        EXPECT_EQ(desk.hotKeyCount(), enabledCount(map));
    }
    EXPECT_EQ(desk.hotKeyCount(), 0u);
}

} // namespace
} // namespace brivola
