#pragma once

#include "Platform/Platform.h"
#include "Platform/PlatformGeometry.h"
#include "TilerCore/TileRect.h"

#include <cstdint>
#include <optional>
#include <vector>

// Which window is on top at a point, from the system's list of on-screen windows (top-left coordinates).
namespace brivola::Occlusion {

// One window of the on-screen list.
struct Seen {
    std::int32_t pid = 0;
    TileRect bounds;

    bool operator==(const Seen&) const = default;
};

// The frontmost ordinary window that covers the point, passing over the given process's windows and
// nearly transparent ones; a point on a window's right or bottom edge is outside it.
std::optional<Seen> topWindow(const Platform& platform, const PlatformPoint& point,
                              std::int32_t excludingPid);
// The same in a list read once, for a caller that looks at several points: each reading of the list costs
// a request for every window on X11.
std::optional<Seen> topWindow(const std::vector<WindowListEntry>& list, const PlatformPoint& point,
                              std::int32_t excludingPid);

// The system window number of the process's ordinary window whose frame is within `slack` of `frame`.
std::optional<std::int64_t> windowNumber(const Platform& platform, std::int32_t pid, const TileRect& frame,
                                         double slack);
// The same in a list read once, for a caller that looks up several windows.
std::optional<std::int64_t> windowNumber(const std::vector<WindowListEntry>& list, std::int32_t pid,
                                         const TileRect& frame, double slack);

// Whether the seen window is the process's window with that frame, within `slack` on each of the four
// numbers.
bool isFront(const std::optional<Seen>& seen, std::int32_t pid, const TileRect& frame, double slack);

} // namespace brivola::Occlusion
