// Frames, stacking and focus of other clients' windows.
#include "Platform/X11/X11Desktop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace brivola {
namespace {

constexpr std::uint32_t toRoot = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
constexpr std::uint32_t sourcePager = 2;

xcb_client_message_event_t rootMessage(xcb_window_t window, xcb_atom_t type,
                                       std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    return message;
}

// A message for the window manager, with the server's answer.
std::optional<X11Failure> sendToRoot(X11Connection& c, xcb_window_t window, xcb_atom_t type,
                                     std::array<std::uint32_t, 5> data) {
    const xcb_client_message_event_t message = rootMessage(window, type, data);
    return c.check(
        xcb_send_event_checked(c.xcb(), 0, c.root(), toRoot, reinterpret_cast<const char*>(&message)));
}

// The same, unchecked: what comes of it is an event.
void postToRoot(X11Connection& c, xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    const xcb_client_message_event_t message = rootMessage(window, type, data);
    xcb_send_event(c.xcb(), 0, c.root(), toRoot, reinterpret_cast<const char*>(&message));
}

} // namespace

std::optional<X11Rect> X11Desktop::outerFrame(xcb_window_t client, X11Failure* failure) {
    auto& c = *connection_;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const X11Window* known = window(client);
        xcb_window_t frame = known != nullptr ? known->frame : X11Clients::topLevels(c, {client}).front();
        if (frame == XCB_WINDOW_NONE) {
            if (failure != nullptr) {
                *failure = X11Failure{XCB_WINDOW};
            }
            return std::nullopt;
        }
        X11Failure failed;
        if (auto rect = topLevelFrame(frame, &failed)) {
            if (frame == client) {
                return rect;
            }
            if (const std::optional<Decoration> decor = decoration(client, frame, &failed)) {
                return X11Rect{rect->x + decor->insetLeft, rect->y + decor->insetTop,
                               std::max(1, rect->width - decor->insetLeft - decor->insetRight),
                               std::max(1, rect->height - decor->insetTop - decor->insetBottom)};
            }
        }
        if (failure != nullptr) {
            *failure = failed;
        }
        // The frame may have gone with the manager that drew it; the client may live on at the root.
        stale_ = true;
        if (frame == client) {
            break;
        }
    }
    return std::nullopt;
}

std::optional<X11Desktop::Decoration> X11Desktop::decoration(xcb_window_t client, xcb_window_t frame,
                                                             X11Failure* failure) {
    if (const Record* known = record(client);
        known != nullptr && known->decoration && known->decoration->frame == frame) {
        return known->decoration;
    }
    auto& c = *connection_;
    // One batch: the frame and the client as the server holds them at one moment.
    const auto frameCookie = xcb_get_geometry(c.xcb(), frame);
    const auto clientCookie = xcb_get_geometry(c.xcb(), client);
    const auto inFrameCookie = xcb_translate_coordinates(c.xcb(), client, frame, 0, 0);
    const auto extentsCookie = xcb_ewmh_get_frame_extents(&c.ewmh(), client);
    auto outer = c.reply(xcb_get_geometry_reply, frameCookie, failure);
    auto inner = c.reply(xcb_get_geometry_reply, clientCookie, failure);
    auto inFrame = c.reply(xcb_translate_coordinates_reply, inFrameCookie, failure);
    xcb_ewmh_get_extents_reply_t extents{};
    const bool hasExtents =
        xcb_ewmh_get_frame_extents_reply(&c.ewmh(), extentsCookie, &extents, nullptr) != 0;
    if (outer == nullptr || inner == nullptr || inFrame == nullptr) {
        return std::nullopt;
    }
    Decoration decor;
    decor.frame = frame;
    decor.border = inner->border_width;
    if (frame == client) {
        records_[client].decoration = decor;
        return decor;
    }
    if (outer->width < inner->width || outer->height < inner->height) {
        // No frame is smaller than its client: the id we hold is a departed manager's, reused since.
        stale_ = true;
        if (failure != nullptr) {
            *failure = X11Failure{XCB_WINDOW};
        }
        return std::nullopt;
    }
    // Where the client's outer corner lies inside the frame, and the frame's size beyond the client.
    const std::int32_t x = inFrame->dst_x - decor.border;
    const std::int32_t y = inFrame->dst_y - decor.border;
    const std::int32_t frameWidth = outer->width + 2 * outer->border_width;
    const std::int32_t frameHeight = outer->height + 2 * outer->border_width;
    const std::int32_t right = frameWidth - x - (inner->width + 2 * decor.border);
    const std::int32_t bottom = frameHeight - y - (inner->height + 2 * decor.border);
    if (hasExtents) {
        decor.left = static_cast<std::int32_t>(extents.left),
        decor.right = static_cast<std::int32_t>(extents.right);
        decor.top = static_cast<std::int32_t>(extents.top),
        decor.bottom = static_cast<std::int32_t>(extents.bottom);
        // What the frame window holds beyond the decorations the manager names is not seen.
        decor.insetLeft = std::max(0, x - decor.left), decor.insetTop = std::max(0, y - decor.top);
        decor.insetRight = std::max(0, right - decor.right),
        decor.insetBottom = std::max(0, bottom - decor.bottom);
    } else {
        decor.left = x, decor.top = y, decor.right = right, decor.bottom = bottom;
    }
    records_[client].decoration = decor;
    return decor;
}

bool X11Desktop::takesMoveResize() {
    if (!hasWindowManager()) {
        return false;
    }
    if (moveResizeSupport_ && moveResizeSupport_->first == wmCheck_) {
        return moveResizeSupport_->second;
    }
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    xcb_ewmh_get_atoms_reply_t supported{};
    bool takes = false;
    if (xcb_ewmh_get_supported_reply(&ewmh, xcb_ewmh_get_supported(&ewmh, 0), &supported, nullptr) != 0) {
        takes = std::find(supported.atoms, supported.atoms + supported.atoms_len,
                          ewmh._NET_MOVERESIZE_WINDOW) != supported.atoms + supported.atoms_len;
        xcb_ewmh_get_atoms_reply_wipe(&supported);
    }
    moveResizeSupport_ = std::pair{wmCheck_, takes};
    return takes;
}

// The window manager answers a request of ours when it likes; until its answer is in, ask the server.
void X11Desktop::forgetFrame(xcb_window_t client) {
    if (const X11Window* known = window(client)) {
        frames_.forget(known->frame);
    }
}

std::optional<X11Rect> X11Desktop::topLevelFrame(xcb_window_t topLevel, X11Failure* failure) {
    auto& c = *connection_;
    if (auto known = frames_.find(topLevel)) {
        return known;
    }
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(c.xcb(), topLevel);
    auto geometry = c.reply(xcb_get_geometry_reply, cookie, failure);
    if (geometry == nullptr) {
        return std::nullopt;
    }
    X11Rect rect{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                 geometry->height + 2 * geometry->border_width};
    // Only the frames of known clients: the server reports their changes (the root's children).
    if (frameToClient_.count(topLevel) != 0) {
        frames_.store(topLevel, rect, cookie.sequence);
    }
    return rect;
}

void X11Desktop::askForExtents() {
    if ((answersRequests_ && answersRequests_->first == wmCheck_) ||
        (extentsAsked_ && extentsAsked_->first == wmCheck_)) {
        return;
    }
    auto& c = *connection_;
    postToRoot(c, probe_, c.ewmh()._NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0});
    xcb_flush(c.xcb());
    extentsAsked_ = std::pair{wmCheck_, std::chrono::steady_clock::now()};
}

void X11Desktop::extentsAnswered() {
    if (extentsAsked_ &&
        (!answersRequests_ || answersRequests_->first != extentsAsked_->first || !answersRequests_->second)) {
        answersRequests_ = std::pair{extentsAsked_->first, true};
    }
}

bool X11Desktop::wmRoundTrip() {
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    const bool known = answersRequests_ && answersRequests_->first == wmCheck_;
    // Some managers never answer (KWin, fvwm): waiting for them would stop every call for the whole limit.
    if (known && !answersRequests_->second) {
        return c.sync();
    }
    constexpr auto limit = std::chrono::milliseconds(250);
    auto wait = limit;
    int needed = 1;
    if (!known && extentsAsked_ && extentsAsked_->first == wmCheck_) {
        // Still no answer to the request sent when the manager was found: it has had its time, or what is
        // left of it, and ours is answered after that one.
        const auto waited = std::chrono::steady_clock::now() - extentsAsked_->second;
        if (waited >= limit) {
            answersRequests_ = std::pair{wmCheck_, false};
            return c.sync();
        }
        wait = std::chrono::ceil<std::chrono::milliseconds>(limit - waited);
        needed = 2;
    }
    // A manager handles its clients' messages in order: once it answers a frame-extents request for our
    // probe window, it has acted on everything we sent before.
    const std::size_t mark = c.queueMark();
    if (sendToRoot(c, probe_, ewmh._NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0})) {
        return false;
    }
    const xcb_window_t probe = probe_;
    const xcb_atom_t extents = ewmh._NET_FRAME_EXTENTS;
    int answers = 0;
    const bool answered = c.waitForEvent(
        [probe, extents, needed, &answers](const xcb_generic_event_t& event) {
            if (eventType(event) != XCB_PROPERTY_NOTIFY) {
                return false;
            }
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return property.window == probe && property.atom == extents && ++answers >= needed;
        },
        wait, mark);
    // Asked once per manager: one that answered once is waited for again, one that did not never is.
    if (!answersRequests_ || answersRequests_->first != wmCheck_) {
        answersRequests_ = std::pair{wmCheck_, answered};
    }
    return answered;
}

std::optional<X11Failure> X11Desktop::moveResize(xcb_window_t client,
                                                 std::optional<std::pair<std::int32_t, std::int32_t>> at,
                                                 std::optional<std::pair<std::int32_t, std::int32_t>> size) {
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    X11Failure failure;
    const bool managed = hasWindowManager();
    const X11Window* known = window(client);
    if (known != nullptr && managed &&
        (known->client.hasState(ewmh._NET_WM_STATE_MAXIMIZED_VERT) ||
         known->client.hasState(ewmh._NET_WM_STATE_MAXIMIZED_HORZ))) {
        // A maximised window ignores sizes. The manager takes its messages in order: this one first.
        sendToRoot(c, client, ewmh._NET_WM_STATE,
                   {XCB_EWMH_WM_STATE_REMOVE, ewmh._NET_WM_STATE_MAXIMIZED_VERT,
                    ewmh._NET_WM_STATE_MAXIMIZED_HORZ, sourcePager, 0});
        // Its decorations change as it is restored: read them once the manager has restored it, else the
        // size written is off by the difference.
        if (Record* restored = record(client)) {
            restored->decoration.reset();
        }
        wmRoundTrip();
    }
    const std::optional<X11Rect> visible = outerFrame(client, &failure);
    if (!visible) {
        return failure;
    }
    known = window(client);
    const xcb_window_t frame = known != nullptr ? known->frame : client;
    Decoration decor;
    if (auto read = decoration(client, frame == XCB_WINDOW_NONE ? client : frame, &failure)) {
        decor = *read;
    } else {
        return failure;
    }
    const X11Rect target{at ? at->first : visible->x, at ? at->second : visible->y,
                         size ? size->first : visible->width, size ? size->second : visible->height};
    const auto width =
        static_cast<std::uint32_t>(std::max(1, target.width - decor.left - decor.right - 2 * decor.border));
    const auto height =
        static_cast<std::uint32_t>(std::max(1, target.height - decor.top - decor.bottom - 2 * decor.border));
    forgetFrame(client);
    if (takesMoveResize()) {
        // One gravity always: after a move with another gravity some managers ignore later plain requests.
        std::uint32_t flags = XCB_GRAVITY_NORTH_WEST | (sourcePager << 12);
        if (at) {
            flags |= XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y;
        }
        if (size) {
            flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
        }
        postToRoot(c, client, ewmh._NET_MOVERESIZE_WINDOW,
                   {flags, static_cast<std::uint32_t>(target.x), static_cast<std::uint32_t>(target.y), width,
                    height});
    } else {
        // A plain request: the server applies it, or a manager without the message takes it with the
        // frame's top-left corner at the asked place (ICCCM's north-west gravity).
        std::uint16_t mask = 0;
        std::vector<std::uint32_t> values;
        if (at) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values.push_back(static_cast<std::uint32_t>(target.x));
            values.push_back(static_cast<std::uint32_t>(target.y));
        }
        if (size) {
            mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values.push_back(width);
            values.push_back(height);
        }
        xcb_configure_window(c.xcb(), client, mask, values.data());
    }
    xcb_flush(c.xcb());
    return std::nullopt;
}

std::optional<X11Failure> X11Desktop::raise(xcb_window_t client) {
    X11Failure failure;
    if (!outerFrame(client, &failure)) {
        return failure;
    }
    // While the user works in a window of this program (its settings, say), another program's window
    // raised by a layout goes in front of the rest but stays behind it.
    std::optional<xcb_window_t> own;
    if (const std::optional<xcb_window_t> active = activeWindow(); active && *active != client) {
        const X11Window* front = window(*active);
        const X11Window* raised = window(client);
        if (front != nullptr && front->client.pid == ownPid_ &&
            (raised == nullptr || raised->client.pid != ownPid_)) {
            own = *active;
        }
    }
    if (auto failed = restackOnTop(client)) {
        return failed;
    }
    if (own) {
        restackOnTop(*own);
    }
    return std::nullopt;
}

std::optional<X11Failure> X11Desktop::restackOnTop(xcb_window_t client) {
    auto& c = *connection_;
    if (hasWindowManager()) {
        if (auto failed = sendToRoot(c, client, c.ewmh()._NET_RESTACK_WINDOW,
                                     {sourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0})) {
            return failed;
        }
        wmRoundTrip();
        return std::nullopt;
    }
    std::uint32_t above = XCB_STACK_MODE_ABOVE;
    return c.check(xcb_configure_window_checked(c.xcb(), client, XCB_CONFIG_WINDOW_STACK_MODE, &above));
}

std::optional<X11Failure> X11Desktop::activate(xcb_window_t client) {
    auto& c = *connection_;
    X11Failure failure;
    if (!outerFrame(client, &failure)) {
        return failure;
    }
    if (hasWindowManager()) {
        const bool already = activeWindow() == client;
        if (auto failed = sendToRoot(c, client, c.ewmh()._NET_ACTIVE_WINDOW,
                                     {sourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0})) {
            return failed;
        }
        // The manager names the new active window once the server told it the focus moved. It takes our
        // messages and its events in order: by its answer to a first request it has set the focus, and by
        // its answer to a second it has read the focus change, so a read right after sees the new window.
        if (wmRoundTrip() && !already) {
            wmRoundTrip();
        }
        structureChanged_ = true;
        forgetActive();
        return std::nullopt;
    }
    std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c.xcb(), client, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    structureChanged_ = true;
    forgetActive();
    return c.check(
        xcb_set_input_focus_checked(c.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, client, XCB_CURRENT_TIME));
}

std::optional<X11Failure> X11Desktop::setMinimized(xcb_window_t client, bool minimized) {
    auto& c = *connection_;
    X11Failure failure;
    if (!outerFrame(client, &failure)) {
        return failure;
    }
    if (!minimized) {
        if (hasWindowManager()) {
            // A manager asked to map or activate a window of another desktop leaves it minimised there and
            // marks it as wanting attention; dropping the hidden state restores it where it is.
            const X11Window* known = window(client);
            if (known != nullptr && !onCurrentDesktop(known->client)) {
                auto failed =
                    sendToRoot(c, client, c.ewmh()._NET_WM_STATE,
                               {XCB_EWMH_WM_STATE_REMOVE, c.ewmh()._NET_WM_STATE_HIDDEN, 0, sourcePager, 0});
                structureChanged_ = true;
                return failed;
            }
            // Mapping an iconic window asks its manager to restore it; activating it also brings it forward.
            xcb_map_window(c.xcb(), client);
            return activate(client);
        }
        // A manager that quit leaves the windows it had minimised marked iconic: they would still read as
        // minimised, and the next manager would minimise them again. Without a manager the marks are ours.
        if (const X11Window* known = window(client)) {
            const auto& ewmh = c.ewmh();
            std::vector<xcb_atom_t> states = known->client.states;
            if (std::erase(states, ewmh._NET_WM_STATE_HIDDEN) > 0) {
                xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, client, ewmh._NET_WM_STATE, XCB_ATOM_ATOM,
                                    32, static_cast<std::uint32_t>(states.size()), states.data());
            }
            if (known->client.wmState == iconicState) {
                const std::array<std::uint32_t, 2> normal{normalState, XCB_WINDOW_NONE};
                xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, client, c.atoms().wmState,
                                    c.atoms().wmState, 32, normal.size(), normal.data());
            }
        }
        return c.check(xcb_map_window_checked(c.xcb(), client));
    }
    if (!hasWindowManager()) {
        // Nobody would keep an icon for it.
        return X11Failure{0};
    }
    forgetFrame(client);
    if (auto failed = sendToRoot(c, client, c.atoms().wmChangeState, {3, 0, 0, 0, 0})) {
        return failed;
    }
    wmRoundTrip();
    return std::nullopt;
}

} // namespace brivola
