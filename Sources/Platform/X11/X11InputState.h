#pragma once

#include "Platform/InputState.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Keys.h"
#include "Platform/X11/X11Screens.h"

#include <functional>

namespace brivola {

// The pointer (in points, like the screens), its buttons and the held modifiers, each from one pointer
// query.
class X11InputState final : public InputState {
public:
    X11InputState(X11Desktop& desktop, const X11Screens& screens,
                  std::function<X11Keys::ModifierMasks()> masks)
        : desktop_(desktop), screens_(screens), masks_(std::move(masks)) {}

    PlatformPoint pointerLocation() const override;
    std::uint32_t pressedMouseButtons() const override;
    std::uint32_t heldModifiers() const override;

private:
    X11Desktop& desktop_;
    const X11Screens& screens_;
    std::function<X11Keys::ModifierMasks()> masks_;
};

} // namespace brivola
