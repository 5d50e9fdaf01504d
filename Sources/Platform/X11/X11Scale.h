#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/X11/X11Monitors.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace brivola {

// The scale factor of the screen with that device frame as the interface's toolkit has it; none when it
// does not know the screen (yet), and then the desktop's own scale applies.
using X11ScaleFactors = std::function<std::optional<double>(const X11Rect& screen)>;

// Where the backend's values cross between the server's device pixels and points, a point being one
// logical pixel at the desktop's scale. A screen keeps its top-left corner where the server has it and is
// scaled from there, the way Qt lays out its screens, and rounding is Qt's too (halves up, the corner and
// the size each on its own): a window the tiler puts on a frame in points lands on the very device pixels
// where Qt puts an overlay window of that frame.
class X11Scale {
public:
    struct Screen {
        X11Rect device;
        double factor = 1;
        bool operator==(const Screen&) const = default;
    };

    X11Scale() = default;
    explicit X11Scale(std::vector<Screen> screens);

    // A screen's frame in points: its corner stays, its size shrinks by its factor.
    PlatformRect screenFrame(const X11Rect& screen) const;
    // The part of a screen that windows may use, rounded inwards to whole points.
    PlatformRect visibleFrame(const X11Rect& visible, const X11Rect& screen) const;
    // A window's frame in points, on the screen that holds its centre. Each value is a whole point where a
    // whole point lands on the same device pixels, so that a frame written in points reads back unchanged.
    PlatformRect toPoints(const X11Rect& frame) const;
    // The device frame that a frame in points lands on, on the screen that holds its centre.
    X11Rect toDevice(const PlatformRect& frame) const;
    // A position on the screen, such as the pointer's.
    PlatformPoint toPoints(std::int32_t x, std::int32_t y) const;

    const std::vector<Screen>& screens() const { return screens_; }
    bool operator==(const X11Scale&) const = default;

    // The desktop's own scale from the X resources (the root's RESOURCE_MANAGER): Xft.dpi over 96 and never
    // below 1, as Qt takes it; none when the resources do not set it.
    static std::optional<double> factorFromResources(std::string_view resources);
    static std::optional<double> readDesktopFactor(X11Connection& connection);

private:
    const Screen& screenForDevice(const X11Rect& frame) const;
    const Screen& screenForPoints(const PlatformRect& frame) const;

    std::vector<Screen> screens_;
    Screen whole_; // without screens: no scaling
};

} // namespace brivola
