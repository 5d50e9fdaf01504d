#pragma once

#include "Platform/HandlerList.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Connection.h"

#include <optional>
#include <string>

namespace brivola {

// Which window manager runs: the owner of the WM_S<screen> selection (ICCCM) and the check window it names
// in _NET_SUPPORTING_WM_CHECK (EWMH), either of which a manager may lack. XFixes tells of each change of
// the selection's owner, a manager that dies without giving it up included; the root's property and the
// check window's end tell the rest. Every change of either is announced once.
class X11WindowManagerWatch {
public:
    X11WindowManagerWatch(X11Connection& connection, X11CallbackQueue& callbacks);
    ~X11WindowManagerWatch();
    X11WindowManagerWatch(const X11WindowManagerWatch&) = delete;
    X11WindowManagerWatch& operator=(const X11WindowManagerWatch&) = delete;

    // The manager's _NET_WM_NAME on its check window; none without a live check window.
    std::optional<std::string> name() const;
    Registration observeChanges(std::function<void()> handler) { return handlers_.add(std::move(handler)); }

private:
    struct Identity {
        xcb_window_t owner = XCB_WINDOW_NONE;
        xcb_window_t check = XCB_WINDOW_NONE;
        bool operator==(const Identity&) const = default;
    };
    void handle(const xcb_generic_event_t& event);
    Identity read() const;
    void lookAgain();

    X11Connection& connection_;
    X11CallbackQueue& callbacks_;
    HandlerList<> handlers_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t xfixesEventBase_ = 0;
    int listener_ = 0;
    Identity identity_;
};

} // namespace brivola
