#pragma once

#include "TilerCore/KeyCombo.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/TilerAction.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The content of the shortcut list: actions grouped by what they do, with their keys as text.
namespace brivola::CheatSheet {

enum class Group { layouts, moving, sizes, switching, focus, other };

inline constexpr std::array<Group, 6> allGroups{Group::layouts,   Group::moving, Group::sizes,
                                                Group::switching, Group::focus,  Group::other};

// The group's stored text is its title.
std::string_view title(Group group);
std::optional<Group> groupFromString(std::string_view title);

struct Row {
    TilerAction action;
    std::string title;
    std::optional<std::string> keys; // none while the shortcut is off
    bool operator==(const Row&) const = default;
};

struct GroupRows {
    Group group;
    std::vector<Row> rows;
    bool operator==(const GroupRows&) const = default;
};

// Names of the keys that have one, by virtual key code.
const std::map<std::uint16_t, std::string>& keyNames();
// The key's name, else "Key " and its code.
std::string keyName(std::uint16_t keyCode);

// The modifiers as PC keyboards name them, always in the order Ctrl, Alt, Shift, Super, then the key's
// name; the label joins them with "+".
std::string label(const KeyCombo& combo);
std::vector<std::string> parts(const KeyCombo& combo);

std::vector<GroupRows> groups(const ShortcutMap& map);

} // namespace brivola::CheatSheet

namespace brivola {

std::string_view title(TilerAction action);
CheatSheet::Group group(TilerAction action);

} // namespace brivola
