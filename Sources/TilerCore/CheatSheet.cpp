/*
 * Turns a shortcut map into display text. Fixed tables give actions their titles and groups, and
 * groups their headings. For each group in turn, groups collects the matching actions and has
 * label write their keys; label joins the pieces from parts, which takes the key's name from
 * keyName. The title tables are read by position, so their order has to follow the enums.
 */
#include "TilerCore/CheatSheet.h"

#include <utility>

namespace brivola {
namespace {

struct ActionText {
    std::string_view title;
    CheatSheet::Group group;
};

using G = CheatSheet::Group;

// An action's position picks its row, so rows move together with the actions. The size is fixed by
// the action count: a row too many does not compile, but a row too few leaves the last one with an
// empty title in the layouts group.
constexpr std::array<ActionText, tilerActionCount> actionTexts{{
    {"Turn tiling on or off", G::other},
    {"Arrange every window again", G::other},
    {"Show this list of shortcuts", G::other},
    {"Grid layout", G::layouts},
    {"Columns layout", G::layouts},
    {"Rows layout", G::layouts},
    {"Side layout", G::layouts},
    {"Tile 1 window", G::layouts},
    {"Tile 2 windows", G::layouts},
    {"Tile 3 windows", G::layouts},
    {"Tile 4 windows", G::layouts},
    {"Tile 5 windows", G::layouts},
    {"Make this the big window", G::moving},
    {"Float or tile this window", G::other},
    {"Fill the screen with this window", G::focus},
    {"Swap with the window on the left", G::moving},
    {"Swap with the window on the right", G::moving},
    {"Swap with the window above", G::moving},
    {"Swap with the window below", G::moving},
    {"Move to the next screen", G::moving},
    {"Show the next window in this tile", G::switching},
    {"Show the previous window in this tile", G::switching},
    {"Switch between windows", G::switching},
    {"Switch windows, backwards", G::switching},
    {"Dim the other windows", G::focus},
    {"Make this screen plain for sharing", G::focus},
    {"Give the big window more room", G::sizes},
    {"Give the big window less room", G::sizes},
    {"Make the windows equal again", G::sizes},
}};

// Indexed by the enum's value, so sizes, with value 2, reads "Resize". groupFromString matches
// these same titles, so changing one makes text stored under the old title unknown.
constexpr std::array<std::string_view, 6> groupTitles{"Layouts",        "Move windows",      "Resize",
                                                      "Switch windows", "Focus and privacy", "Other"};

} // namespace

std::string_view title(TilerAction action) {
    return actionTexts[tilerActionPosition(action)].title;
}

CheatSheet::Group group(TilerAction action) {
    return actionTexts[tilerActionPosition(action)].group;
}

namespace CheatSheet {

std::string_view title(Group group) {
    return groupTitles[static_cast<std::size_t>(group)];
}

// Goes through title so that both directions share one table. The match is exact, case included.
std::optional<Group> groupFromString(std::string_view text) {
    for (const Group group : allGroups) {
        if (title(group) == text) {
            return group;
        }
    }
    return std::nullopt;
}

const std::map<std::uint16_t, std::string>& keyNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The codes have gaps, such as 10, so a lookup can miss.
    static const std::map<std::uint16_t, std::string> names{
        {0, "A"},      {1, "S"},     {2, "D"},      {3, "F"},          {4, "H"},    {5, "G"},
        {6, "Z"},      {7, "X"},     {8, "C"},      {9, "V"},          {11, "B"},   {12, "Q"},
        {13, "W"},     {14, "E"},    {15, "R"},     {16, "Y"},         {17, "T"},   {31, "O"},
        {32, "U"},     {34, "I"},    {35, "P"},     {37, "L"},         {38, "J"},   {40, "K"},
        {45, "N"},     {46, "M"},    {18, "1"},     {19, "2"},         {20, "3"},   {21, "4"},
        {22, "6"},     {23, "5"},    {25, "9"},     {26, "7"},         {28, "8"},   {29, "0"},
        {24, "="},     {27, "-"},    {30, "]"},     {33, "["},         {44, "/"},   {47, "."},
        {36, "Enter"}, {48, "Tab"},  {49, "Space"}, {51, "Backspace"}, {53, "Esc"}, {123, "←"},
        {124, "→"},    {125, "↓"},   {126, "↑"},    {122, "F1"},       {120, "F2"}, {99, "F3"},
        {118, "F4"},   {96, "F5"},   {97, "F6"},    {98, "F7"},        {100, "F8"}, {101, "F9"},
        {109, "F10"},  {103, "F11"}, {111, "F12"},
    };
    return names;
}

std::string keyName(std::uint16_t keyCode) {
    const auto& names = keyNames();
    const auto it = names.find(keyCode);
    return it != names.end() ? it->second : "Key " + std::to_string(keyCode);
}

std::vector<std::string> parts(const KeyCombo& combo) {
    // As PC keyboards print them; the stored bits keep their names.
    static constexpr std::array<std::pair<Modifiers, std::string_view>, 4> names{{
        {Modifiers::control, "Ctrl"},
        {Modifiers::option, "Alt"},
        {Modifiers::shift, "Shift"},
        {Modifiers::command, "Super"},
    }};
    std::vector<std::string> result;
    // The table's order, not the order of the stored bits, decides how a combo reads.
    for (const auto& [modifier, name] : names) {
        if (combo.modifiers.contains(modifier)) {
            result.emplace_back(name);
        }
    }
    result.push_back(keyName(combo.keyCode));
    return result;
}

std::string label(const KeyCombo& combo) {
    std::string text;
    for (const auto& part : parts(combo)) {
        // The plus goes before each part but the first: control and option with key code 123 give
        // "Ctrl+Alt+←".
        text += (text.empty() ? "" : "+") + part;
    }
    return text;
}

std::vector<GroupRows> groups(const ShortcutMap& map) {
    std::vector<GroupRows> result;
    for (const Group g : allGroups) {
        GroupRows section{g, {}};
        for (const TilerAction action : allTilerActions()) {
            if (group(action) != g) {
                continue;
            }
            const auto combo = map.combo(action);
            // An action whose shortcut is off keeps its row, only without keys.
            section.rows.push_back(Row{action, std::string(brivola::title(action)),
                                       combo ? std::optional(label(*combo)) : std::nullopt});
        }
        // A group without actions gets no section, so a caller never has to draw a bare heading.
        if (!section.rows.empty()) {
            result.push_back(std::move(section));
        }
    }
    return result;
}

} // namespace CheatSheet
} // namespace brivola
