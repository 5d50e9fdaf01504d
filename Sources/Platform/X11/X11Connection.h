#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace brivola {

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XcbPtr = std::unique_ptr<T, XcbFree>;

// Atoms that xcb-ewmh does not intern for us.
struct X11ExtraAtoms {
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t edid = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowOpacity = XCB_ATOM_NONE;
    xcb_atom_t netWmStateFocused = XCB_ATOM_NONE;
    xcb_atom_t compoundText = XCB_ATOM_NONE;
};

// What a failed request left behind: the X error code (0 when the connection itself broke).
struct X11Failure {
    std::uint8_t errorCode = 0;
    bool operator==(const X11Failure&) const = default;
};

// One client connection to an X server. Requests that may fail are checked and their error is handed back as
// a value; nothing here aborts on an X error. Events are queued so that a wait for one event never loses the
// others, and `processPendingEvents` hands them to the listeners.
class X11Connection {
public:
    using EventListener = std::function<void(const xcb_generic_event_t&)>;
    using EventInspector = std::function<void(const xcb_generic_event_t&)>;

    // Empty when the display cannot be opened.
    static std::unique_ptr<X11Connection> open(const std::string& display = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* xcb() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_ewmh_connection_t& ewmh() { return ewmh_; }
    const X11ExtraAtoms& atoms() const { return atoms_; }
    int fd() const;
    bool isBroken() const;
    // The number of the connection's screen among the server's, which names its selections.
    int screenNumber() const { return screenNumber_; }
    std::uint8_t randrEventBase() const { return randrEventBase_; }
    bool hasXTest() const { return hasXTest_; }
    // Asks XFixes to tell of every change of the selection's owner, one that dies without giving it up
    // included. Answers the extension's first event number, 0 when it cannot tell.
    std::uint8_t watchSelectionOwner(xcb_atom_t selection);
    // The XInput version the server speaks with this client, asked once: the server refuses a client a
    // second, other version. None without the extension.
    struct XInputVersion {
        int major = 0, minor = 0;
    };
    std::optional<XInputVersion> xinputVersion();

    // A round trip: every request sent before has been handled by the server when it returns.
    bool sync();
    // Collects the reply of a checked request; empty with the failure recorded when the request failed.
    template <class Reply, class Cookie>
    XcbPtr<Reply> reply(Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie,
                        X11Failure* failure = nullptr) {
        xcb_generic_error_t* error = nullptr;
        XcbPtr<Reply> result(fetch(connection_, cookie, &error));
        noteFailure(error, failure);
        afterRoundTrip();
        return result;
    }
    // The outcome of a checked request without reply.
    std::optional<X11Failure> check(xcb_void_cookie_t cookie);

    std::string atomName(xcb_atom_t atom);
    xcb_atom_t intern(const std::string& name);

    // Sees every event the moment it is read, before it waits in the queue: for marking caches stale.
    void setInspector(EventInspector inspector) { inspector_ = std::move(inspector); }
    // Called when events were queued outside `processPendingEvents`; the socket may then stay quiet, so
    // the owner must arrange for the queue to be processed.
    void setQueuedHandler(std::function<void()> handler) { queuedHandler_ = std::move(handler); }
    // Reads what the server sent without blocking.
    void readAvailable();
    // Takes the events that waits for replies have read already, without reading the socket: what is still
    // there makes it readable for the loop.
    void takeQueuedEvents() { takeEvents(xcb_poll_for_queued_event); }
    bool hasQueuedEvents() const { return !queue_.empty(); }
    // How many events and errors have been read so far. An answer kept from the server stays true while
    // this does not change and nothing the answer depends on changes silently.
    std::uint64_t eventsRead() const { return eventsRead_; }

    int addListener(EventListener listener);
    void removeListener(int id);
    // Hands every event that arrived (and every one queued by a wait) to the listeners; returns how many.
    int processPendingEvents();
    // Waits for an event that `wanted` accepts among those queued after the mark, queueing everything it
    // reads for `processPendingEvents`.
    bool waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                      std::chrono::milliseconds timeout, std::size_t mark = 0);
    // Where the queue ends now: events that arrive later are queued after it.
    std::size_t queueMark() const { return queue_.size(); }

private:
    X11Connection(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber);
    void noteFailure(xcb_generic_error_t* error, X11Failure* failure);
    void afterRoundTrip();
    void takeEvents(xcb_generic_event_t* (*next)(xcb_connection_t*));

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    int screenNumber_;
    xcb_ewmh_connection_t ewmh_{};
    X11ExtraAtoms atoms_;
    std::uint8_t randrEventBase_ = 0;
    bool hasXTest_ = false;
    std::optional<bool> xfixesSpoken_;
    bool xinputAsked_ = false;
    std::optional<XInputVersion> xinputVersion_;
    std::deque<XcbPtr<xcb_generic_event_t>> queue_;
    EventInspector inspector_;
    std::function<void()> queuedHandler_;
    bool processing_ = false;
    std::uint64_t eventsRead_ = 0;
    std::vector<std::pair<int, std::shared_ptr<EventListener>>> listeners_;
    int nextListener_ = 1;
};

// The response type of an event, without the bit that marks events sent by another client.
inline std::uint8_t eventType(const xcb_generic_event_t& event) {
    return event.response_type & 0x7f;
}

} // namespace brivola
