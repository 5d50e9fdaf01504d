#include "Platform/X11/X11Compositing.h"

#include <string>
#include <xcb/xfixes.h>

namespace brivola {

namespace {

// The number of the connection's screen among the server's, which names the selection.
int screenNumber(X11Connection& c) {
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c.xcb())); it.rem > 0; xcb_screen_next(&it)) {
        if (it.data->root == c.root()) {
            return number;
        }
        ++number;
    }
    return 0;
}

} // namespace

X11Compositing::X11Compositing(X11Connection& connection, X11CallbackQueue& callbacks)
    : connection_(connection), callbacks_(callbacks) {
    auto& c = connection_;
    selection_ = c.intern("_NET_WM_CM_S" + std::to_string(screenNumber(c)));
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c.xcb(), &xcb_xfixes_id);
    if (xfixes != nullptr && xfixes->present && selection_ != XCB_ATOM_NONE) {
        // The extension answers nothing to a client that has not said which version it speaks.
        auto version =
            c.reply(xcb_xfixes_query_version_reply,
                    xcb_xfixes_query_version(c.xcb(), XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION));
        if (version != nullptr) {
            eventBase_ = xfixes->first_event;
            listener_ = c.addListener([this](const xcb_generic_event_t& event) { handle(event); });
            xcb_xfixes_select_selection_input(c.xcb(), c.root(), selection_,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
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
    const bool active =
        notice.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notice.owner != XCB_WINDOW_NONE;
    if (active == active_) {
        return;
    }
    active_ = active;
    if (!handlers_.empty()) {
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
