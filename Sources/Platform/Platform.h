#pragma once

// The platform layer: the desktop services the tiler calls, as interfaces with one backend each for the
// simulated desktop (Sim/), X11 (X11/) and the production run loop. Nothing above this layer knows which
// backend it runs on. Every object gets the services it needs through a `Platform` handed to its
// constructor; there is no global instance.
//
// Ground rules for every backend:
// - All calls are made on the main thread. Callbacks (timers, delayed work, notifications, observers,
//   hot keys) are queued on the run loop and run from it, never inline from the call that caused them.
// - The backend outlives what it hands out. Registrations and observers remove their callback when they
//   are destroyed, so hold them in the object whose members the callback uses.
// - Calls answer plain typed values, and none or false when they fail. Rounding, retries, coordinate flips,
//   filters and what a window's kind means for tiling belong to the callers above this layer, written once
//   for every backend.
// - Coordinates: window frames, positions and sizes and window-list bounds are top-left desktop coordinates
//   (y grows downwards from the top of the first screen); screen frames and the pointer are bottom-left
//   (y grows upwards from the bottom of the first screen).
//
// Testing on the simulated desktop (Platform/Sim/SimDesktop.h, target PlatformSim):
//
//     SimDesktop desk; // virtual time 0, trusted, no screens, this process listed as an accessory app
//     desk.addScreen({.frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}});
//     std::int32_t pid = desk.launchApp({.bundleIdentifier = "com.example.notes", .localizedName = "Notes"});
//     SimWindowId note = desk.openWindow(pid, {.title = "Todo", .frame = {100, 100, 800, 600}});
//     desk.window(note).minSize = PlatformSize{500, 300}; // behaviour is plain data on the window
//
//     Thing thing(desk.platform()); // the code under test
//     desk.advance(secondsSpan(0.15)); // runs everything that falls due, in deadline order
//     desk.runUntilIdle();             // runs one-shot work until none is left (repeating timers tick along)
//     EXPECT_EQ(desk.window(note).frame, (PlatformRect{0, 0, 720, 900}));
//
// - Time is virtual and exact: `advance`, `runDue` (only what is due now) and `runUntilIdle` drive the
//   loop; a blocking `RunLoop::sleep` or a slow call to an app moves time on without running the
//   loop, while the simulated apps go on acting (`simulateAfter` schedules such app-side events).
// - Apps and windows are changed the way their users and owners would: `moveWindow`, `closeWindow`,
//   `setMinimized`, `focusWindow`, `quitApp`; each queues the matching window events.
// - Misbehaviour on demand, by fields of `SimApp` and `SimWindow`: `responseDelay` (calls past their
//   answer time-out wait the time-out and fail), `listingFails`, `refusedEvents`, `observerFails`,
//   `sizeDelay`, `takesSize`, `takesMinimize`, `declaresMinSize`, `readsBeforeDeath`, `failingCalls` (a
//   set of `SimCall`); the window's `kind`; constraints `minSize` (a window bigger than asked, and its
//   facts' minimum), `maxSize`, `sizeIncrement`, `isResizable`; `setWindowListReadable(false)` for an
//   unreadable window list.
// - `desk.elementOf(window)` is a window's `WindowRef`, `desk.windowOf(ref)` the way back.
// - Screens: `addScreen`, `removeScreen`, `setScreenFrames`, `arrangeScreens`; the pointer, buttons and
//   keys: `movePointer`, `setMouseButtons`, `setModifiers`, `pressHotKey`; the system: `setTrusted`,
//   `changeSpace`, `switchSpace` and `moveToSpace` (spaces: windows elsewhere are hidden, not gone), `wake`,
//   and the stores behind `desk.system()` (defaults, log, login item, process facts); the desktop's
//   appearance: `setAppearance`.
// - Stacking: `desk.stacking()` is every window front to back with this process's own windows where
//   `WindowStacking::orderAbove` put them; a window raised or opened later goes above them.
// - Compositing: on from the start; `setCompositing` switches it and announces the change.
// - Park marks stay on their windows; `endCopy` ends the copy that set them without taking them away, as a
//   kill does, so that they are orphaned.

#include "Platform/Compositing.h"
#include "Platform/DesktopLook.h"
#include "Platform/HotKeys.h"
#include "Platform/InputState.h"
#include "Platform/LogStore.h"
#include "Platform/LoginItem.h"
#include "Platform/ParkMarks.h"
#include "Platform/ProcessFacts.h"
#include "Platform/RunLoop.h"
#include "Platform/Screens.h"
#include "Platform/UserDefaults.h"
#include "Platform/WindowAccess.h"
#include "Platform/WindowList.h"
#include "Platform/WindowStacking.h"
#include "Platform/Workspace.h"

namespace brivola {

// Every platform service, by reference; cheap to copy and hand on.
struct Platform {
    RunLoop& runLoop;
    WindowAccess& windows;
    WindowList& windowList;
    HotKeys& hotKeys;
    Workspace& workspace;
    Screens& screens;
    InputState& input;
    UserDefaults& defaults;
    LoginItem& loginItem;
    LogStore& logStore;
    ProcessFacts& process;
    WindowStacking& stacking;
    Compositing& compositing;
    DesktopLook& desktopLook;
    ParkMarks& parkMarks;
};

} // namespace brivola
