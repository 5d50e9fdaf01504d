#pragma once

#include "Platform/X11/X11Backend.h"
#include "PollRunLoop.h"
#include "XServer.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace brivola {

// A server of the test's own, the backend under test on it, and a loop that runs the backend's callbacks.
struct X11Harness {
    explicit X11Harness(XServer::Options options);
    ~X11Harness();

    // Starts a client and waits until the backend lists `windows` windows of its process.
    pid_t start(const std::vector<std::string>& argv, std::size_t windows = 1);
    pid_t startTestClient(const std::vector<std::string>& arguments, std::size_t windows = 1);
    std::vector<WindowRef> windowsOf(pid_t pid);
    std::optional<PlatformRect> frameOf(const WindowRef& window);
    // Whether any pixel of the window shows on the root: it is mapped and its frame reaches onto it.
    bool showsOnScreen(const WindowRef& window);
    bool waitUntil(const std::function<bool()>& done) { return server.waitUntil(done); }
    // Presses and releases a key with modifiers held, through XTest.
    void pressKey(std::uint32_t keysym, const std::vector<std::uint32_t>& modifierKeysyms = {});

    XServer server;
    PollRunLoop loop;
    std::unique_ptr<X11Backend> backend;
};

// Whether two rectangles agree within a slack on every side.
bool near(const PlatformRect& a, const PlatformRect& b, double slack);

} // namespace brivola
