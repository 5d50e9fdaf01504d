#include "Platform/X11/X11InputState.h"

#include <utility>
#include <xcb/xinput.h>

namespace brivola {
namespace {

// X's buttons 4 to 7 are the wheel's turns.
bool isWheel(std::uint32_t button) {
    return button >= 4 && button <= 7;
}

XcbPtr<xcb_query_pointer_reply_t> query(X11Desktop& desktop) {
    auto& c = desktop.connection();
    return c.reply(xcb_query_pointer_reply, xcb_query_pointer(c.xcb(), c.root()));
}

} // namespace

X11InputState::X11InputState(X11Desktop& desktop, const X11Screens& screens, X11CallbackQueue& callbacks,
                             std::function<X11Keys::ModifierMasks()> masks)
    : desktop_(desktop), screens_(screens), callbacks_(callbacks), masks_(std::move(masks)) {
    auto& c = desktop_.connection();
    // Before 2.1 the server kept raw events from a client while another one held the pointer, as a
    // window manager does for the click that focuses a window.
    const auto version = c.xinputVersion();
    if (!version || (version->major == 2 && version->minor < 1)) {
        return;
    }
    xinputOpcode_ = xcb_get_extension_data(c.xcb(), &xcb_input_id)->major_opcode;
    listener_ = c.addListener([this](const xcb_generic_event_t& event) { handle(event); });
}

X11InputState::~X11InputState() {
    *self_ = nullptr;
    if (asked_) {
        xcb_discard_reply(desktop_.connection().xcb(), asked_->sequence);
    }
    if (listener_ != 0) {
        desktop_.connection().removeListener(listener_);
    }
}

Registration X11InputState::observePresses(std::function<void(const ButtonPress&)> handler) {
    if (listener_ == 0) {
        return {};
    }
    auto inner = std::make_shared<Registration>(pressHandlers_.add(std::move(handler)));
    selectPresses(true);
    std::weak_ptr<X11InputState*> weak = self_;
    return Registration([weak, inner] {
        inner->cancel();
        if (auto self = weak.lock(); self && *self && (*self)->pressHandlers_.empty()) {
            // Nobody listens: no wakeup for every click on the desktop.
            (*self)->selectPresses(false);
        }
    });
}

void X11InputState::selectPresses(bool wanted) {
    if (wanted == selected_) {
        return;
    }
    selected_ = wanted;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                wanted ? static_cast<std::uint32_t>(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u};
    auto& c = desktop_.connection();
    xcb_input_xi_select_events(c.xcb(), c.root(), 1, &selection.head);
    xcb_flush(c.xcb());
}

void X11InputState::handle(const xcb_generic_event_t& event) {
    if (eventType(event) != XCB_GE_GENERIC) {
        return;
    }
    const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    if (raw.extension != xinputOpcode_ || raw.event_type != XCB_INPUT_RAW_BUTTON_PRESS ||
        isWheel(raw.detail) || pressHandlers_.empty()) {
        return;
    }
    // The server's time, which Qt hands on as the time of its own mouse events. Two presses may share a
    // millisecond: where the press was tells them apart, read now rather than when the handlers run.
    const ButtonPress press{std::uint64_t{raw.time}, pointerLocation()};
    auto handlers = pressHandlers_;
    callbacks_.post([handlers, press] { handlers.call(press); });
}

PlatformPoint X11InputState::pointerLocation() const {
    auto pointer = query(desktop_);
    if (pointer == nullptr) {
        return {};
    }
    const PlatformPoint point = screens_.scale().toPoints(pointer->root_x, pointer->root_y);
    return {point.x, screens_.flipHeight() - point.y};
}

void X11InputState::askPressedMouseButtons() const {
    auto& c = desktop_.connection();
    if (asked_) {
        xcb_discard_reply(c.xcb(), asked_->sequence);
    }
    asked_ = xcb_query_pointer(c.xcb(), c.root());
    xcb_flush(c.xcb());
}

std::uint32_t X11InputState::pressedMouseButtons() const {
    auto& c = desktop_.connection();
    auto pointer =
        asked_ ? c.reply(xcb_query_pointer_reply, *std::exchange(asked_, std::nullopt)) : query(desktop_);
    if (pointer == nullptr) {
        return 0;
    }
    // Bit 0 the primary button, bit 1 the secondary (X's third), bit 2 the middle one.
    std::uint32_t buttons = 0;
    if ((pointer->mask & XCB_BUTTON_MASK_1) != 0) {
        buttons |= 1u;
    }
    if ((pointer->mask & XCB_BUTTON_MASK_3) != 0) {
        buttons |= 2u;
    }
    if ((pointer->mask & XCB_BUTTON_MASK_2) != 0) {
        buttons |= 4u;
    }
    return buttons;
}

std::uint32_t X11InputState::heldModifiers() const {
    auto pointer = query(desktop_);
    if (pointer == nullptr) {
        return 0;
    }
    return X11Keys::flagsFor(pointer->mask, masks_());
}

} // namespace brivola
