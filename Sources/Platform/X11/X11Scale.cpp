/*
 * Converts frames and positions between device pixels and points, one factor per screen, and reads
 * the desktop's own factor from the X resources. Each conversion first picks a screen, by device
 * boxes or by point boxes depending on the direction, then scales distances from that screen's
 * corner. toPoints checks its whole-number candidates with the same rounding that toDevice uses,
 * so the two must change together. Without screens, a default screen with its corner at 0,0 and
 * factor 1 serves.
 */
#include "Platform/X11/X11Scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace brivola {
namespace {

constexpr double baseDpi = 96;
// Sums of exact halves and quarters come out a hair off: this keeps them on the whole number they are.
constexpr double slack = 1e-6;

// Qt rounds logical values to device pixels with halves going up.
double halfUp(double value) {
    // Negative halves go up as well: -2.5 becomes -2, where std::round would give -3.
    return std::floor(value + 0.5);
}

std::int32_t toInt(double value) {
    // Casting a double outside the int32 range is undefined, so the value is clamped first; both
    // limits are exact as doubles.
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// The whole point nearest `exact` that `toDevice` takes to `device`; `exact` when no whole point does.
template <class ToDevice> double snapped(double exact, std::int32_t device, ToDevice toDevice) {
    // At factor 1.5 a length of 101 pixels is 67.33 points; 67 gives 100.5, rounded to 101, so 67
    // is taken. For 100 pixels, 66 gives 99 and 67 gives 101, so the exact 66.67 is kept.
    const double candidates[] = {halfUp(exact), std::floor(exact), std::ceil(exact)};
    for (double candidate : candidates) {
        if (toDevice(candidate) == device) {
            return candidate;
        }
    }
    return exact;
}

struct Box {
    double left, top, right, bottom;
};

double overlap(const Box& a, const Box& b) {
    const double width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides are tested because two negative ones would multiply to a positive area: boxes 5
    // apart on both axes would seem to share 25.
    return width > 0 && height > 0 ? width * height : 0;
}

double distance(const Box& box, double x, double y) {
    const double dx = std::max({box.left - x, 0.0, x - box.right});
    const double dy = std::max({box.top - y, 0.0, y - box.bottom});
    return std::hypot(dx, dy);
}

// The screen that holds the frame's centre, else the one it overlaps most, else the nearest: Qt's choice
// for a window, and one that takes a window parked beyond every screen to the screen it is parked beside.
template <class Screens, class BoxOf>
std::size_t pick(const Screens& screens, BoxOf boxOf, const Box& frame) {
    const double x = (frame.left + frame.right) / 2;
    const double y = (frame.top + frame.bottom) / 2;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Box box = boxOf(screens[i]);
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
            return i;
        }
    }
    // Strict comparisons below let the earlier screen win a tie. The list must not be empty, since
    // index 0 is returned even when nothing matched; both callers test for that.
    std::size_t best = 0;
    double bestOverlap = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (const double shared = overlap(boxOf(screens[i]), frame); shared > bestOverlap) {
            best = i, bestOverlap = shared;
        }
    }
    if (bestOverlap > 0) {
        return best;
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (const double away = distance(boxOf(screens[i]), x, y); away < nearest) {
            best = i, nearest = away;
        }
    }
    return best;
}

Box deviceBox(const X11Scale::Screen& screen) {
    const X11Rect& d = screen.device;
    // Widened to double before adding, so that an edge beyond the int32 range does not overflow.
    return {static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.x) + d.width,
            static_cast<double>(d.y) + d.height};
}

// Only the size shrinks, so point boxes can have gaps between them. A 3840 pixel wide screen at 0
// with factor 2 ends at point 1920, while its right neighbour still starts at 3840; a frame
// centred at 2500 is in neither, and pick falls back to overlap, then distance.
Box pointBox(const X11Scale::Screen& screen) {
    const X11Rect& d = screen.device;
    return {static_cast<double>(d.x), static_cast<double>(d.y), d.x + d.width / screen.factor,
            d.y + d.height / screen.factor};
}

} // namespace

X11Scale::X11Scale(std::vector<Screen> screens) : screens_(std::move(screens)) {
    // The conversions divide by the factor, so zero, negative and non-finite ones become 1 here.
    for (Screen& screen : screens_) {
        if (!std::isfinite(screen.factor) || screen.factor <= 0) {
            screen.factor = 1;
        }
    }
}

const X11Scale::Screen& X11Scale::screenForDevice(const X11Rect& frame) const {
    if (screens_.empty()) {
        return whole_;
    }
    const Box box{static_cast<double>(frame.x), static_cast<double>(frame.y),
                  static_cast<double>(frame.x) + frame.width, static_cast<double>(frame.y) + frame.height};
    return screens_[pick(screens_, deviceBox, box)];
}

const X11Scale::Screen& X11Scale::screenForPoints(const PlatformRect& frame) const {
    if (screens_.empty()) {
        return whole_;
    }
    const Box box{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    return screens_[pick(screens_, pointBox, box)];
}

PlatformRect X11Scale::screenFrame(const X11Rect& screen) const {
    const double factor = screenForDevice(screen).factor;
    return {static_cast<double>(screen.x), static_cast<double>(screen.y), halfUp(screen.width / factor),
            halfUp(screen.height / factor)};
}

PlatformRect X11Scale::visibleFrame(const X11Rect& visible, const X11Rect& screen) const {
    const double factor = screenForDevice(screen).factor;
    auto along = [factor](std::int32_t origin, double device) { return origin + (device - origin) / factor; };
    // With factor 1.5 and the screen at 0, a visible part from pixel 32 to 1080 runs from 21.33 to
    // 720 points and becomes 22 to 720. Without the slack, an edge computed as 22.0000000001 would
    // be pushed on to 23.
    const double left = std::ceil(along(screen.x, visible.x) - slack);
    const double top = std::ceil(along(screen.y, visible.y) - slack);
    const double right = std::floor(along(screen.x, static_cast<double>(visible.x) + visible.width) + slack);
    const double bottom =
        std::floor(along(screen.y, static_cast<double>(visible.y) + visible.height) + slack);
    // Rounding inwards can make the edges cross when less than a whole point is left; the size is
    // then 0.
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

PlatformRect X11Scale::toPoints(const X11Rect& frame) const {
    const Screen& screen = screenForDevice(frame);
    const double f = screen.factor;
    // For a corner at 1920 and factor 1.5, pixel 2000 is point 1973.33. The candidate 1973 is 53
    // points in, 79.5 pixels, rounded to 80, which is pixel 2000 again, so 1973 is returned.
    auto position = [f](std::int32_t origin, std::int32_t device) {
        return snapped(origin + (static_cast<double>(device) - origin) / f, device,
                       [&](double point) { return toInt(origin + halfUp((point - origin) * f)); });
    };
    auto length = [f](std::int32_t device) {
        return snapped(device / f, device, [&](double point) { return toInt(halfUp(point * f)); });
    };
    return {position(screen.device.x, frame.x), position(screen.device.y, frame.y), length(frame.width),
            length(frame.height)};
}

X11Rect X11Scale::toDevice(const PlatformRect& frame) const {
    const Screen& screen = screenForPoints(frame);
    const double f = screen.factor;
    const X11Rect& origin = screen.device;
    return {toInt(origin.x + halfUp((frame.x - origin.x) * f)),
            toInt(origin.y + halfUp((frame.y - origin.y) * f)), toInt(halfUp(frame.width * f)),
            toInt(halfUp(frame.height * f))};
}

PlatformPoint X11Scale::toPoints(std::int32_t x, std::int32_t y) const {
    // A one-pixel frame has its centre inside that pixel, so the screen holding the pixel is
    // chosen. The result is not snapped and may be fractional.
    const Screen& screen = screenForDevice({x, y, 1, 1});
    return {screen.device.x + (static_cast<double>(x) - screen.device.x) / screen.factor,
            screen.device.y + (static_cast<double>(y) - screen.device.y) / screen.factor};
}

// The last usable Xft.dpi line wins, and an unusable one leaves an earlier value standing. A value
// of 144 gives 1.5, and 72 gives 1.
std::optional<double> X11Scale::factorFromResources(std::string_view resources) {
    std::optional<double> factor;
    auto trimmed = [](std::string_view text) {
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return std::string_view{};
        }
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        const std::string_view value = trimmed(line.substr(colon + 1));
        int dpi = 0;
        // Parsing stops at the first character that is no digit: "120.5" leaves ".5" unread and is
        // passed over.
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // Qt takes a whole number or nothing.
        if (error == std::errc{} && rest == value.data() + value.size() && dpi > 0) {
            // Below 96 Qt makes its fonts smaller but keeps its pixels.
            factor = std::max(1.0, dpi / baseDpi);
        }
    }
    return factor;
}

std::optional<double> X11Scale::readDesktopFactor(X11Connection& connection) {
    // The length counts 32-bit units, so up to 256 KiB is read. A root without the property
    // answers with type none.
    auto reply = connection.reply(xcb_get_property_reply,
                                  xcb_get_property(connection.xcb(), 0, connection.root(),
                                                   XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16));
    if (reply == nullptr || reply->format != 8 || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(std::max(xcb_get_property_value_length(reply.get()), 0));
    return factorFromResources({static_cast<const char*>(xcb_get_property_value(reply.get())), length});
}

} // namespace brivola
