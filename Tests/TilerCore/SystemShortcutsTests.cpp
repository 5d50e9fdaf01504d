/*
 * Checks how key combinations held by other programs are named and reported as conflicts.
 * `SystemShortcuts::held` builds the table that `ShortcutMap::conflict` consults after the map's
 * own actions.
 */
#include "TilerCore/Key.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/SystemShortcuts.h"

#include <gtest/gtest.h>
#include <variant>

namespace brivola {
namespace {

TEST(SystemShortcuts, HeldCombinationsGoByTheOtherProgramsName) {
    const KeyCombo desktopLeft{Key::left, {Modifiers::control, Modifiers::option}};
    const KeyCombo terminal{Key::t, {Modifiers::control, Modifiers::option}};
    // The repeated combination yields a single entry.
    const ShortcutTable table = SystemShortcuts::held({desktopLeft, terminal, desktopLeft});
    EXPECT_EQ(table, (ShortcutTable{{desktopLeft, "another program (the window manager, for example)"},
                                    {terminal, "another program (the window manager, for example)"}}));
    EXPECT_TRUE(SystemShortcuts::held({}).empty());

    // A held combination is a system clash for an action recording it, after the map's own actions.
    const ShortcutMap map;
    const auto clash = map.conflict(KeyCombo{Key::left, Modifiers::command}, TilerAction::swapLeft,
                                    SystemShortcuts::held({KeyCombo{Key::left, Modifiers::command}}), {});
    ASSERT_TRUE(clash);
    // Must stop the test on a mismatch, because std::get throws when the variant holds another
    // alternative.
    ASSERT_TRUE(std::holds_alternative<KeyConflict::System>(clash->reason));
    EXPECT_EQ(std::get<KeyConflict::System>(clash->reason).name, SystemShortcuts::heldElsewhere);
    // `terminal` is in the held table and also bound to another action in the default map, so this
    // pins down which of the two is reported.
    const auto own = map.conflict(terminal, TilerAction::layoutGrid, table, {});
    ASSERT_TRUE(own);
    EXPECT_TRUE(std::holds_alternative<KeyConflict::AnotherShortcut>(own->reason))
        << "the map's own action comes first";
}

} // namespace
} // namespace brivola
