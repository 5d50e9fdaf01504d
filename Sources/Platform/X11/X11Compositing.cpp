/*
 * Tells whether a compositing manager runs by watching who owns the selection _NET_WM_CM_S
 * followed by the screen number, such as _NET_WM_CM_S0. Where owner changes can be watched, events
 * keep active_ current and isActive answers from it; otherwise each call asks the server.
 * Observers are told through the callback queue, not from inside the event handler.
 */
#include "Platform/X11/X11Compositing.h"

#include <string>
#include <xcb/xfixes.h>

namespace brivola {

X11Compositing::X11Compositing(X11Connection& connection, X11CallbackQueue& callbacks)
    : connection_(connection), callbacks_(callbacks) {
    auto& c = connection_;
    selection_ = c.intern("_NET_WM_CM_S" + std::to_string(c.screenNumber()));
    eventBase_ = c.watchSelectionOwner(selection_);
    if (eventBase_ != 0) {
        listener_ = c.addListener([this](const xcb_generic_event_t& event) { handle(event); });
    }
    // Read after the selection is watched, so that no change falls between the two.
    active_ = readOwner();
}

X11Compositing::~X11Compositing() {
    if (listener_ != 0) {
        connection_.removeListener(listener_);
    }
}

bool X11Compositing::isActive() const {
    return listener_ != 0 ? active_ : readOwner();
}

Registration X11Compositing::observeChanges(std::function<void()> handler) {
    return handlers_.add(std::move(handler));
}

void X11Compositing::handle(const xcb_generic_event_t& event) {
    if (eventType(event) != eventBase_ + XCB_XFIXES_SELECTION_NOTIFY) {
        return;
    }
    const auto& notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notice.selection != selection_) {
        return;
    }
    // The other subtypes report that the owner's window or client went away, which counts as
    // inactive.
    const bool active =
        notice.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notice.owner != XCB_WINDOW_NONE;
    // One manager replacing another directly leaves the state unchanged, so observers hear
    // nothing.
    if (active == active_) {
        return;
    }
    active_ = active;
    if (!handlers_.empty()) {
        // The posted work holds its own copy and does not use this object when it runs later.
        auto handlers = handlers_;
        callbacks_.post([handlers] { handlers.call(); });
    }
}

bool X11Compositing::readOwner() const {
    if (selection_ == XCB_ATOM_NONE) {
        return false;
    }
    auto& c = connection_;
    auto owner = c.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(c.xcb(), selection_));
    return owner != nullptr && owner->owner != XCB_WINDOW_NONE;
}

} // namespace brivola
