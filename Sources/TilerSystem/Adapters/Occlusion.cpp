/*
 * Looks through the system's on-screen window list to tell which window lies on top at a point and
 * which window number belongs to a known frame. The overloads that take a platform read the list
 * and hand it to those that take a list, where the search is done. A search ends at its first
 * match, so topWindow relies on the list running from front to back. Its result can go to isFront,
 * which tests it against an expected window.
 */
#include "TilerSystem/Adapters/Occlusion.h"

#include <cmath>
#include <vector>

namespace brivola::Occlusion {

namespace {

constexpr double invisibleAlpha = 0.05;

TileRect toTileRect(const PlatformRect& rect) {
    return TileRect{rect.x, rect.y, rect.width, rect.height};
}

bool holds(const TileRect& rect, const PlatformPoint& point) {
    return point.x >= rect.x && point.x < rect.maxX() && point.y >= rect.y && point.y < rect.maxY();
}

bool isNear(const TileRect& a, const TileRect& b, double slack) {
    // Position and size are compared, not the far edges: with slack 2, (100, 100, 800, 600)
    // matches (102, 99, 798, 600), while an x of 103 does not.
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack &&
           std::abs(a.width - b.width) <= slack && std::abs(a.height - b.height) <= slack;
}

} // namespace

std::optional<Seen> topWindow(const Platform& platform, const PlatformPoint& point,
                              std::int32_t excludingPid) {
    const std::optional<std::vector<WindowListEntry>> list = platform.windowList.onScreenWindows();
    if (!list) {
        // None here means the list could not be read; a caller cannot tell it from no window at
        // the point.
        return std::nullopt;
    }
    return topWindow(*list, point, excludingPid);
}

std::optional<Seen> topWindow(const std::vector<WindowListEntry>& list, const PlatformPoint& point,
                              std::int32_t excludingPid) {
    for (const WindowListEntry& entry : list) {
        // Windows on other layers are the menu bar, the dock, overlays and the like.
        if (!entry.isOrdinary() || !entry.ownerPid || *entry.ownerPid == excludingPid) {
            continue;
        }
        // An entry without an alpha counts as visible, and one of exactly 0.05 is passed over.
        if (entry.alpha && !(*entry.alpha > invisibleAlpha)) {
            continue;
        }
        // Without bounds the entry cannot be tested, so a window further back may be the answer.
        if (!entry.bounds) {
            continue;
        }
        const TileRect bounds = toTileRect(*entry.bounds);
        if (holds(bounds, point)) {
            return Seen{*entry.ownerPid, bounds};
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> windowNumber(const Platform& platform, std::int32_t pid, const TileRect& frame,
                                         double slack) {
    const std::optional<std::vector<WindowListEntry>> list = platform.windowList.onScreenWindows();
    if (!list) {
        return std::nullopt;
    }
    return windowNumber(*list, pid, frame, slack);
}

std::optional<std::int64_t> windowNumber(const std::vector<WindowListEntry>& list, std::int32_t pid,
                                         const TileRect& frame, double slack) {
    for (const WindowListEntry& entry : list) {
        // An entry without an owner compares unequal to every pid, so it is skipped here too.
        if (!entry.isOrdinary() || entry.ownerPid != pid || !entry.windowNumber || !entry.bounds) {
            continue;
        }
        // If two windows of the process share a frame, the one earlier in the list is taken.
        if (isNear(toTileRect(*entry.bounds), frame, slack)) {
            return *entry.windowNumber;
        }
    }
    return std::nullopt;
}

bool isFront(const std::optional<Seen>& seen, std::int32_t pid, const TileRect& frame, double slack) {
    // When no window was seen the answer is false, so an unreadable list also reads as not in
    // front.
    return seen && seen->pid == pid && isNear(seen->bounds, frame, slack);
}

} // namespace brivola::Occlusion
