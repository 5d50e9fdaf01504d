#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/WindowRef.h"
#include "TilerCore/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// What a window is, as the tiling policy tells windows apart.
enum class WindowKind : std::uint8_t {
    standard, // an application's ordinary window
    dialog,   // a dialog, a transient or a modal window
    floating, // a palette, toolbar or utility window that floats over its application
    sheet,    // a dialog attached to its parent window
    other,    // splash, dock, menu, tooltip, notification and whatever is not known
};

// One window's facts, all read at the moment of the call. Frames are in top-left desktop points.
struct WindowFacts {
    WindowKind kind = WindowKind::other;
    std::string title;
    PlatformRect frame;
    bool isMinimized = false;
    bool isResizable = false;
    bool isModal = false;
    bool isFullScreen = false;
    bool hasMinimizeButton = false;
    bool hasFullScreenButton = false;
    // The steps the window's size moves in (a terminal's character cell), where it has them.
    std::optional<PlatformSize> sizeIncrement;
    // The smallest size the window asks for, where it says.
    std::optional<PlatformSize> minimumSize;

    bool operator==(const WindowFacts&) const = default;
};

// What happened to a window of a watched process.
enum class WindowEvent : std::uint8_t {
    created,
    destroyed,
    moved,
    resized,
    minimized,
    restored,
    focusChanged, // the process's focused window changed; the ref is null when no window is named
};

using WindowEventHandler = std::function<void(WindowRef window, WindowEvent event)>;

// The watch over one process's windows; destroying it ends the watch and its callbacks.
class WindowWatch {
public:
    virtual ~WindowWatch() = default;
};

// The windows of other processes: what they are, where they are, and the few things done to them. Every
// call is synchronous on the main thread; a window that is gone or does not answer gives the empty answer
// (none, false).
class WindowAccess {
public:
    virtual ~WindowAccess() = default;

    // Whether this process may move other processes' windows now.
    virtual bool isTrusted() const = 0;
    // Asks the user for that right; answers whether it is held at this moment.
    virtual bool promptForTrust() = 0;

    // How long calls to this process (its listing, its focus, its windows) wait for an answer; zero
    // restores the default.
    virtual void setAnswerTimeout(std::int32_t pid, Duration timeout) = 0;
    // The same for one window, over its process's.
    virtual void setAnswerTimeout(WindowRef window, Duration timeout) = 0;

    // The process's windows, front first; none when the process cannot be asked.
    virtual std::optional<std::vector<WindowRef>> windowsOf(std::int32_t pid) = 0;
    // The process's window that has, or would get, its focus.
    virtual std::optional<WindowRef> focusedWindowOf(std::int32_t pid) = 0;

    virtual std::optional<WindowFacts> facts(WindowRef window) = 0;
    // The frame alone, for reading a window back after a write.
    virtual std::optional<PlatformRect> frame(WindowRef window) = 0;

    // Position and size at once, in whole points. It does not wait for the window: the caller reads the
    // frame back later. True when the window took the request.
    virtual bool setFrame(WindowRef window, const PlatformRect& frame) = 0;
    // Single writes, for windows put aside and back without a layout.
    virtual bool setPosition(WindowRef window, PlatformPoint position) = 0;
    virtual bool setSize(WindowRef window, PlatformSize size) = 0;

    // Brings the window to the front of its process's windows.
    virtual bool raise(WindowRef window) = 0;
    virtual bool setMinimized(WindowRef window, bool minimized) = 0;
    // Makes the window its process's focused window and gives it the keyboard.
    virtual bool focus(WindowRef window) = 0;

    // Watches the process's windows, or null when it cannot be watched or would not say when a window
    // opens. Callbacks arrive on the run loop.
    virtual std::unique_ptr<WindowWatch> watch(std::int32_t pid, WindowEventHandler handler) = 0;
};

} // namespace brivola
