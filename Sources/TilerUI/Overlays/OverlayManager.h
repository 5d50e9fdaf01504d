#pragma once

#include "Platform/Platform.h"
#include "TilerCore/TilerSettings.h"
#include "TilerSystem/Controller/DisplayOverlay.h"
#include "TilerUI/Overlays/OverlayPlan.h"
#include "TilerUI/Overlays/OverlayView.h"

#include <memory>
#include <vector>

namespace brivola {

// Draws the tile borders, the dimming veils and the plain backdrops over other programs' windows. Its
// windows come from three pools that only grow: every update moves the windows it has instead of making
// new ones. Main thread only.
class OverlayManager final {
public:
    explicit OverlayManager(Platform platform);
    ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    // Re-places every overlay window for the state in the snapshots; keeps nothing else between calls.
    // Without a compositor there are no veils, and the borders are cut to their pixels.
    void update(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings);
    // Hides every window; they stay in their pools.
    void hide();

    // A pool's windows in the order they were made, shown or hidden.
    std::vector<OverlayView*> windows(OverlayStyle::Kind kind) const;

private:
    struct Pool {
        OverlayStyle::Kind kind;
        std::vector<std::unique_ptr<OverlayView>> windows;
    };

    void place(Pool& pool, const std::vector<OverlayPlacement>& placements, bool composited);
    // Stacks the placed windows that have a front window above it; answers those whose window is gone.
    std::vector<OverlayView*> order(Pool& pool, const std::vector<OverlayPlacement>& placements);
    const Pool& pool(OverlayStyle::Kind kind) const;

    Platform platform_;
    Pool borders_{OverlayStyle::Kind::border, {}};
    Pool veils_{OverlayStyle::Kind::veil, {}};
    Pool plains_{OverlayStyle::Kind::plain, {}};
};

} // namespace brivola
