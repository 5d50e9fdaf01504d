#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/WindowList.h"
#include "TilerCore/TileRect.h"
#include "TilerCore/TilerSettings.h"
#include "TilerSystem/Adapters/Occlusion.h"
#include "TilerSystem/Controller/DisplayOverlay.h"
#include "TilerUI/Overlays/HandleActions.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Which tiles get a handle, what each shows and where its panel sits, from one overlay snapshot.
namespace brivola::TileHandlePlan {

// What one handle's view is built for; a change rebuilds the view.
struct Shown {
    int stack = 1;
    int front = 0;
    HandleActions actions = HandleActions::none;
    bool focused = false;
    bool dimmed = false;
    std::string display;
    int tile = 0;
    AppearanceChoice appearance = AppearanceChoice::dark;
    // Dimming can be had: a compositing manager runs.
    bool canDim = true;

    bool operator==(const Shown&) const = default;
};

// Where one handle sits, in top-left desktop coordinates.
struct Placed {
    // The display key, "#", the tile index.
    std::string key;
    TileRect closed;
    TileRect open;
    std::optional<OverlayFront> front;
    // Inside the handle's strip: the handle shows while the tile's front window is on top here.
    PlatformPoint point;

    bool operator==(const Placed&) const = default;
};

struct Spec {
    Shown shown;
    Placed placed;

    bool operator==(const Spec&) const = default;
};

inline constexpr double frontSlack = 40;

std::string key(const std::string& display, int tile);

// The handles of every display in list order, each display's in tile order; none while tiling is off.
// Without `canDim` no handle shows dimming on, whatever the setting holds.
std::vector<Spec> specs(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings,
                        bool canDim = true);

// Whether the handle may show, given the window found on top at its probe point.
bool isOnTop(const Placed& placed, const std::optional<Occlusion::Seen>& seen);

// This program's windows as the on-top check tells them apart in the window list.
struct OwnNumbers {
    std::int32_t pid = 0;
    // Windows of the program's that cover nothing of it: its decorations and tooltips.
    std::set<std::int64_t> passedOver;
    // Its overlays (borders and veils), among which a handle goes over its tile's.
    std::set<std::int64_t> overlays;
    // The handle's own window, when it has one.
    std::optional<std::int64_t> handle;
};

// A handle's place among the windows of the list (front to back).
struct Standing {
    // Its tile's front window is on top at the probe point, and none of this program's own windows
    // covers any of `frame`, the handle's panel.
    bool shows = false;
    // The window it belongs right above: the front window, or the frontmost of the overlays directly over it.
    std::optional<std::int64_t> above;
    // Whether it is listed right there already.
    bool inPlace = false;
};
Standing standing(const std::vector<WindowListEntry>& list, const Placed& placed, const TileRect& frame,
                  const OwnNumbers& own);

} // namespace brivola::TileHandlePlan
