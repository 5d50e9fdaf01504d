#pragma once

#include "Platform/HandlerList.h"
#include "Platform/LogStore.h"
#include "Platform/Screens.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Scale.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brivola {

// Screens from the RandR monitors, the primary first. Frames are turned into bottom-left coordinates with
// the first screen's height, so that flipping them back with that height gives root coordinates again.
// The screen number is the server's atom for the monitor's name, and the display UUID comes from the
// output's EDID or else the monitor's name, so a monitor that goes and comes back keeps both. Without any
// monitor the whole root is one screen, with a number no atom has and a key of its own.
// Frames are in points: each screen scales by the factor the interface's toolkit gives it, else by the
// desktop's own scale as the X resources had it when the backend opened (Qt reads them once, at its start).
class X11Screens final : public Screens {
public:
    X11Screens(X11Desktop& desktop, X11CallbackQueue& callbacks, X11ScaleFactors factors = {});

    std::vector<ScreenRecord> screens() const override;
    std::optional<std::string> displayUUID(std::uint32_t screenNumber) const override;
    Registration observeParameters(std::function<void()> handler) override;

    void screensChanged();
    // Where the screens tell of a strut they passed over; nowhere until set.
    void setLog(LogStore& store, std::string subsystem);
    // The height in points that turns top-left coordinates into bottom-left ones; 0 without screens.
    double flipHeight() const;
    // How the screens as they are now turn device pixels into points.
    X11Scale scale() const;

private:
    std::vector<X11Monitor> monitors() const;
    X11Scale scaleOf(const std::vector<X11Monitor>& monitors) const;

    X11Desktop& desktop_;
    X11CallbackQueue& callbacks_;
    X11ScaleFactors factors_;
    double desktopFactor_ = 1;
    HandlerList<> handlers_;
    LogStore* log_ = nullptr;
    std::string subsystem_;
    // Passed over and told of already, so that each is told once.
    mutable std::vector<std::pair<std::string, X11Strut>> passedOver_;
    // The last work area, with the sides the struts have accounted for since it was published.
    mutable std::optional<std::pair<X11Rect, X11WorkAreaSides>> strutSides_;
    // The whole root stands in for missing monitors, and the log has said so.
    mutable bool wholeRootTold_ = false;
};

} // namespace brivola
