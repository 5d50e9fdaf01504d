/*
 * Owns one xcb connection: opens it, interns the atoms, asks for the extensions and moves what the
 * server sends into a queue of its own. Events enter that queue through takeEvents alone, which
 * shows each to the inspector first; it runs when the socket is read and after each reply or
 * check. processPendingEvents then empties the queue into the listeners, while waitForEvent only
 * looks at it and leaves the events in place. Failures come back as empty results or error codes.
 */
#include "Platform/X11/X11Connection.h"

#include <algorithm>
#include <array>
#include <poll.h>
#include <utility>
#include <xcb/randr.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace brivola {

std::unique_ptr<X11Connection> X11Connection::open(const std::string& display) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    // xcb_connect hands back an object even when it fails, and that object still has to be
    // disconnected to be freed.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the root the display name chose: for screen 1 of 2 it moves once and rem is 1. A
    // number past the end runs rem down to 0, which is refused below.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0 || it.data == nullptr) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto result = std::unique_ptr<X11Connection>(new X11Connection(connection, it.data, screenNumber));
    // The constructor's round trips may find the connection dead. The result owns it by now, so
    // its destructor disconnects and no explicit call belongs here.
    if (result->isBroken()) {
        return nullptr;
    }
    return result;
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber)
    : connection_(connection), screen_(screen), screenNumber_(screenNumber) {
    // The requests down to the version queries are sent before the first reply is awaited, so they
    // share a round trip instead of costing one each.
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    const std::array<const char*, 7> names = {
        "WM_STATE",     "WM_CHANGE_STATE",        "WM_DELETE_WINDOW",
        "EDID",         "_NET_WM_WINDOW_OPACITY", "_NET_WM_STATE_FOCUSED",
        "COMPOUND_TEXT"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(
            connection_, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(names[i])), names[i]);
    }
    auto randrVersion = xcb_randr_query_version(connection_, 1, 5);
    auto xtestVersion = xcb_test_get_version(connection_, 2, 2);
    xcb_ewmh_init_atoms_replies(&ewmh_, ewmhCookies, nullptr);
    // Runs parallel to names: the atom of names[i] is written through targets[i]. A new name needs
    // its target at the same position; one left out at the end would be a null pointer.
    std::array<xcb_atom_t*, names.size()> targets = {
        &atoms_.wmState,     &atoms_.wmChangeState,      &atoms_.wmDeleteWindow,
        &atoms_.edid,        &atoms_.netWmWindowOpacity, &atoms_.netWmStateFocused,
        &atoms_.compoundText};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (auto atom = reply(xcb_intern_atom_reply, cookies[i])) {
            *targets[i] = atom->atom;
        }
    }
    reply(xcb_randr_query_version_reply, randrVersion);
    reply(xcb_test_get_version_reply, xtestVersion);
    if (const auto* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
        randr != nullptr && randr->present) {
        randrEventBase_ = randr->first_event;
    }
    if (const auto* xtest = xcb_get_extension_data(connection_, &xcb_test_id); xtest != nullptr) {
        hasXTest_ = xtest->present != 0;
    }
}

X11Connection::~X11Connection() {
    queue_.clear();
    // The wipe frees only what the EWMH setup allocated, not the connection. screen_ points into
    // the connection's setup data, so it is dead after the disconnect.
    xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(connection_);
}

int X11Connection::fd() const {
    return xcb_get_file_descriptor(connection_);
}

bool X11Connection::isBroken() const {
    return xcb_connection_has_error(connection_) != 0;
}

std::uint8_t X11Connection::watchSelectionOwner(xcb_atom_t selection) {
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (xfixes == nullptr || !xfixes->present || selection == XCB_ATOM_NONE) {
        return 0;
    }
    // The extension answers nothing to a client that has not said which version it speaks; said once a
    // connection.
    if (!xfixesSpoken_) {
        // A refusal is kept as false, so later calls answer 0 without another round trip.
        xfixesSpoken_ = reply(xcb_xfixes_query_version_reply,
                              xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION,
                                                       XCB_XFIXES_MINOR_VERSION)) != nullptr;
    }
    if (!*xfixesSpoken_) {
        return 0;
    }
    // Sent unchecked and only buffered: it reaches the server with the next flush or round trip.
    xcb_xfixes_select_selection_input(connection_, root(), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    return xfixes->first_event;
}

std::optional<X11Connection::XInputVersion> X11Connection::xinputVersion() {
    // Marked as asked before the attempt, so a failed or missing answer is also final and stays
    // empty.
    if (!std::exchange(xinputAsked_, true)) {
        const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection_, &xcb_input_id);
        if (xinput != nullptr && xinput->present) {
            if (auto version =
                    reply(xcb_input_xi_query_version_reply, xcb_input_xi_query_version(connection_, 2, 2))) {
                xinputVersion_ = XInputVersion{version->major_version, version->minor_version};
            }
        }
    }
    return xinputVersion_;
}

bool X11Connection::sync() {
    // The focus itself is of no interest: this is a cheap request with a reply, and the server
    // answers a client's requests in order. Null means that it failed or the connection broke.
    auto focus = reply(xcb_get_input_focus_reply, xcb_get_input_focus(connection_));
    return focus != nullptr;
}

// Takes ownership of the error. The failure is written on success too, with code 0, so a caller
// tells success by the reply and not by the code.
void X11Connection::noteFailure(xcb_generic_error_t* error, X11Failure* failure) {
    if (failure != nullptr) {
        *failure = X11Failure{error != nullptr ? error->error_code : std::uint8_t{0}};
    }
    std::free(error);
}

// Waiting for a reply may have pulled events off the socket into the library's queue.
void X11Connection::afterRoundTrip() {
    // The wait read what had arrived; the events libxcb queued meanwhile are taken over without reading
    // the socket again, which would cost a failed read for every pipelined reply. Whatever is still in the
    // socket makes it readable for the loop.
    takeEvents(xcb_poll_for_queued_event);
}

// The cookie must come from a _checked request; errors of others arrive among the events.
std::optional<X11Failure> X11Connection::check(xcb_void_cookie_t cookie) {
    XcbPtr<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    afterRoundTrip();
    if (error != nullptr) {
        return X11Failure{error->error_code};
    }
    // A null error means either success or a dead connection, so the connection is asked before
    // success is reported.
    if (isBroken()) {
        return X11Failure{0};
    }
    return std::nullopt;
}

std::string X11Connection::atomName(xcb_atom_t atom) {
    auto name = reply(xcb_get_atom_name_reply, xcb_get_atom_name(connection_, atom));
    if (name == nullptr) {
        return {};
    }
    // The name in the reply has no terminating zero, so its length must be passed.
    return std::string(xcb_get_atom_name_name(name.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
}

xcb_atom_t X11Connection::intern(const std::string& name) {
    auto atom = reply(xcb_intern_atom_reply,
                      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
    return atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

int X11Connection::addListener(EventListener listener) {
    int id = nextListener_++;
    // Shared, so that the snapshot in processPendingEvents keeps a listener alive while it runs,
    // even if it removes itself.
    listeners_.emplace_back(id, std::make_shared<EventListener>(std::move(listener)));
    return id;
}

void X11Connection::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void X11Connection::readAvailable() {
    takeEvents(xcb_poll_for_event);
}

// The inspector runs before its event is queued, so it must not wait for a reply: newer events
// would then be queued ahead of this one.
void X11Connection::takeEvents(xcb_generic_event_t* (*next)(xcb_connection_t*)) {
    bool added = false;
    while (xcb_generic_event_t* event = next(connection_)) {
        ++eventsRead_;
        if (inspector_ && event->response_type != 0) {
            inspector_(*event);
        }
        queue_.emplace_back(event);
        added = true;
    }
    // Called once for a batch, not for each event. While processPendingEvents runs it stays quiet,
    // as that loop reaches the new events itself.
    if (added && !processing_ && queuedHandler_) {
        queuedHandler_();
    }
}

int X11Connection::processPendingEvents() {
    xcb_flush(connection_);
    readAvailable();
    processing_ = true;
    int handled = 0;
    while (!queue_.empty()) {
        // Taken out before the listeners run, since their round trips may append to the queue. The
        // event lives until this pass ends.
        XcbPtr<xcb_generic_event_t> event = std::move(queue_.front());
        queue_.pop_front();
        ++handled;
        // Errors of unchecked requests (a window that vanished under a property read) carry no news.
        if (event->response_type == 0) {
            continue;
        }
        // A listener may remove itself or others: call a snapshot, but skip the ones that left.
        auto snapshot = listeners_;
        for (const auto& [id, listener] : snapshot) {
            bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                          [id = id](const auto& entry) { return entry.first == id; });
            if (stillThere) {
                (*listener)(*event);
            }
        }
        readAvailable();
    }
    processing_ = false;
    return handled;
}

bool X11Connection::waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                                 std::chrono::milliseconds timeout, std::size_t mark) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The queue may have shrunk since the mark was taken: with mark 5 and 3 events left, the
    // search starts at 3, so only new arrivals count.
    std::size_t seen = std::min(mark, queue_.size());
    xcb_flush(connection_);
    for (;;) {
        // Read before polling: libxcb may already hold events in its buffer while the socket is
        // quiet, and poll would sleep over them.
        readAvailable();
        for (; seen < queue_.size(); ++seen) {
            if (queue_[seen]->response_type != 0 && wanted(*queue_[seen])) {
                return true;
            }
        }
        // Asked after the search, so an event that came before the break is still found.
        if (isBroken()) {
            return false;
        }
        // Rounds down to whole milliseconds: 0.6 ms left counts as 0 and ends the wait. A timeout
        // of 0 still gets one look.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd descriptor{fd(), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}

} // namespace brivola
