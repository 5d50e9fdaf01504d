#pragma once

namespace brivola {

// Raw geometry as the desktop reports it, in points: a point is one logical pixel at the desktop's scale,
// the unit the interface's toolkit lays its windows out in. Which corner is the origin depends on the call:
// accessibility values and window-list bounds are top-left, screens and the pointer are bottom-left.
struct PlatformPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlatformPoint&) const = default;
};

struct PlatformSize {
    double width = 0;
    double height = 0;
    bool operator==(const PlatformSize&) const = default;
};

struct PlatformRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PlatformRect&) const = default;
};

} // namespace brivola
