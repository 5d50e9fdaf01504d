#pragma once

#include <cstdint>
#include <optional>

namespace brivola {

// The virtual key codes the shortcuts are stored in, mapped to X keysyms, and the modifier flags of hot-key
// registration mapped to X modifier masks.
namespace X11Keys {

std::optional<std::uint32_t> keysymFor(std::uint16_t virtualKeyCode);
std::optional<std::uint16_t> virtualKeyCodeFor(std::uint32_t keysym);

// Hot-key modifier flags as registration takes them.
inline constexpr std::uint32_t commandFlag = 0x100;
inline constexpr std::uint32_t shiftFlag = 0x200;
inline constexpr std::uint32_t optionFlag = 0x800;
inline constexpr std::uint32_t controlFlag = 0x1000;

// Where the server's modifier mapping put the keys that are not fixed by the protocol.
struct ModifierMasks {
    std::uint16_t alt = 0x08;     // Mod1 on almost every keymap
    std::uint16_t super = 0x40;   // Mod4
    std::uint16_t numLock = 0x10; // Mod2
    bool operator==(const ModifierMasks&) const = default;
};

// Empty when a flag needs a modifier the keymap does not have.
std::optional<std::uint16_t> maskFor(std::uint32_t flags, const ModifierMasks& masks);
std::uint32_t flagsFor(std::uint16_t state, const ModifierMasks& masks);

} // namespace X11Keys
} // namespace brivola
