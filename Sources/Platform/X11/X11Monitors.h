#pragma once

#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brivola {

// A rectangle in root-window coordinates (y grows downwards).
struct X11Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const X11Rect&) const = default;
};

// Space a dock or panel keeps for itself along the root window's edges (`_NET_WM_STRUT_PARTIAL` order).
struct X11Strut {
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    std::int32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    std::int32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    std::uint32_t window = 0; // the dock that keeps it
    bool operator==(const X11Strut&) const = default;
};

struct X11Monitor {
    std::string name;
    std::string key;            // stable UUID-form key
    std::uint32_t nameAtom = 0; // the server's id of the monitor, stable while it runs
    X11Rect frame;
    bool primary = false;
    bool operator==(const X11Monitor&) const = default;
};

// Which sides of the work area the struts account for: those cut no deeper than some strut is.
struct X11WorkAreaSides {
    bool left = false, top = false, right = false, bottom = false;
    bool operator==(const X11WorkAreaSides&) const = default;
};

namespace X11Monitors {

// The active RandR monitors, the primary first and the others in the server's order. Empty when RandR is
// missing or the request fails.
std::vector<X11Monitor> read(X11Connection& connection);

// The key of a monitor: from its output's EDID, which names the physical screen wherever it is plugged in,
// else from the monitor's name.
std::string keyFor(std::span<const std::uint8_t> edid, const std::string& name);

// What of the monitor is left to tile in. When one monitor is all there is and the window manager publishes
// a work area, its part of the work area; else the monitor's frame cut by the sides of the work area that
// no strut explains, and less the struts that touch it. Neither may leave less than half the monitor's
// width or height: a work area that would is passed over, and so is a strut, which then goes into
// `ignored`.
// `explained` overrides which sides of the work area the struts account for, for a manager that has yet
// to publish the work area that follows a change of the struts.
X11Rect visibleFrame(const X11Rect& monitor, std::span<const X11Strut> struts, std::int32_t rootWidth,
                     std::int32_t rootHeight, const std::optional<X11Rect>& workArea, bool onlyMonitor,
                     std::vector<X11Strut>* ignored = nullptr,
                     const std::optional<X11WorkAreaSides>& explained = std::nullopt);

X11WorkAreaSides strutSides(const X11Rect& workArea, std::span<const X11Strut> struts, std::int32_t rootWidth,
                            std::int32_t rootHeight);

} // namespace X11Monitors
} // namespace brivola
