/*
 * Decides which tiles get a handle, where it sits and whether it may show, without touching a
 * window itself. specs turns the snapshots and settings into pairs: Shown, the content, and
 * Placed, the frames, front window and test point. standing later takes a Placed back together
 * with the system's window list, which must run from front to back, and tells whether the handle
 * shows and which window it goes right above.
 */
#include "TilerUI/Overlays/TileHandlePlan.h"

#include "TilerUI/Overlays/HandleSize.h"

#include <algorithm>
#include <cmath>

namespace brivola::TileHandlePlan {

namespace {

struct Kind {
    int stack;
    HandleActions actions;
};

// The handle an ordinary tile gets from the three handle settings; none when it gets none.
std::optional<Kind> ordinaryHandle(const TilerSettings& settings, int stackSize) {
    // A reported size below 1 counts as one window. The hover bar outranks the other two settings.
    // For a stack of 3, chips and quick chip together give a stack of 3 with quick actions; chips
    // alone give 3 without actions, and nothing for a single window.
    const int atLeastOne = std::max(stackSize, 1);
    if (settings.hoverBar) {
        return Kind{settings.stackChips ? atLeastOne : 1, HandleActions::full};
    }
    if (settings.stackChips) {
        if (settings.quickChip) {
            return Kind{atLeastOne, HandleActions::quick};
        }
        return stackSize >= 2 ? std::optional<Kind>(Kind{stackSize, HandleActions::none}) : std::nullopt;
    }
    if (settings.quickChip) {
        return Kind{1, HandleActions::quick};
    }
    return std::nullopt;
}

// The per-tile lists may be shorter than the list of tiles; a missing entry reads as the fallback.
template <typename T> T entry(const std::vector<T>& list, std::size_t index, T fallback) {
    return index < list.size() ? list[index] : fallback;
}

} // namespace

std::string key(const std::string& display, int tile) {
    return display + "#" + std::to_string(tile);
}

std::vector<Spec> specs(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings,
                        bool canDim) {
    std::vector<Spec> result;
    if (!settings.isEnabled) {
        return result;
    }
    for (const DisplayOverlay& overlay : overlays) {
        for (std::size_t j = 0; j < overlay.tiles.size(); ++j) {
            const int tile = static_cast<int>(j);
            TileRect r = overlay.tiles[j];
            const int stackSize = entry(overlay.stackSizes, j, 1);
            const std::optional<OverlayFront> front =
                entry<std::optional<OverlayFront>>(overlay.fronts, j, std::nullopt);

            std::optional<Kind> kind;
            bool focused = false;
            // The focused tile is handled before the clean test, so it can have a handle on a
            // clean display too. Its handle follows the front window's frame rather than the
            // tile's, and without the quick chip it gets none, whatever the other settings say.
            if (overlay.focusTile && *overlay.focusTile == tile) {
                if (!settings.quickChip) {
                    continue;
                }
                kind = Kind{1, HandleActions::quick};
                focused = true;
                if (front) {
                    r = front->frame;
                }
            } else if (!overlay.isClean) {
                kind = ordinaryHandle(settings, stackSize);
            }
            if (!kind) {
                continue;
            }

            Spec spec;
            spec.shown = Shown{.stack = kind->stack,
                               .front = entry(overlay.stackFronts, j, 0),
                               .actions = kind->actions,
                               .focused = focused,
                               .dimmed = canDim && settings.dimOthers && overlay.active == tile,
                               .display = overlay.display.key,
                               .tile = tile,
                               .appearance = settings.appearance,
                               .canDim = canDim};

            const double closedWidth = HandleSize::expanded(kind->stack, HandleActions::none).width();
            const double openWidth = HandleSize::expanded(kind->stack, kind->actions).width();
            const double cx = r.x + r.width * 0.5;
            const double closedX = std::round(cx - closedWidth * 0.5);
            // A stack's handle opens to the right from its closed left edge; a single one widens
            // from the centre. If a stack's widths were 60 closed and 90 open on a tile from 0 to
            // 100, closedX would be 20 and openX would start at 20, then be pulled back to 10 so
            // the right edge ends at 100.
            double openX = kind->stack > 1 ? closedX : std::round(cx - openWidth * 0.5);
            // The open handle stays inside the tile; the left edge wins on a narrow tile.
            openX = std::max(std::min(openX, r.x + r.width - openWidth), r.x);
            const double y = r.y + 7;
            // The point is the spot standing tests for a covering window. It depends on the tile
            // alone, so opening the handle does not move it.
            spec.placed = Placed{.key = key(overlay.display.key, tile),
                                 .closed = {closedX, y, closedWidth, HandleSize::height},
                                 .open = {openX, y, openWidth, HandleSize::height},
                                 .front = front,
                                 .point = {cx, r.y + 16}};
            result.push_back(std::move(spec));
        }
    }
    return result;
}

// A tile without a known front window is never on top. The slack lets a window that moved a little
// since the snapshot still match.
bool isOnTop(const Placed& placed, const std::optional<Occlusion::Seen>& seen) {
    return placed.front && Occlusion::isFront(seen, placed.front->pid, placed.front->frame, frontSlack);
}

namespace {

constexpr double invisibleAlpha = 0.05;

// The right and bottom edges are outside: with x 0 and width 100, 99.5 is in and 100 belongs to
// the neighbour.
bool holds(const PlatformRect& rect, const PlatformPoint& point) {
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

// Rectangles that only touch along an edge do not meet.
bool meets(const PlatformRect& rect, const TileRect& frame) {
    return rect.x < frame.maxX() && frame.x < rect.x + rect.width && rect.y < frame.maxY() &&
           frame.y < rect.y + rect.height;
}

} // namespace

Standing standing(const std::vector<WindowListEntry>& list, const Placed& placed, const TileRect& frame,
                  const OwnNumbers& own) {
    if (!placed.front) {
        return {};
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const WindowListEntry& entry = list[i];
        if (entry.ownerPid == own.pid) {
            // The program's own windows are tested against the whole handle, not just the point.
            // One without a number cannot be recognised as passed over, so it counts as covering.
            const bool passed = entry.windowNumber && own.passedOver.contains(*entry.windowNumber);
            if (!passed && entry.bounds && meets(*entry.bounds, frame)) {
                return {};
            }
            continue;
        }
        // Windows that cannot hide the tile at the point are skipped, nearly invisible ones
        // included.
        if (!entry.isOrdinary() || !entry.ownerPid || !entry.bounds ||
            (entry.alpha && !(*entry.alpha > invisibleAlpha)) || !holds(*entry.bounds, placed.point)) {
            continue;
        }
        const Occlusion::Seen seen{*entry.ownerPid, TileRect{entry.bounds->x, entry.bounds->y,
                                                             entry.bounds->width, entry.bounds->height}};
        // The first window left at the point is the one seen there. If it is not the tile's front
        // window, something covers the tile.
        if (!isOnTop(placed, seen)) {
            return {};
        }
        Standing result{true, entry.windowNumber, false};
        std::size_t at = i;
        // Walks towards the front over the borders, veils and this handle stacked directly on the
        // window. For handle, veil, border, window (i = 3) it takes the border, then the veil, and
        // ends with above = veil and at = 1. Any other window ends the walk, so the handle never
        // jumps over it.
        for (std::size_t j = i; j-- > 0;) {
            const std::optional<std::int64_t> number = list[j].windowNumber;
            const bool ours = list[j].ownerPid == own.pid && number;
            if (ours && own.overlays.contains(*number)) {
                result.above = number;
                at = j;
            } else if (!(ours && number == own.handle)) {
                break;
            }
        }
        // In place means directly in front of the chosen window: in that example entry 0 is the
        // handle. Testing own.handle first keeps a missing number from matching an entry that has
        // none.
        result.inPlace = own.handle && at > 0 && list[at - 1].windowNumber == own.handle;
        return result;
    }
    return {};
}

} // namespace brivola::TileHandlePlan
