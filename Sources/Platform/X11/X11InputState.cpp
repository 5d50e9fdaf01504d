#include "Platform/X11/X11InputState.h"

namespace brivola {
namespace {

XcbPtr<xcb_query_pointer_reply_t> query(X11Desktop& desktop) {
    auto& c = desktop.connection();
    return c.reply(xcb_query_pointer_reply, xcb_query_pointer(c.xcb(), c.root()));
}

} // namespace

PlatformPoint X11InputState::pointerLocation() const {
    auto pointer = query(desktop_);
    if (pointer == nullptr) {
        return {};
    }
    const PlatformPoint point = screens_.scale().toPoints(pointer->root_x, pointer->root_y);
    return {point.x, screens_.flipHeight() - point.y};
}

std::uint32_t X11InputState::pressedMouseButtons() const {
    auto pointer = query(desktop_);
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
