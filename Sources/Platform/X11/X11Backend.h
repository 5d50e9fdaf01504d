#pragma once

#include "Platform/Platform.h"
#include "Platform/WindowAccess.h"
#include "Platform/X11/X11Scale.h"

#include <memory>
#include <string>

namespace brivola {

class X11Connection;
class X11Desktop;

// The X11 platform services on one connection. The backend hooks the connection's descriptor into the
// run loop; a loop that cannot watch descriptors calls `processPendingEvents` when `fd` is readable.
// Callbacks run from the run loop. Geometry goes in and out in points: `factors` gives each screen the
// scale the interface's toolkit draws it at; without it, or for a screen it does not know, the desktop's
// Xft.dpi decides.
class X11Backend {
public:
    // Empty when the display cannot be opened.
    static std::unique_ptr<X11Backend> open(RunLoop& loop, const std::string& display = {},
                                            X11ScaleFactors factors = {});
    // On a connection already open; empty when there is none.
    static std::unique_ptr<X11Backend> open(RunLoop& loop, std::unique_ptr<X11Connection> connection,
                                            X11ScaleFactors factors = {});
    ~X11Backend();

    WindowAccess& windowAccess();
    WindowList& windowList();
    HotKeys& hotKeys();
    Workspace& workspace();
    Screens& screens();
    InputState& input();
    WindowStacking& stacking();
    Compositing& compositing();
    ParkMarks& parkMarks();
    // The whole platform: this backend's desktop services on its run loop, with the given stores, facts
    // and appearance source (by default a desktop that states nothing).
    Platform platform(UserDefaults& defaults, LoginItem& loginItem, LogStore& logStore, ProcessFacts& process,
                      DesktopLook& desktopLook = SilentDesktopLook::shared());

    int fd() const;
    void processPendingEvents();
    X11Desktop& desktop();

private:
    struct Parts;
    explicit X11Backend(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

} // namespace brivola
