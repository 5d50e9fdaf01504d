#pragma once

#include "Platform/Accessibility.h"
#include "Platform/HotKeys.h"
#include "Platform/InputState.h"
#include "Platform/RunLoop.h"
#include "Platform/Screens.h"
#include "Platform/WindowList.h"
#include "Platform/WindowStacking.h"
#include "Platform/Workspace.h"

#include <memory>
#include <string>

namespace brivola {

class X11Desktop;

// The X11 platform services on one connection. The backend hooks the connection's descriptor into the
// run loop; a loop that cannot watch descriptors calls `processPendingEvents` when `fd` is readable.
// Callbacks run from the run loop.
class X11Backend {
public:
    // Empty when the display cannot be opened.
    static std::unique_ptr<X11Backend> open(RunLoop& loop, const std::string& display = {});
    ~X11Backend();

    Accessibility& accessibility();
    WindowList& windowList();
    HotKeys& hotKeys();
    Workspace& workspace();
    Screens& screens();
    InputState& input();
    WindowStacking& stacking();

    int fd() const;
    void processPendingEvents();
    X11Desktop& desktop();

private:
    struct Parts;
    explicit X11Backend(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

} // namespace brivola
