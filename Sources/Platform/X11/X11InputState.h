#pragma once

#include "Platform/InputState.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Keys.h"

#include <functional>

namespace brivola {

// The pointer, its buttons and the held modifiers, each from one pointer query.
class X11InputState final : public InputState {
public:
    X11InputState(X11Desktop& desktop, std::function<double()> flipHeight,
                  std::function<X11Keys::ModifierMasks()> masks)
        : desktop_(desktop), flipHeight_(std::move(flipHeight)), masks_(std::move(masks)) {}

    PlatformPoint pointerLocation() const override;
    std::uint32_t pressedMouseButtons() const override;
    std::uint32_t heldModifiers() const override;

private:
    X11Desktop& desktop_;
    std::function<double()> flipHeight_;
    std::function<X11Keys::ModifierMasks()> masks_;
};

} // namespace brivola
