/*
 * Translates both ways between virtual key codes and X keysyms, and between hot-key flags and X
 * modifier masks. The key lookups scan one shared table from its start, while the modifier
 * functions work bit by bit with masks the caller passes in. Nothing here talks to the server or
 * keeps state, so a result is only as current as the masks given. Turning flags into a mask can
 * fail, whereas turning a state into flags drops what it has no flag for.
 */
#include "Platform/X11/X11Keys.h"

#include <utility>
#include <xcb/xproto.h>

namespace brivola::X11Keys {
namespace {

// Function-key keysyms run consecutively from F1, so n counts from 1: fKey(5) is 0xffbe + 4 =
// 0xffc2.
constexpr std::uint32_t fKey(int n) {
    return 0xffbe + static_cast<std::uint32_t>(n - 1);
}

// Virtual key code, keysym. The codes follow the physical US layout; the keysym is what that key gives
// unshifted, so a grab lands on the key the user pressed whatever the label says.
constexpr std::pair<std::uint16_t, std::uint32_t> table[] = {
    {0, 'a'},         {1, 's'},        {2, 'd'},        {3, 'f'},        {4, 'h'},         {5, 'g'},
    {6, 'z'},         {7, 'x'},        {8, 'c'},        {9, 'v'},        {10, 0xa7},       {11, 'b'},
    {12, 'q'},        {13, 'w'},       {14, 'e'},       {15, 'r'},       {16, 'y'},        {17, 't'},
    {18, '1'},        {19, '2'},       {20, '3'},       {21, '4'},       {22, '6'},        {23, '5'},
    {24, '='},        {25, '9'},       {26, '7'},       {27, '-'},       {28, '8'},        {29, '0'},
    {30, ']'},        {31, 'o'},       {32, 'u'},       {33, '['},       {34, 'i'},        {35, 'p'},
    {36, 0xff0d},     {37, 'l'},       {38, 'j'},       {39, '\''},      {40, 'k'},        {41, ';'},
    {42, '\\'},       {43, ','},       {44, '/'},       {45, 'n'},       {46, 'm'},        {47, '.'},
    {48, 0xff09},     {49, ' '},       {50, '`'},       {51, 0xff08},    {53, 0xff1b},     {64, fKey(17)},
    {65, 0xffae},     {67, 0xffaa},    {69, 0xffab},    {71, 0xff0b},    {72, 0x1008ff13}, {73, 0x1008ff11},
    {74, 0x1008ff12}, {75, 0xffaf},    {76, 0xff8d},    {78, 0xffad},    {79, fKey(18)},   {80, fKey(19)},
    {81, 0xffbd},     {82, 0xffb0},    {83, 0xffb1},    {84, 0xffb2},    {85, 0xffb3},     {86, 0xffb4},
    {87, 0xffb5},     {88, 0xffb6},    {89, 0xffb7},    {90, fKey(20)},  {91, 0xffb8},     {92, 0xffb9},
    {96, fKey(5)},    {97, fKey(6)},   {98, fKey(7)},   {99, fKey(3)},   {100, fKey(8)},   {101, fKey(9)},
    {103, fKey(11)},  {105, fKey(13)}, {106, fKey(16)}, {107, fKey(14)}, {109, fKey(10)},  {111, fKey(12)},
    {113, fKey(15)},  {114, 0xff6a},   {115, 0xff50},   {116, 0xff55},   {117, 0xffff},    {118, fKey(4)},
    {119, 0xff57},    {120, fKey(2)},  {121, 0xff56},   {122, fKey(1)},  {123, 0xff51},    {124, 0xff53},
    {125, 0xff54},    {126, 0xff52},
};

} // namespace

// Code 0 is a real key ('a'), so callers must test the optional and not the number. A code the
// table lacks, such as 52, gives an empty result.
std::optional<std::uint32_t> keysymFor(std::uint16_t virtualKeyCode) {
    for (const auto& [code, keysym] : table) {
        if (code == virtualKeyCode) {
            return keysym;
        }
    }
    return std::nullopt;
}

// Matches only the unshifted keysyms of the table: 'a' gives 0, a valid code, while 'A' gives
// nothing.
std::optional<std::uint16_t> virtualKeyCodeFor(std::uint32_t keysym) {
    for (const auto& [code, sym] : table) {
        if (sym == keysym) {
            return code;
        }
    }
    return std::nullopt;
}

// With the default masks, command and shift (0x300) become 0x40 | 0x01 = 0x41. No flags give a
// mask of 0, which is a success and not the empty result.
std::optional<std::uint16_t> maskFor(std::uint32_t flags, const ModifierMasks& masks) {
    std::uint16_t mask = 0;
    if ((flags & controlFlag) != 0) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if ((flags & shiftFlag) != 0) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if ((flags & optionFlag) != 0) {
        // Leaving the modifier out instead would yield the mask of a different, shorter
        // combination.
        if (masks.alt == 0) {
            return std::nullopt;
        }
        mask |= masks.alt;
    }
    if ((flags & commandFlag) != 0) {
        if (masks.super == 0) {
            return std::nullopt;
        }
        mask |= masks.super;
    }
    return mask;
}

// Lock bits fall away here: with the default masks, state 0x51 (super, Num Lock, shift) gives
// 0x300, the same as without Num Lock.
std::uint32_t flagsFor(std::uint16_t state, const ModifierMasks& masks) {
    std::uint32_t flags = 0;
    if ((state & XCB_MOD_MASK_CONTROL) != 0) {
        flags |= controlFlag;
    }
    if ((state & XCB_MOD_MASK_SHIFT) != 0) {
        flags |= shiftFlag;
    }
    if (masks.alt != 0 && (state & masks.alt) != 0) {
        flags |= optionFlag;
    }
    if (masks.super != 0 && (state & masks.super) != 0) {
        flags |= commandFlag;
    }
    return flags;
}

} // namespace brivola::X11Keys
