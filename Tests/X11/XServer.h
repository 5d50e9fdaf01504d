#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Monitors.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brivola {

// An Xvfb server of the test's own (optionally with openbox managing it), the processes started on it,
// and a connection that watches the root window so that waits wake up on events instead of sleeping.
class XServer {
public:
    struct Options {
        bool windowManager = false;
        bool twoMonitors = false;
        // Xft.dpi in the server's resources (as `xrdb -merge` puts it), set before anything connects; 0 for
        // none.
        int xftDpi = 0;
    };

    explicit XServer(Options options);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    X11Connection& connection() { return *connection_; }
    pid_t openboxPid() const { return openbox_; }
    pid_t serverPid() const { return xvfb_; }

    // Starts a program on this display (stdout and stderr discarded); returns its pid.
    pid_t spawn(const std::vector<std::string>& argv);
    // Runs a program on this display to its end; returns its exit status.
    int run(const std::vector<std::string>& argv);
    void stop(pid_t pid);
    void startWindowManager();
    // Openbox with this configuration file instead of the fixture's own; returns once it answers requests,
    // so that its key grabs and its hold on the clients are in place.
    void startWindowManager(const std::string& configFile);
    void stopWindowManager();
    // A round trip through the window manager: it handles requests in order, so its answer to one sent now
    // proves it has handled everything that reached it before (and sent what that made it send). False
    // when no manager answers within a long wait.
    bool syncWindowManager();
    // Ends the server itself, as when the session goes away under its clients.
    void stopServer();

    // Another connection (for example the backend's) whose events must be handled while waiting.
    void addPump(int fd, std::function<void()> pump);
    void clearPumps() { pumps_.clear(); }
    // Checks `done` after every batch of events until it holds or the time is up: a last resort against a
    // hang, long enough for a busy machine.
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // The top-level window ids that carry WM_CLASS, found on the fixture's connection.
    xcb_window_t findClient(const std::string& wmClass);
    // A window's box in device pixels, its border included; empty when the window is gone.
    X11Rect outerGeometry(xcb_window_t window);

private:
    pid_t launch(const std::vector<std::string>& argv, int keepFd);
    bool askWindowManager(int attempts, std::chrono::milliseconds each);
    void pumpAll();

    std::string display_;
    std::string home_;
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    std::vector<pid_t> children_;
    std::unique_ptr<X11Connection> connection_;
    std::vector<std::pair<int, std::function<void()>>> pumps_;
};

} // namespace brivola
