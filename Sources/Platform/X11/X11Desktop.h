#pragma once

#include "Platform/WindowAccess.h"
#include "Platform/X11/X11Client.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11FrameCache.h"
#include "Platform/X11/X11Monitors.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brivola {

// One client window as the desktop holds it now.
struct X11Window {
    X11Client client;
    xcb_window_t frame = XCB_WINDOW_NONE; // the root's child that holds it: the manager's frame, or itself
    bool listed = false;                  // a window of the current desktop (or sticky) that a tiler may see
};

// A change the desktop noticed for one client window, for the watches of its process.
struct X11Notice {
    std::int32_t pid = 0;
    xcb_window_t window = XCB_WINDOW_NONE; // none for a change of the whole app (focus)
    WindowEvent event = WindowEvent::created;
};

// The X desktop as one ordinary client sees it: the client windows and their processes (found with or
// without an EWMH window manager), their frames, and the changes to them. Reads are pipelined; every
// request that may fail answers a failure instead of aborting.
class X11Desktop {
public:
    struct Listener {
        std::function<void(const std::vector<X11Notice>&)> notices;
        std::function<void(const std::vector<std::int32_t>& launched, const std::vector<std::int32_t>& gone)>
            apps;
        std::function<void()> desktopSwitched;
        std::function<void()> screensChanged;
        std::function<void(const xcb_key_press_event_t&)> keyPressed;
        std::function<void()> keyboardChanged;
        // The notices of windows that mapped went out ahead of the reads that list them: those reads wait
        // until `resume` is called, soon and after the notices. Without it they are done at once.
        std::function<void()> resume;
    };

    static std::unique_ptr<X11Desktop> open(const std::string& display = {});
    // On a connection already open.
    static std::unique_ptr<X11Desktop> open(std::unique_ptr<X11Connection> connection);
    ~X11Desktop();

    X11Connection& connection() { return *connection_; }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    // Reads and handles whatever the server sent; callbacks of the listener run from here.
    void processPendingEvents();
    // Goes on with what was left for after the notices of new windows.
    void resume();

    // Whether a window manager runs now: its check window must still exist.
    bool hasWindowManager();
    // Every client window, bottom to top; refreshed when events said something changed.
    const std::vector<X11Window>& windows();
    const X11Window* window(xcb_window_t client);
    // The listed windows of one process, front to back.
    std::vector<xcb_window_t> listedWindows(std::int32_t pid);
    // The manager's desktop showing now; absent without a manager that has desktops.
    std::optional<std::uint32_t> currentDesktop();
    // Pids of the processes that have client windows, in the order they were first seen.
    std::vector<std::int32_t> processes();

    // The frame the user sees, in root coordinates: the client with its decorations and borders, without
    // the invisible borders some managers give their frame windows.
    std::optional<X11Rect> outerFrame(xcb_window_t client, X11Failure* failure = nullptr);
    // Moves the visible frame's top-left corner and/or gives it a size, with one request that nobody
    // waits for: the server's or the manager's ConfigureNotify tells the outcome.
    std::optional<X11Failure> moveResize(xcb_window_t client,
                                         std::optional<std::pair<std::int32_t, std::int32_t>> at,
                                         std::optional<std::pair<std::int32_t, std::int32_t>> size);
    std::optional<X11Failure> raise(xcb_window_t client);
    std::optional<X11Failure> activate(xcb_window_t client);
    std::optional<X11Failure> setMinimized(xcb_window_t client, bool minimized);
    // The window with the focus, as a client window; none when nobody has it.
    std::optional<xcb_window_t> activeWindow();
    // The window the user works in: the active one, except while a window of this process has the focus
    // (a window manager focuses a clicked panel, too), when it is the one that had the focus before.
    std::optional<xcb_window_t> frontWindow();

    // These three are read again only once the server said they may have changed.
    std::vector<X11Monitor> monitors();
    // The root window as the server last said it is: it grows and shrinks with the monitors.
    X11Rect rootFrame() const { return rootFrame_; }
    std::vector<X11Strut> struts();
    std::optional<X11Rect> workArea();

private:
    // WM_STATE's values (ICCCM) and _NET_WM_DESKTOP's "on every desktop" (EWMH).
    static constexpr std::uint32_t normalState = 1;
    static constexpr std::uint32_t iconicState = 3;
    static constexpr std::uint32_t allDesktops = 0xffffffff;

    explicit X11Desktop(std::unique_ptr<X11Connection> connection);
    void inspect(const xcb_generic_event_t& event);
    void handle(const xcb_generic_event_t& event);
    void refresh();
    // The windows as the events taken so far leave them.
    const std::vector<X11Window>& current();
    // The server said something of this window: it is read again, and the list with it.
    void readAgain(xcb_window_t window);
    void propertyChanged(xcb_window_t window, xcb_atom_t atom);
    void rereadChanged();
    bool listable(const X11Client& client) const;
    // On the desktop that shows, on every desktop, or where there are no desktops.
    bool onCurrentDesktop(const X11Client& client) const;
    void watch(xcb_window_t window);
    // A window that maps or is framed while its client has other windows here is told of at once, for
    // that client's process, before any of it is read. Answers whether a notice went out.
    bool announceArrivals();
    void noticeChanges();
    bool wmRoundTrip();
    void askForExtents();
    void extentsAnswered();
    void forgetFrame(xcb_window_t client);
    std::optional<X11Failure> restackOnTop(xcb_window_t client);
    // The geometry of a child of the root, borders included: known from the server's last word on it
    // (the caller has just read what the server sent), else asked for.
    std::optional<X11Rect> topLevelFrame(xcb_window_t topLevel, X11Failure* failure);
    std::vector<X11Strut> readStruts();
    std::optional<X11Rect> readWorkArea();

    // What a frame holds around its client: the visible decorations (_NET_FRAME_EXTENTS, else what the
    // frame holds beyond the client), the frame window's invisible borders, and the client's own border.
    struct Decoration {
        xcb_window_t frame = XCB_WINDOW_NONE;
        std::int32_t left = 0, right = 0, top = 0, bottom = 0;
        std::int32_t insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
        std::int32_t border = 0;
    };
    // Read once per client and frame, again when the manager changes its extents.
    std::optional<Decoration> decoration(xcb_window_t client, xcb_window_t frame, X11Failure* failure);
    // Whether the manager running now takes _NET_MOVERESIZE_WINDOW.
    bool takesMoveResize();
    std::optional<xcb_window_t> readActiveWindow(bool managed);
    // An event said the active window may have changed.
    void forgetActive();

    struct Seen {
        std::int32_t pid = 0;
        X11Rect frame;
        bool minimized = false;
        bool operator==(const Seen&) const = default;
    };
    // All the desktop holds of one window: a client the list names, or one the server spoke of.
    struct Record {
        // What was read of it, until the server says it changed.
        std::optional<X11Client> read;
        xcb_window_t frame = XCB_WINDOW_NONE; // the root's child that holds it, once looked for
        std::optional<std::size_t> position;  // where `windows_` holds it
        std::optional<Seen> seen;             // as the last notices told of it
        std::optional<Decoration> decoration;
        // A property changed that leaves the list as it is: read again when looked at.
        bool changed = false;
        // The server spoke of it since the list was last read: what a read under way brings is not kept.
        bool spokenOf = false;
        bool awaited = false; // passed over until it carries WM_CLASS (or WM_STATE under a manager)
        bool moved = false;   // its frame was configured since the last notices
        // The process told of it by `announceArrivals` before it was listed; `gone` once it unmapped
        // or went before that.
        std::int32_t announced = 0;
        bool gone = false;
        bool holdsNothing() const {
            return !read && frame == XCB_WINDOW_NONE && !position && !seen && !decoration && !changed &&
                   !spokenOf && !awaited && !moved && announced == 0;
        }
    };
    Record* record(xcb_window_t window);

    std::unique_ptr<X11Connection> connection_;
    Listener listener_;
    xcb_window_t probe_ = XCB_WINDOW_NONE; // an unmapped window of ours for window-manager round trips
    std::optional<bool> hasWindowManager_;
    xcb_window_t wmCheck_ = XCB_WINDOW_NONE;
    xcb_window_t wmCandidate_ = XCB_WINDOW_NONE; // what the root names as the manager's check window
    std::vector<X11Window> windows_;
    std::optional<std::uint32_t> currentDesktop_;
    std::map<xcb_window_t, Record> records_;
    std::map<xcb_window_t, xcb_window_t> frameToClient_; // of the windows listed in `windows_`
    X11FrameCache frames_;
    // Per manager (its check window): whether it takes _NET_MOVERESIZE_WINDOW, and whether it answers
    // _NET_REQUEST_FRAME_EXTENTS; asked once.
    std::optional<std::pair<xcb_window_t, bool>> moveResizeSupport_;
    std::optional<std::pair<xcb_window_t, bool>> answersRequests_;
    // The first such request goes out when a manager is found, and its answer is taken as it comes: the
    // first round trip does not wait for a manager that had its time to answer and did not.
    std::optional<std::pair<xcb_window_t, std::chrono::steady_clock::time_point>> extentsAsked_;
    bool stale_ = true;        // everything is read afresh
    bool listChanged_ = false; // the list is read again, and the windows the server spoke of since
    bool anyChanged_ = false;  // some record may be `changed`
    bool anyMoved_ = false;    // some record may have `moved`
    bool refreshing_ = false;
    bool structureChanged_ = false;
    std::vector<xcb_window_t> arrivals_; // mapped or framed since the last notices, not override-redirect
    bool held_ = false;                  // the rest waits for `resume`
    std::vector<std::int32_t> processOrder_;
    std::set<std::int32_t> seenProcesses_;
    std::set<std::int32_t> notifiedProcesses_;
    std::optional<xcb_window_t> lastActive_;
    // The active window as last read, until a focus or active-window event says it may have changed.
    std::optional<std::optional<xcb_window_t>> knownActive_;
    std::uint64_t activeForgotten_ = 0; // how often `knownActive_` was dropped
    // The last active window of another process.
    std::optional<xcb_window_t> lastForeignActive_;
    std::vector<X11Strut> struts_; // as last announced
    std::optional<std::vector<X11Monitor>> knownMonitors_;
    std::optional<std::vector<X11Strut>> knownStruts_;
    std::optional<std::optional<X11Rect>> knownWorkArea_;
    bool desktopSwitched_ = false;
    bool screensChanged_ = false;
    std::int32_t ownPid_ = 0;
    X11Rect rootFrame_;
};

} // namespace brivola
