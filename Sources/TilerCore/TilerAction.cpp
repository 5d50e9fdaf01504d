/*
 * Translates shortcut actions to and from their stored names through one table indexed by the
 * action's position, and gives the count actions their number.
 */
#include "TilerCore/TilerAction.h"

namespace brivola {
namespace {

// The order must match the enumeration, since the index is the action: layoutGrid is 3 in both.
// Too many names do not compile, but too few do and leave empty names at the end.
constexpr std::array<std::string_view, tilerActionCount> names{
    "toggleTiling", "retile",           "cheatSheet",  "layoutGrid",     "layoutColumns", "layoutRows",
    "layoutSide",   "count1",           "count2",      "count3",         "count4",        "count5",
    "makePrimary",  "toggleFloat",      "toggleFocus", "swapLeft",       "swapRight",     "swapUp",
    "swapDown",     "moveToNextScreen", "nextInTile",  "previousInTile", "tabView",       "tabViewBack",
    "dimOthers",    "cleanSpace",       "growMain",    "shrinkMain",     "resetSizes",
};

} // namespace

std::string_view toString(TilerAction action) {
    return names[tilerActionPosition(action)];
}

// Compares exactly, including case; the index of the matching name is cast straight back to the
// action.
std::optional<TilerAction> tilerActionFromString(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<TilerAction>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> windowCount(TilerAction action) {
    switch (action) {
    case TilerAction::count1:
        return 1;
    case TilerAction::count2:
        return 2;
    case TilerAction::count3:
        return 3;
    case TilerAction::count4:
        return 4;
    case TilerAction::count5:
        return 5;
    default:
        return std::nullopt;
    }
}

} // namespace brivola
