#pragma once

#include "Platform/Screens.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Handlers.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// Screens from the RandR monitors, the primary first. Frames are turned into bottom-left coordinates with
// the first screen's height, so that flipping them back with that height gives root coordinates again.
// The screen number is the server's atom for the monitor's name, and the display UUID comes from the
// output's EDID or else the monitor's name, so a monitor that goes and comes back keeps both. What was read
// is kept until the next event: monitors, panels and the manager's work area all change with one.
class X11Screens final : public Screens {
public:
    X11Screens(X11Desktop& desktop, X11CallbackQueue& callbacks) : desktop_(desktop), callbacks_(callbacks) {}

    std::vector<ScreenRecord> screens() const override;
    std::optional<std::string> displayUUID(std::uint32_t screenNumber) const override;
    Registration observeParameters(std::function<void()> handler) override;

    void screensChanged();
    // The height that turns root coordinates into bottom-left ones; 0 without screens.
    double flipHeight() const;

private:
    struct Kept {
        std::uint64_t eventsRead = 0;
        std::vector<X11Monitor> monitors;
        std::optional<std::vector<ScreenRecord>> records;
    };

    const Kept& kept() const;
    std::vector<X11Monitor> readMonitors() const;

    X11Desktop& desktop_;
    X11CallbackQueue& callbacks_;
    X11HandlerList<> handlers_;
    mutable std::optional<Kept> kept_;
};

} // namespace brivola
