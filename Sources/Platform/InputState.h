#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/Registration.h"

#include <cstdint>
#include <functional>

namespace brivola {

// Modifier flags, shared by held-key state and hot-key registration.
namespace modifierFlag {
inline constexpr std::uint32_t command = 0x100;
inline constexpr std::uint32_t shift = 0x200;
inline constexpr std::uint32_t option = 0x800;
inline constexpr std::uint32_t control = 0x1000;
} // namespace modifierFlag

// A press of a mouse button: its time in milliseconds on the clock the toolkit's own input events carry,
// and where the pointer was as the desktop told of it, in bottom-left desktop coordinates.
struct ButtonPress {
    std::uint64_t time = 0;
    PlatformPoint location;
    bool operator==(const ButtonPress&) const = default;
};

// The pointer and keyboard as they are at the moment of the call.
class InputState {
public:
    virtual ~InputState() = default;

    // Bottom-left desktop coordinates, like screen frames.
    virtual PlatformPoint pointerLocation() const = 0;
    // One bit a button (bit 0 the primary button); zero when none is held.
    virtual std::uint32_t pressedMouseButtons() const = 0;
    // Starts the reading that the next `pressedMouseButtons` answers, for a caller with other work to do
    // while a desktop that must be asked answers.
    virtual void askPressedMouseButtons() const {}
    // `modifierFlag` bits of the modifier keys held now.
    virtual std::uint32_t heldModifiers() const = 0;
    // Calls `handler` soon after every press of a mouse button anywhere on the desktop, however short,
    // also one that another program's window takes (turning the wheel is no press). An empty registration
    // when the desktop cannot tell: then only the buttons held at a moment can be read.
    virtual Registration observePresses(std::function<void(const ButtonPress& press)> handler) = 0;
};

} // namespace brivola
