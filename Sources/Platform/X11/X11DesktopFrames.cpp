// Frames, stacking and focus of other clients' windows.
#include "Platform/X11/X11Desktop.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brivola {
namespace {

constexpr std::uint32_t toRoot = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
constexpr std::uint32_t sourcePager = 2;

std::optional<X11Failure> sendToRoot(X11Connection& c, xcb_window_t window, xcb_atom_t type,
                                     std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    return c.check(
        xcb_send_event_checked(c.xcb(), 0, c.root(), toRoot, reinterpret_cast<const char*>(&message)));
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
            return rect;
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

bool X11Desktop::wmRoundTrip() {
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    // A manager handles its clients' messages in order: once it answers a frame-extents request for our
    // probe window, it has acted on everything we sent before.
    const std::size_t mark = c.queueMark();
    if (sendToRoot(c, probe_, ewmh._NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0})) {
        return false;
    }
    const xcb_window_t probe = probe_;
    const xcb_atom_t extents = ewmh._NET_FRAME_EXTENTS;
    return c.waitForEvent(
        [probe, extents](const xcb_generic_event_t& event) {
            if (eventType(event) != XCB_PROPERTY_NOTIFY) {
                return false;
            }
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return property.window == probe && property.atom == extents;
        },
        std::chrono::milliseconds(250), mark);
}

std::optional<X11Failure> X11Desktop::moveResize(xcb_window_t client,
                                                 std::optional<std::pair<std::int32_t, std::int32_t>> at,
                                                 std::optional<std::pair<std::int32_t, std::int32_t>> size) {
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    X11Failure failure;
    const X11Window* known = window(client);
    if (known != nullptr && hasWindowManager() &&
        (known->client.hasState(ewmh._NET_WM_STATE_MAXIMIZED_VERT) ||
         known->client.hasState(ewmh._NET_WM_STATE_MAXIMIZED_HORZ))) {
        // A maximised window ignores sizes, and its decorations change when it is restored.
        sendToRoot(c, client, ewmh._NET_WM_STATE,
                   {XCB_EWMH_WM_STATE_REMOVE, ewmh._NET_WM_STATE_MAXIMIZED_VERT,
                    ewmh._NET_WM_STATE_MAXIMIZED_HORZ, sourcePager, 0});
        wmRoundTrip();
    }
    auto outer = outerFrame(client, &failure);
    if (!outer) {
        return failure;
    }
    auto geometry = c.reply(xcb_get_geometry_reply, xcb_get_geometry(c.xcb(), client), &failure);
    if (geometry == nullptr) {
        return failure;
    }
    const std::int32_t border = geometry->border_width;
    if (outer->width < geometry->width || outer->height < geometry->height) {
        // No frame is smaller than its client: the id we hold is a departed manager's, reused since.
        stale_ = true;
        outer = outerFrame(client, &failure);
        if (!outer) {
            return failure;
        }
    }
    if (!hasWindowManager()) {
        std::uint16_t mask = 0;
        std::vector<std::uint32_t> values;
        if (at) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values.push_back(static_cast<std::uint32_t>(at->first));
            values.push_back(static_cast<std::uint32_t>(at->second));
        }
        if (size) {
            mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values.push_back(static_cast<std::uint32_t>(std::max(1, size->first - 2 * border)));
            values.push_back(static_cast<std::uint32_t>(std::max(1, size->second - 2 * border)));
        }
        forgetFrame(client);
        return c.check(xcb_configure_window_checked(c.xcb(), client, mask, values.data()));
    }
    // The decorations: what the manager says, else what the frame holds beyond the client.
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    auto extentsCookie = xcb_ewmh_get_frame_extents(&ewmh, client);
    xcb_ewmh_get_extents_reply_t extents{};
    if (xcb_ewmh_get_frame_extents_reply(&ewmh, extentsCookie, &extents, nullptr) != 0) {
        left = static_cast<std::int32_t>(extents.left), right = static_cast<std::int32_t>(extents.right);
        top = static_cast<std::int32_t>(extents.top), bottom = static_cast<std::int32_t>(extents.bottom);
    } else if (auto origin = c.reply(xcb_translate_coordinates_reply,
                                     xcb_translate_coordinates(c.xcb(), client, c.root(), 0, 0))) {
        left = origin->dst_x - border - outer->x;
        top = origin->dst_y - border - outer->y;
        right = outer->width - left - (geometry->width + 2 * border);
        bottom = outer->height - top - (geometry->height + 2 * border);
    }
    // One gravity always: after a move with another gravity some managers ignore later plain requests.
    std::uint32_t flags = XCB_GRAVITY_NORTH_WEST | (sourcePager << 12);
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    if (at) {
        flags |= XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y;
        x = static_cast<std::uint32_t>(at->first), y = static_cast<std::uint32_t>(at->second);
    }
    if (size) {
        flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
        width = static_cast<std::uint32_t>(std::max(1, size->first - left - right - 2 * border));
        height = static_cast<std::uint32_t>(std::max(1, size->second - top - bottom - 2 * border));
    }
    forgetFrame(client);
    if (auto failed = sendToRoot(c, client, ewmh._NET_MOVERESIZE_WINDOW, {flags, x, y, width, height})) {
        return failed;
    }
    wmRoundTrip();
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
        const std::size_t mark = c.queueMark();
        if (auto failed = sendToRoot(c, client, c.ewmh()._NET_ACTIVE_WINDOW,
                                     {sourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0})) {
            return failed;
        }
        // The manager names the new active window only once the server told it the focus moved; wait a
        // little for that, so that a read right after this call sees the change.
        if (!already) {
            const xcb_window_t root = c.root();
            const xcb_atom_t active = c.ewmh()._NET_ACTIVE_WINDOW;
            auto changed = [root, active](const xcb_generic_event_t& event) {
                const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return eventType(event) == XCB_PROPERTY_NOTIFY && property.window == root &&
                       property.atom == active;
            };
            // It may pass through none on the way.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
            std::size_t from = mark;
            while (std::chrono::steady_clock::now() < deadline) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                const std::size_t next = c.queueMark();
                if (!c.waitForEvent(changed, left, from) || activeWindow() == client) {
                    break;
                }
                from = std::max(next, from + 1);
            }
        } else {
            wmRoundTrip();
        }
        structureChanged_ = true;
        return std::nullopt;
    }
    std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c.xcb(), client, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    structureChanged_ = true;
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
