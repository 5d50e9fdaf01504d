#include "Platform/X11/X11WindowStacking.h"

#include <limits>

namespace brivola {

bool X11WindowStacking::orderAbove(std::uint64_t ownWindow, std::int64_t windowNumber) {
    constexpr std::int64_t largest = std::numeric_limits<xcb_window_t>::max();
    if (ownWindow == 0 || ownWindow > static_cast<std::uint64_t>(largest) || windowNumber <= 0 ||
        windowNumber > largest) {
        return false;
    }
    auto& c = desktop_.connection();
    const auto own = static_cast<xcb_window_t>(ownWindow);
    // Window-list numbers are children of the root: the manager's frame, or the client itself.
    const auto sibling = static_cast<xcb_window_t>(windowNumber);
    bool unmanaged = unmanaged_.contains(own);
    if (!unmanaged) {
        // Also tells whether the window is still there: a message to the manager would not.
        auto attributes = c.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(c.xcb(), own));
        if (attributes == nullptr) {
            return false;
        }
        unmanaged = attributes->override_redirect != 0;
        if (unmanaged) {
            unmanaged_.insert(own);
        }
    }
    if (unmanaged || !desktop_.hasWindowManager()) {
        const std::uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
        const bool stacked = !c.check(xcb_configure_window_checked(
            c.xcb(), own, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
        if (!stacked) {
            // A window id of ours that failed may be gone and its id given out again.
            unmanaged_.erase(own);
        }
        return stacked;
    }
    // A managed window sits in the manager's frame, which only the manager may restack; it knows the
    // other window by its client.
    xcb_window_t client = sibling;
    for (const X11Window& window : desktop_.windows()) {
        if (window.frame == sibling) {
            client = window.client.window;
            break;
        }
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = own;
    message.type = c.ewmh()._NET_RESTACK_WINDOW;
    message.data.data32[0] = 2; // from a pager-like tool: the manager does not second-guess it
    message.data.data32[1] = client;
    message.data.data32[2] = XCB_STACK_MODE_ABOVE;
    xcb_send_event(c.xcb(), 0, c.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c.xcb());
    return !c.isBroken();
}

} // namespace brivola
