#pragma once

#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// Size constraints from WM_NORMAL_HINTS; 0 means none.
struct X11SizeHints {
    std::int32_t minWidth = 0, minHeight = 0;
    std::int32_t maxWidth = 0, maxHeight = 0;
    std::int32_t baseWidth = 0, baseHeight = 0;
    std::int32_t widthIncrement = 0, heightIncrement = 0;
    bool fixed() const {
        return minWidth > 0 && minHeight > 0 && minWidth == maxWidth && minHeight == maxHeight;
    }
    bool operator==(const X11SizeHints&) const = default;
};

// What the properties of one client window say, read in one batch with many others.
struct X11Client {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool alive = false;   // false when the window was gone by the time it was read
    std::int32_t pid = 0; // 0 when neither _NET_WM_PID nor the resource extension tell
    std::string instanceName;
    std::string className;
    bool hasClass = false;
    std::string title;
    std::vector<xcb_atom_t> types;
    std::vector<xcb_atom_t> states;
    std::optional<std::vector<xcb_atom_t>> allowedActions; // empty when the property is missing
    xcb_window_t transientFor = XCB_WINDOW_NONE;
    X11SizeHints sizeHints;
    std::optional<std::uint32_t> desktop;
    std::optional<std::uint32_t> wmState; // 1 normal, 3 iconic
    std::optional<double> opacity;
    bool overrideRedirect = false;
    bool viewable = false;

    bool hasType(xcb_atom_t atom) const;
    bool hasState(xcb_atom_t atom) const;
    bool allows(xcb_atom_t action) const; // true where the window manager says nothing
    // A dock, or a window without a type that stays off taskbars and pagers on every desktop, as fvwm's
    // stock panel does.
    bool isPanel(const xcb_ewmh_connection_t& ewmh) const;
    // Iconic (ICCCM) or hidden (EWMH).
    bool isMinimized(const xcb_ewmh_connection_t& ewmh) const;
    bool operator==(const X11Client&) const = default;
};

namespace X11Clients {

// Reads every window's properties with pipelined requests: a few round trips for any number of windows.
std::vector<X11Client> read(X11Connection& connection, const std::vector<xcb_window_t>& windows);

// The direct children of the root that hold each window (the window manager's frames), same order; a window
// that is gone maps to XCB_WINDOW_NONE.
std::vector<xcb_window_t> topLevels(X11Connection& connection, const std::vector<xcb_window_t>& windows);

// The pid of each window's client as the resource extension tells it, same order; asked in one batch.
std::vector<std::optional<std::int32_t>> pids(X11Connection& connection,
                                              const std::vector<xcb_window_t>& windows);

// For each of the root's children, same order: the client it holds when it is a frame of a manager without
// EWMH (no class of its own, a client with WM_STATE inside), else itself.
std::vector<xcb_window_t> clientsInFrames(X11Connection& connection,
                                          const std::vector<xcb_window_t>& topLevels);

// The root's children, bottom to top.
std::vector<xcb_window_t> rootChildren(X11Connection& connection);

std::string latin1ToUtf8(std::string_view text);

} // namespace X11Clients
} // namespace brivola
