#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/WindowRef.h"

#include <vector>

namespace brivola {

// What puts a parked window back: the frame it had (top-left desktop coordinates) and whether the tiler
// minimised it as it parked it.
struct ParkMark {
    PlatformRect frame{};
    bool minimized = false;

    bool operator==(const ParkMark&) const = default;
};

struct MarkedWindow {
    WindowRef window{};
    ParkMark mark{};

    bool operator==(const MarkedWindow&) const = default;
};

// Marks kept on the windows the tiler parks, with the windows themselves, so that whatever ends this copy
// (a kill, a crash, a window manager restarting meanwhile) a later copy can put them back.
class ParkMarks {
public:
    virtual ~ParkMarks() = default;

    // Marks the window as parked by this copy; false when it cannot be marked (the window is gone).
    virtual bool setParkMark(const WindowRef& window, const ParkMark& mark) = 0;
    // Takes the window's mark away, whichever copy set it.
    virtual void clearParkMark(const WindowRef& window) = 0;
    // The windows whose mark a copy left that runs no longer.
    virtual std::vector<MarkedWindow> orphanedParkMarks() = 0;
};

} // namespace brivola
