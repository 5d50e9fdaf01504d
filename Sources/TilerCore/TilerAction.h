#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace brivola {

// The shortcut actions. The declaration order matters: hot keys are numbered by it, and the clash test,
// the cheat sheet and the keyboard settings walk the actions in it.
enum class TilerAction {
    toggleTiling,
    retile,
    cheatSheet,
    layoutGrid,
    layoutColumns,
    layoutRows,
    layoutSide,
    count1,
    count2,
    count3,
    count4,
    count5,
    makePrimary,
    toggleFloat,
    toggleFocus,
    swapLeft,
    swapRight,
    swapUp,
    swapDown,
    moveToNextScreen,
    nextInTile,
    previousInTile,
    tabView,
    tabViewBack,
    dimOthers,
    cleanSpace,
    growMain,
    shrinkMain,
    resetSizes,
};

inline constexpr std::size_t tilerActionCount = 29;

// Every action in declaration order.
constexpr std::array<TilerAction, tilerActionCount> allTilerActions() {
    std::array<TilerAction, tilerActionCount> all{};
    for (std::size_t i = 0; i < tilerActionCount; ++i) {
        all[i] = static_cast<TilerAction>(i);
    }
    return all;
}

// The action's place in declaration order, from 0.
constexpr std::size_t tilerActionPosition(TilerAction action) {
    return static_cast<std::size_t>(action);
}

// The stored name, as written in the settings file: the case name.
std::string_view toString(TilerAction action);
std::optional<TilerAction> tilerActionFromString(std::string_view name);

// 1 to 5 for the count actions, none for every other.
std::optional<int> windowCount(TilerAction action);

} // namespace brivola
