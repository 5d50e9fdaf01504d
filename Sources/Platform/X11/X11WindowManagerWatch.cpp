#include "Platform/X11/X11WindowManagerWatch.h"

#include <xcb/xfixes.h>

namespace brivola {
namespace {

std::optional<xcb_window_t> windowProperty(X11Connection& c, xcb_window_t window, xcb_atom_t property) {
    auto reply = c.reply(xcb_get_property_reply,
                         xcb_get_property(c.xcb(), 0, window, property, XCB_ATOM_WINDOW, 0, 1));
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

X11WindowManagerWatch::X11WindowManagerWatch(X11Connection& connection, X11CallbackQueue& callbacks)
    : connection_(connection), callbacks_(callbacks) {
    auto& c = connection_;
    selection_ = c.intern("WM_S" + std::to_string(c.screenNumber()));
    xfixesEventBase_ = c.watchSelectionOwner(selection_);
    listener_ = c.addListener([this](const xcb_generic_event_t& event) { handle(event); });
    // Read after the selection is watched, so that no change falls between the two.
    identity_ = read();
}

X11WindowManagerWatch::~X11WindowManagerWatch() {
    connection_.removeListener(listener_);
}

X11WindowManagerWatch::Identity X11WindowManagerWatch::read() const {
    auto& c = connection_;
    Identity identity;
    if (selection_ != XCB_ATOM_NONE) {
        auto owner = c.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(c.xcb(), selection_));
        identity.owner = owner != nullptr ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    }
    const auto check = windowProperty(c, c.root(), c.ewmh()._NET_SUPPORTING_WM_CHECK);
    // A manager that quit leaves the root's property behind, naming a window that is gone.
    if (check && *check != XCB_WINDOW_NONE &&
        windowProperty(c, *check, c.ewmh()._NET_SUPPORTING_WM_CHECK) == check) {
        identity.check = *check;
        // Its end is the manager's end, for one that owns no selection. The desktop watches this window on
        // the same connection, which holds one event mask a window: the mask is the desktop's too.
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c.xcb(), identity.check, XCB_CW_EVENT_MASK, &events);
    }
    return identity;
}

std::optional<std::string> X11WindowManagerWatch::name() const {
    auto& c = connection_;
    if (identity_.check == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    auto reply =
        c.reply(xcb_get_property_reply, xcb_get_property(c.xcb(), 0, identity_.check, c.ewmh()._NET_WM_NAME,
                                                         c.ewmh().UTF8_STRING, 0, 256));
    if (reply == nullptr || reply->format != 8 || xcb_get_property_value_length(reply.get()) <= 0) {
        return std::nullopt;
    }
    std::string text(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    // Some managers count the terminating zero in.
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text.empty() ? std::nullopt : std::optional(text);
}

void X11WindowManagerWatch::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = eventType(event);
    if (xfixesEventBase_ != 0 && type == xfixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY) {
        if (reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event).selection == selection_) {
            lookAgain();
        }
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window == connection_.root() &&
            property.atom == connection_.ewmh()._NET_SUPPORTING_WM_CHECK) {
            lookAgain();
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == identity_.check &&
            identity_.check != XCB_WINDOW_NONE) {
            lookAgain();
        }
    }
}

void X11WindowManagerWatch::lookAgain() {
    const Identity now = read();
    if (now == identity_) {
        return;
    }
    identity_ = now;
    if (!handlers_.empty()) {
        auto handlers = handlers_;
        callbacks_.post([handlers] { handlers.call(); });
    }
}

} // namespace brivola
