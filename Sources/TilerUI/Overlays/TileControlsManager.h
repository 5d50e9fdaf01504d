#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerCore/TilerSettings.h"
#include "TilerSystem/Controller/DisplayOverlay.h"
#include "TilerSystem/Controller/TileAction.h"
#include "TilerUI/Overlays/HandleView.h"
#include "TilerUI/Overlays/TileHandlePlan.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace brivola {

// Puts a tile handle in a small floating panel near the top of each tile that should have one, widens
// it while it is open, and shows it only while the tile's front window is the window on top at the
// handle, checking twice a second. Its panels come from a pool that only grows. Main thread only.
class TileControlsManager final {
public:
    using Act = std::function<void(TileAction, const std::string& display, int tile)>;

    explicit TileControlsManager(Platform platform);
    ~TileControlsManager();
    TileControlsManager(const TileControlsManager&) = delete;
    TileControlsManager& operator=(const TileControlsManager&) = delete;

    // Rebuilds and places every handle from the snapshot; button presses go to `act`.
    void update(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings, Act act);
    // Hides every handle and stops the on-top check; the panels stay in the pool.
    void hide();

    // The pool in creation order, and what each panel was last built for.
    std::vector<QWidget*> panels() const;
    HandleView* handle(std::size_t panel) const;
    const std::vector<TileHandlePlan::Placed>& placed() const { return placed_; }
    const std::set<std::string>& openKeys() const { return openKeys_; }
    bool isWatching() const { return watch_.isHeld(); }

private:
    struct Slot;
    class OwnWindowWatch;

    void showOnlyWhereTheWindowIsOnTop();
    void setOpen(const std::string& key, bool open);

    Platform platform_;
    std::vector<std::unique_ptr<Slot>> panels_;
    std::vector<TileHandlePlan::Placed> placed_;
    std::set<std::string> openKeys_;
    Registration watch_;
    Registration recheck_;
    std::unique_ptr<OwnWindowWatch> ownWindows_;
    Registration lookWatch_;
};

} // namespace brivola
