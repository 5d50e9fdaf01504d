/*
 * Joins a test X server to a backend connected to it, and gives tests the means to start clients,
 * find their windows, read frames and press keys. Window lists and frames come from the backend,
 * while map states and fake input go over the server's own connection. The backend's event loop is
 * registered with the server as a pump, so it can handle events while a test waits. Teardown goes
 * the other way round: pumps first, then the backend.
 */
#include "X11Harness.h"

#include "Platform/X11/X11Desktop.h"

#include <cmath>
#include <signal.h>
#include <stdexcept>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace brivola {

X11Harness::X11Harness(XServer::Options options) : server(options) {
    backend = X11Backend::open(loop, server.display());
    if (backend == nullptr) {
        throw std::runtime_error("the backend could not connect");
    }
    // A zero timeout handles what is ready and returns, so a wait can go back to testing its
    // condition. The callback holds this object's address and must be removed before the backend
    // goes.
    server.addPump(backend->fd(), [this] { loop.runOnce(std::chrono::milliseconds(0)); });
}

X11Harness::~X11Harness() {
    server.clearPumps();
    backend.reset();
}

pid_t X11Harness::start(const std::vector<std::string>& argv, std::size_t windows) {
    pid_t pid = server.spawn(argv);
    // On a timeout the exception sets what the backend saw beside what the server says, to show
    // where the window got lost.
    if (!server.waitUntil([&] { return windowsOf(pid).size() >= windows; })) {
        std::string seen;
        for (const X11Window& w : backend->desktop().windows()) {
            seen += " " + std::to_string(w.client.window) + "/pid " + std::to_string(w.client.pid) +
                    (w.listed ? "/listed" : "/unlisted") + "/desktop " +
                    std::to_string(w.client.desktop.value_or(99));
        }
        // Read from the server and not from the backend. The text stays empty if the list cannot
        // be read, which differs from a list of 0 windows.
        auto& c = server.connection();
        xcb_ewmh_get_windows_reply_t list{};
        std::string clients;
        if (xcb_ewmh_get_client_list_reply(&c.ewmh(), xcb_ewmh_get_client_list(&c.ewmh(), 0), &list,
                                           nullptr) != 0) {
            clients = std::to_string(list.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&list);
        }
        throw std::runtime_error("no window of " + argv.front() + " (pid " + std::to_string(pid) +
                                 ") showed up; seen:" + seen + "; client list " + clients + "; found " +
                                 std::to_string(server.findClient("BrivolaTestClient")) + "; alive " +
                                 std::to_string(::kill(pid, 0) == 0) + "; wm " +
                                 std::to_string(backend->desktop().hasWindowManager()));
    }
    // A manager names the window before it shows it: wait until it is on screen.
    auto& c = server.connection();
    // Viewable means that the window and all its ancestors are mapped, so a client inside a frame
    // not yet shown still counts as hidden. A timeout here is not reported.
    server.waitUntil([&] {
        for (const WindowRef& window : windowsOf(pid)) {
            auto attributes =
                c.reply(xcb_get_window_attributes_reply,
                        xcb_get_window_attributes(c.xcb(), static_cast<xcb_window_t>(window.token)));
            if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
                return false;
            }
        }
        return true;
    });
    return pid;
}

pid_t X11Harness::startTestClient(const std::vector<std::string>& arguments, std::size_t windows) {
    std::vector<std::string> argv = {BRIVOLA_TEST_CLIENT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return start(argv, windows);
}

std::vector<WindowRef> X11Harness::windowsOf(pid_t pid) {
    // A failed lookup becomes an empty list, so polls treat it as a window that has not appeared
    // yet.
    return backend->windowAccess().windowsOf(pid).value_or(std::vector<WindowRef>{});
}

std::optional<PlatformRect> X11Harness::frameOf(const WindowRef& window) {
    return backend->windowAccess().frame(window);
}

bool X11Harness::showsOnScreen(const WindowRef& window) {
    auto& c = server.connection();
    auto attributes = c.reply(xcb_get_window_attributes_reply,
                              xcb_get_window_attributes(c.xcb(), static_cast<xcb_window_t>(window.token)));
    const auto frame = frameOf(window);
    if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !frame) {
        return false;
    }
    const double width = c.screen().width_in_pixels;
    const double height = c.screen().height_in_pixels;
    // Any overlap with the screen is enough. On a 1920 wide screen a 300 wide frame counts at x
    // 1919 but not at 1920, nor at -300, where its right edge is 0.
    return frame->x < width && frame->x + frame->width > 0 && frame->y < height &&
           frame->y + frame->height > 0;
}

void X11Harness::pressKey(std::uint32_t keysym, const std::vector<std::uint32_t>& modifierKeysyms) {
    auto& c = server.connection();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
    auto code = [&](std::uint32_t sym) {
        // Takes the first keycode that yields the symbol, or 0 if the keyboard has none.
        XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, sym));
        return codes != nullptr ? codes.get()[0] : xcb_keycode_t{0};
    };
    auto fake = [&](std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(c.xcb(), type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    };
    for (std::uint32_t modifier : modifierKeysyms) {
        fake(XCB_KEY_PRESS, code(modifier));
    }
    fake(XCB_KEY_PRESS, code(keysym));
    fake(XCB_KEY_RELEASE, code(keysym));
    // Modifiers go down in the given order and come up in reverse, after the key itself, so they
    // are held for the whole stroke.
    for (auto it = modifierKeysyms.rbegin(); it != modifierKeysyms.rend(); ++it) {
        fake(XCB_KEY_RELEASE, code(*it));
    }
    c.sync();
    xcb_key_symbols_free(symbols);
}

bool near(const PlatformRect& a, const PlatformRect& b, double slack) {
    // The slack includes its limit and applies to each value by itself, so with 2 px the right
    // edge may be off by up to 4.
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack &&
           std::abs(a.width - b.width) <= slack && std::abs(a.height - b.height) <= slack;
}

} // namespace brivola
