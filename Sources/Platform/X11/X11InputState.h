#pragma once

#include "Platform/HandlerList.h"
#include "Platform/InputState.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Keys.h"
#include "Platform/X11/X11Screens.h"

#include <functional>
#include <memory>
#include <optional>

namespace brivola {

// The pointer (in points, like the screens), its buttons and the held modifiers, each from one pointer
// query. Presses come from XInput's raw events, which the server sends to every client that asks, whoever
// holds the pointer; a server without XInput 2.1 cannot tell of presses. A raw event has no position: a
// press is placed where the pointer is as its event is read.
class X11InputState final : public InputState {
public:
    X11InputState(X11Desktop& desktop, const X11Screens& screens, X11CallbackQueue& callbacks,
                  std::function<X11Keys::ModifierMasks()> masks);
    ~X11InputState() override;
    X11InputState(const X11InputState&) = delete;
    X11InputState& operator=(const X11InputState&) = delete;

    PlatformPoint pointerLocation() const override;
    std::uint32_t pressedMouseButtons() const override;
    void askPressedMouseButtons() const override;
    std::uint32_t heldModifiers() const override;
    Registration observePresses(std::function<void(const ButtonPress& press)> handler) override;

private:
    void handle(const xcb_generic_event_t& event);
    void selectPresses(bool wanted);

    X11Desktop& desktop_;
    const X11Screens& screens_;
    X11CallbackQueue& callbacks_;
    std::function<X11Keys::ModifierMasks()> masks_;
    HandlerList<const ButtonPress&> pressHandlers_;
    // Cleared when this goes, so that a registration that outlives it does nothing.
    std::shared_ptr<X11InputState*> self_ = std::make_shared<X11InputState*>(this);
    std::uint8_t xinputOpcode_ = 0;
    int listener_ = 0;
    bool selected_ = false;
    // The pointer query sent ahead, answered by the next reading of the buttons.
    mutable std::optional<xcb_query_pointer_cookie_t> asked_;
};

} // namespace brivola
