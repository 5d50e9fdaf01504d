#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/X11/X11Client.h"
#include "TilerCore/TileRect.h"

#include <algorithm>
#include <cmath>

namespace brivola {

// A frame on its tile: within 2 px of it, or short of it by less than one of the client's size
// increments (a terminal keeps whole cells).
inline bool frameFitsTile(const PlatformRect& frame, const X11Client& client, const TileRect& tile) {
    const double slackW = std::max(2.0, client.sizeHints.widthIncrement - 1.0);
    const double slackH = std::max(2.0, client.sizeHints.heightIncrement - 1.0);
    const auto near = [](double a, double b, double below, double above) {
        return a >= b - below && a <= b + above;
    };
    return near(frame.x, std::round(tile.x), 2, 2) && near(frame.y, std::round(tile.y), 2, 2) &&
           near(frame.width, std::round(tile.width), slackW, 2) &&
           near(frame.height, std::round(tile.height), slackH, 2);
}

} // namespace brivola
