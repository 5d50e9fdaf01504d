#pragma once

#include "Platform/ParkMarks.h"
#include "TilerCore/TileRect.h"
#include "TilerCore/WindowId.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace brivola {

// The windows parked beyond the screens while their workspace is not showing: the frame each goes back to,
// those the desktop would not let leave the screens and that were minimised instead, and the marks that let
// a later copy put them back. Moves no window itself.
class Parking {
public:
    bool isParked(WindowId window) const { return frames_.contains(window); }
    // The frames the parked windows go back to.
    const std::map<WindowId, TileRect>& frames() const { return frames_; }
    // The window leaves `frame` for the parking corner. One still waiting to be restored from an earlier
    // parking is minimised already.
    void park(WindowId window, const TileRect& frame);
    // The desktop kept the parked window partly on a screen, and it was minimised instead.
    void minimizedInPlace(WindowId window) { minimized_.insert(window); }
    bool isMinimized(WindowId window) const { return minimized_.contains(window); }
    // The mark that puts the window back as its records stand now; none when it is not parked.
    std::optional<ParkMark> mark(WindowId window) const;

    // Ends the window's parking: the frame it goes back to, none when it was not parked.
    std::optional<TileRect> take(WindowId window);
    // Ends every parking, with the frames the windows go back to.
    std::map<WindowId, TileRect> takeAll();
    // Once its frame is taken: whether the window was minimised as it parked, and it is no longer so
    // recorded.
    bool release(WindowId window);

    // A window minimised as it parked, back on a workspace whose desktop is not showing: a window manager
    // keeps a window of another desktop minimised when asked to restore it, so it is restored once that
    // desktop shows.
    void waitForReturn(WindowId window) { waiting_.insert(window); }
    bool isWaiting(WindowId window) const { return waiting_.contains(window); }
    // The window's desktop shows: true when it was waiting to be restored.
    bool returned(WindowId window) { return waiting_.erase(window) != 0; }
    // Every window still waiting, none waiting any more.
    std::set<WindowId> takeWaiting();

    // Whether the desktop showed a parked window again (a window switcher, a taskbar, another program's
    // activation): restored from our minimising once seen minimised, or `newlyFocused`. `isMinimizedNow`
    // is asked only of a window minimised as it parked.
    bool broughtBack(WindowId window, const std::function<bool()>& isMinimizedNow, bool newlyFocused);
    // The first window a pass found brought back, for its workspace to show after the pass.
    void noteBroughtBack(WindowId window);
    std::optional<WindowId> takeBroughtBack();

    // Drops everything kept of the window.
    void forget(WindowId window);

private:
    std::map<WindowId, TileRect> frames_;
    std::set<WindowId> minimized_;
    std::set<WindowId> waiting_;
    // Of the windows minimised as they parked, those a pass has seen minimised.
    std::set<WindowId> seenMinimized_;
    std::optional<WindowId> broughtBack_;
};

} // namespace brivola
