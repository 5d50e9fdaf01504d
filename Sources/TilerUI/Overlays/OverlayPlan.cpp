/*
 * Turns display snapshots and settings into lists of borders, veils and plain backdrops without
 * touching a window. plan() takes the displays in turn: a focus tile gives at most one border,
 * otherwise each tile may get a border and a veil, and a clean display adds a backdrop. Window
 * numbers come from the caller's lookup; OverlayManager stacks a border or veil above that window,
 * or in front when there is none.
 */
#include "TilerUI/Overlays/OverlayPlan.h"

#include <algorithm>

namespace brivola::OverlayPlanner {

namespace {

// The tile's front window, when the snapshot knows one; the lists may be shorter than `tiles`.
const OverlayFront* frontOf(const DisplayOverlay& overlay, std::optional<int> tile) {
    // The pointer returned refers into the snapshot, so it is good only as long as the overlay is.
    if (!tile || *tile < 0 || static_cast<std::size_t>(*tile) >= overlay.fronts.size()) {
        return nullptr;
    }
    const std::optional<OverlayFront>& front = overlay.fronts[static_cast<std::size_t>(*tile)];
    return front ? &*front : nullptr;
}

const TileRect* tileOf(const DisplayOverlay& overlay, int tile) {
    if (tile < 0 || static_cast<std::size_t>(tile) >= overlay.tiles.size()) {
        return nullptr;
    }
    return &overlay.tiles[static_cast<std::size_t>(tile)];
}

} // namespace

OverlayPlan plan(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings, bool hasScreens,
                 const WindowNumberLookup& windowNumber) {
    OverlayPlan plan;
    if (!settings.isEnabled || !hasScreens) {
        return plan;
    }
    auto numberOf = [&](const OverlayFront* front) -> std::optional<std::int64_t> {
        return front && windowNumber ? windowNumber(*front) : std::nullopt;
    };
    auto addBorder = [&](const TileRect& rect, bool active, const OverlayFront* front) {
        plan.borders.push_back({rect.inset(-borderOutset), OverlayStyle::border(active), numberOf(front)});
    };
    // Decided over all displays at once: if none has an active tile, nothing is dimmed. With one
    // active among two tiles here and three tiles on a display without any, 1 + 3 = 4 veils
    // result.
    const bool noVeils =
        !settings.dimOthers ||
        std::none_of(overlays.begin(), overlays.end(), [](const auto& o) { return o.active.has_value(); });

    for (const DisplayOverlay& overlay : overlays) {
        if (overlay.focusTile) {
            // Focus mode shows one window alone: its outline, never veils.
            const OverlayFront* front = frontOf(overlay, overlay.focusTile);
            const TileRect* tile = tileOf(overlay, *overlay.focusTile);
            // The front window's own frame wins over the tile's rectangle, which stands in when no
            // front is known; with neither there is no border.
            if (settings.highlight != HighlightStyle::none && (front || tile)) {
                addBorder(front ? front->frame : *tile, true, front);
            }
        } else {
            for (std::size_t j = 0; j < overlay.tiles.size(); ++j) {
                const TileRect& tile = overlay.tiles[j];
                const OverlayFront* front = frontOf(overlay, static_cast<int>(j));
                const bool isActive = overlay.active && *overlay.active == static_cast<int>(j);
                if (settings.highlight == HighlightStyle::allBorders ||
                    (settings.highlight == HighlightStyle::activeBorder && isActive)) {
                    addBorder(tile, isActive, front);
                }
                if (!noVeils && !isActive) {
                    plan.veils.push_back({tile, OverlayStyle::veil(settings.dimAmount), numberOf(front)});
                }
            }
        }
        if (overlay.isClean) {
            // Stands outside the focus branch, so a clean display gets its backdrop in either
            // case.
            plan.plains.push_back(
                {overlay.display.full, OverlayStyle::plain(settings.cleanTone), std::nullopt});
        }
    }
    return plan;
}

} // namespace brivola::OverlayPlanner
