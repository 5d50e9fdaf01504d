#pragma once

#include "Platform/WindowAccess.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Screens.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace brivola {

// Other clients' windows over X: a process's windows are the listed client windows of its pid, and a
// window's facts come from its properties and its frame. Trust is held while the connection is open.
// Frames and sizes are in points, on the screens' scale.
class X11WindowAccess final : public WindowAccess {
public:
    X11WindowAccess(X11Desktop& desktop, const X11Screens& screens, X11CallbackQueue& callbacks);
    ~X11WindowAccess() override;

    bool isTrusted() const override;
    bool promptForTrust() override;
    void setAnswerTimeout(std::int32_t pid, Duration timeout) override;
    void setAnswerTimeout(WindowRef window, Duration timeout) override;
    std::optional<std::vector<WindowRef>> windowsOf(std::int32_t pid) override;
    std::optional<WindowRef> focusedWindowOf(std::int32_t pid) override;
    std::optional<WindowFacts> facts(WindowRef window) override;
    std::optional<PlatformRect> frame(WindowRef window) override;
    bool setFrame(WindowRef window, const PlatformRect& frame) override;
    bool setPosition(WindowRef window, PlatformPoint position) override;
    bool setSize(WindowRef window, PlatformSize size) override;
    bool raise(WindowRef window) override;
    bool setMinimized(WindowRef window, bool minimized) override;
    bool focus(WindowRef window) override;
    std::unique_ptr<WindowWatch> watch(std::int32_t pid, WindowEventHandler handler) override;

    // Hands the desktop's changes to the watches of their processes.
    void deliver(const std::vector<X11Notice>& notices);

    // What the window's type, transient-for and states make of it.
    static WindowKind kindOf(const X11Client& client, const xcb_ewmh_connection_t& ewmh);
    static bool isResizable(const X11Client& client, const xcb_ewmh_connection_t& ewmh);
    static bool hasMinimizeButton(const X11Client& client, const xcb_ewmh_connection_t& ewmh);
    static bool hasFullScreenButton(const X11Client& client, const xcb_ewmh_connection_t& ewmh);

    struct WatchState {
        std::int32_t pid = 0;
        WindowEventHandler handler;
    };
    using Watches = std::set<std::shared_ptr<WatchState>>;

private:
    // The client window a ref names; none for a ref of no window or while trust is not held.
    std::optional<xcb_window_t> clientWindow(WindowRef window) const;
    // The desktop's own record of a known window, else one read into `read`; null for none. Valid until
    // the desktop lists its windows again.
    const X11Client* clientOf(xcb_window_t window, std::optional<X11Client>& read);

    X11Desktop& desktop_;
    const X11Screens& screens_;
    X11CallbackQueue& callbacks_;
    std::shared_ptr<Watches> watches_;
};

} // namespace brivola
