/*
 * Builds the screen records from the desktop's monitors, struts and work area: device frames are
 * cut to their visible part, scaled to points, then flipped to bottom-left coordinates. Every
 * query reads the monitors afresh, and the scale is rebuilt from them. The const queries still
 * update mutable state, which limits repeated log lines and remembers which work area sides the
 * struts explained. Changes reach observers through the callback queue instead of a direct call.
 */
#include "Platform/X11/X11Screens.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace brivola {
namespace {

// No atom has its top three bits set, so no monitor's number is this.
constexpr std::uint32_t wholeRootScreenNumber = 0xffffffff;

// Its own inverse for the same height: with 1080, a frame at y 22 and 698 high moves to 360, and
// flipping that gives 1080 - (360 + 698) = 22 again.
PlatformRect flipped(const PlatformRect& r, double height) {
    return {r.x, height - (r.y + r.height), r.width, r.height};
}

} // namespace

X11Screens::X11Screens(X11Desktop& desktop, X11CallbackQueue& callbacks, X11ScaleFactors factors)
    : desktop_(desktop), callbacks_(callbacks), factors_(std::move(factors)),
      desktopFactor_(X11Scale::readDesktopFactor(desktop.connection()).value_or(1.0)) {}

// Never returns an empty list, which is why screens() may take the first entry without a test.
std::vector<X11Monitor> X11Screens::monitors() const {
    auto monitors = desktop_.monitors();
    const bool none = monitors.empty();
    if (none) {
        // A server without RandR monitors (or with every output off) still has its one screen, and it
        // needs a number and a key as a monitor has them to be tiled.
        X11Monitor whole;
        whole.name = "screen";
        whole.key = X11Monitors::keyFor({}, whole.name);
        whole.nameAtom = wholeRootScreenNumber;
        whole.frame = desktop_.rootFrame();
        whole.primary = true;
        monitors.push_back(whole);
    }
    if (!none) {
        // Reset once a monitor is back, so the next loss of all monitors is logged again.
        wholeRootTold_ = false;
    } else if (!wholeRootTold_ && log_) {
        wholeRootTold_ = true;
        const X11Rect& root = monitors.front().frame;
        log_->write(subsystem_, "screens", LogLevel::notice,
                    "no RandR monitor is active: the whole root window, " + std::to_string(root.width) + "x" +
                        std::to_string(root.height) + ", is tiled as one screen");
    }
    return monitors;
}

X11Scale X11Screens::scaleOf(const std::vector<X11Monitor>& monitors) const {
    std::vector<X11Scale::Screen> screens;
    for (const X11Monitor& monitor : monitors) {
        // Asked by device frame, in the order of the monitors; an empty function or an empty
        // answer both lead to the desktop's factor.
        const std::optional<double> given = factors_ ? factors_(monitor.frame) : std::nullopt;
        screens.push_back({monitor.frame, given.value_or(desktopFactor_)});
    }
    return X11Scale(std::move(screens));
}

X11Scale X11Screens::scale() const {
    return scaleOf(monitors());
}

double X11Screens::flipHeight() const {
    auto all = monitors();
    return all.empty() ? 0.0 : scaleOf(all).screenFrame(all.front().frame).height;
}

std::vector<ScreenRecord> X11Screens::screens() const {
    auto all = monitors();
    auto struts = desktop_.struts();
    auto workArea = desktop_.workArea();
    const X11Rect root = desktop_.rootFrame();
    const X11Scale scale = scaleOf(all);
    // This must be the same height flipHeight() returns, or callers flipping frames back would
    // miss the root coordinates.
    const double height = scale.screenFrame(all.front().frame).height;
    // A side the struts accounted for stays theirs until the manager publishes another work area: it
    // answers a dock that left a moment after the dock is gone.
    std::optional<X11WorkAreaSides> explained;
    if (workArea) {
        explained = X11Monitors::strutSides(*workArea, struts, root.width, root.height);
        // While the work area is unchanged, sides only add up: if a dock explained the top and has
        // left, top stays true though its strut is gone. A different work area starts again from
        // the current struts alone.
        if (strutSides_ && strutSides_->first == *workArea) {
            const X11WorkAreaSides& before = strutSides_->second;
            explained =
                X11WorkAreaSides{explained->left || before.left, explained->top || before.top,
                                 explained->right || before.right, explained->bottom || before.bottom};
        }
        strutSides_ = std::pair{*workArea, *explained};
    }
    std::vector<ScreenRecord> records;
    std::vector<std::pair<std::string, X11Strut>> passedOver;
    for (const X11Monitor& monitor : all) {
        ScreenRecord record;
        record.frame = flipped(scale.screenFrame(monitor.frame), height);
        std::vector<X11Strut> ignored;
        const X11Rect visible = X11Monitors::visibleFrame(monitor.frame, struts, root.width, root.height,
                                                          workArea, all.size() == 1, &ignored, explained);
        record.visibleFrame = flipped(scale.visibleFrame(visible, monitor.frame), height);
        for (const X11Strut& strut : ignored) {
            passedOver.emplace_back(monitor.name, strut);
            // The whole strut is compared along with the monitor's name, so a dock that changes
            // its strut is reported anew.
            if (log_ &&
                std::find(passedOver_.begin(), passedOver_.end(), passedOver.back()) == passedOver_.end()) {
                // The longest text, 0x and eight hex digits, takes 11 bytes with its terminator.
                char window[16];
                std::snprintf(window, sizeof window, "0x%x", strut.window);
                log_->write(subsystem_, "screens", LogLevel::error,
                            "passed over the strut of window " + std::string(window) + " on screen " +
                                monitor.name + ": it would leave less than half of the screen to tile in");
            }
        }
        if (monitor.nameAtom != 0) {
            record.screenNumber = monitor.nameAtom;
        }
        records.push_back(record);
    }
    // Replaced rather than extended: a strut that was accepted or gone this time is forgotten, and
    // is logged again if it is passed over later.
    passedOver_ = std::move(passedOver);
    return records;
}

void X11Screens::setLog(LogStore& store, std::string subsystem) {
    log_ = &store;
    subsystem_ = std::move(subsystem);
}

std::optional<std::string> X11Screens::displayUUID(std::uint32_t screenNumber) const {
    for (const X11Monitor& monitor : monitors()) {
        // Zero means no number here, so it never matches, not even a monitor whose atom is 0.
        if (monitor.nameAtom == screenNumber && screenNumber != 0) {
            return monitor.key;
        }
    }
    return std::nullopt;
}

Registration X11Screens::observeParameters(std::function<void()> handler) {
    return handlers_.add(std::move(handler));
}

void X11Screens::screensChanged() {
    if (!handlers_.empty()) {
        // The posted function captures this copy and not the object itself, so it does not reach
        // into X11Screens when it runs later.
        auto handlers = handlers_;
        callbacks_.post([handlers] { handlers.call(); });
    }
}

} // namespace brivola
