#include "TilerCore/TilingManagers.h"
#include "TilerSystem/Controller/TilerController.h"

#include <chrono>

namespace brivola {

namespace {

// A manager that takes over frames every window (and one that quits gives them back) in the moments after
// it announces itself: the layout waits until that is done.
constexpr Duration managerSettleDelay = std::chrono::milliseconds(500);

} // namespace

void TilerController::windowManagerChanged() {
    followWindowManager();
    if (standingAsideFor_) {
        managerRetileWork_.cancel();
        return;
    }
    // Each further change (the old manager going after the new one came) puts the layout off again.
    managerRetileWork_ = platform_.runLoop.after(managerSettleDelay, [this] {
        if (started_ && !standingAsideFor_) {
            retile();
        }
    });
}

void TilerController::followWindowManager() {
    const std::optional<std::string> name = platform_.workspace.windowManagerName();
    if (!name || !TilingManagers::tilesItself(*name)) {
        if (standingAsideFor_) {
            log_.notice(*standingAsideFor_ + " no longer runs: Brivola arranges the windows again");
            standingAsideFor_.reset();
            if (onStateChange) {
                onStateChange();
            }
        }
        return;
    }
    if (standingAsideFor_ == name) {
        return;
    }
    standingAsideFor_ = name;
    log_.notice(*name + " already tiles the windows: Brivola leaves them to it");
    const std::optional<std::string> display = activeDisplayKey();
    if (onStateChange) {
        onStateChange();
    }
    if (display && onUIRequest) {
        onUIRequest(UIRequest::floatHUD("Windows already tiled",
                                        *name + " arranges the windows itself, so Brivola leaves them to it",
                                        *display));
    }
}

} // namespace brivola
