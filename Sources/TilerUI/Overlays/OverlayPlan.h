#pragma once

#include "TilerCore/TileRect.h"
#include "TilerCore/TilerSettings.h"
#include "TilerSystem/Controller/DisplayOverlay.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brivola {

// What one overlay window paints.
struct OverlayStyle {
    enum class Kind { border, veil, plain };

    Kind kind = Kind::veil;
    // border: the active tile's accent outline rather than the idle one.
    bool active = false;
    // veil: the opacity of the dimming.
    double alpha = 0;
    // plain: the backdrop's colour.
    CleanTone tone = CleanTone::dark;

    bool operator==(const OverlayStyle&) const = default;

    static OverlayStyle border(bool active) { return {Kind::border, active, 0, CleanTone::dark}; }
    static OverlayStyle veil(double alpha) { return {Kind::veil, false, alpha, CleanTone::dark}; }
    static OverlayStyle plain(CleanTone tone) { return {Kind::plain, false, 0, tone}; }
};

// One overlay window: its frame (top-left desktop coordinates), what it paints, and the system window
// number of the tile's front window it belongs directly above; none puts it in front of every window.
struct OverlayPlacement {
    TileRect frame;
    OverlayStyle style;
    std::optional<std::int64_t> above;

    bool operator==(const OverlayPlacement&) const = default;
};

// Every overlay window one state needs, by pool, in the order they are placed: plains, borders, veils.
struct OverlayPlan {
    std::vector<OverlayPlacement> plains;
    std::vector<OverlayPlacement> borders;
    std::vector<OverlayPlacement> veils;

    bool operator==(const OverlayPlan&) const = default;
    bool empty() const { return plains.empty() && borders.empty() && veils.empty(); }
};

namespace OverlayPlanner {

// A border's window reaches this far past its tile on every side.
inline constexpr double borderOutset = 2;
// How far a front window may have moved since the snapshot and still be found.
inline constexpr double frontSlack = 40;

// The window number of a tile's front window, when it is still on screen where the snapshot saw it.
using WindowNumberLookup = std::function<std::optional<std::int64_t>(const OverlayFront&)>;

// The borders, veils and plain backdrops for the displays' snapshots. Nothing while tiling is off or
// there is no screen.
OverlayPlan plan(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings, bool hasScreens,
                 const WindowNumberLookup& windowNumber);

} // namespace OverlayPlanner

} // namespace brivola
