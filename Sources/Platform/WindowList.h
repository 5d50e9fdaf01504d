#pragma once

#include "Platform/PlatformGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// The layers of the window list, by the numbers it reports.
enum class WindowLayer : int {
    ordinary = 0,  // application windows, stacked by the window manager
    above = 3,     // windows kept above the others
    panel = 20,    // docks and panels
    overlay = 100, // and every number above: windows beyond the manager's stacking (overlays, menus, tips)
};

constexpr double layerNumber(WindowLayer layer) {
    return static_cast<double>(layer);
}

// One entry of the system's list of on-screen windows. Each field is absent when the system gives no
// readable value for it.
struct WindowListEntry {
    std::optional<double> layer{};
    std::optional<std::int32_t> ownerPid{};
    std::optional<double> alpha{};
    std::optional<PlatformRect> bounds{}; // top-left desktop coordinates
    std::optional<std::int64_t> windowNumber{};

    bool operator==(const WindowListEntry&) const = default;

    // An entry without a readable layer is on none of them.
    bool isOrdinary() const { return layer == layerNumber(WindowLayer::ordinary); }
    bool isOverlay() const { return layer && *layer >= layerNumber(WindowLayer::overlay); }
};

class WindowList {
public:
    virtual ~WindowList() = default;

    // The windows on screen, without desktop elements, front to back; absent when the list cannot be read.
    virtual std::optional<std::vector<WindowListEntry>> onScreenWindows() const = 0;
};

} // namespace brivola
