#include "Platform/X11/X11WindowAccess.h"

#include "Platform/X11/X11Elements.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <utility>

namespace brivola {
namespace {

bool processExists(std::int32_t pid) {
    return pid > 0 && ::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0;
}

PlatformSize sizeInPoints(const X11Scale& scale, std::int32_t width, std::int32_t height) {
    const PlatformRect points = scale.toPoints(X11Rect{0, 0, std::max(1, width), std::max(1, height)});
    return {points.width, points.height};
}

// 0 and 1 are what toolkits put in a hint they have nothing to say with.
std::optional<PlatformSize> sizeHint(const X11Scale& scale, std::int32_t width, std::int32_t height) {
    if (width <= 1 && height <= 1) {
        return std::nullopt;
    }
    return sizeInPoints(scale, width, height);
}

class X11Watch final : public WindowWatch {
public:
    X11Watch(std::weak_ptr<X11WindowAccess::Watches> registry,
             std::shared_ptr<X11WindowAccess::WatchState> state)
        : registry_(std::move(registry)), state_(std::move(state)) {}

    ~X11Watch() override {
        if (auto registry = registry_.lock()) {
            registry->erase(state_);
        }
    }

private:
    std::weak_ptr<X11WindowAccess::Watches> registry_;
    std::shared_ptr<X11WindowAccess::WatchState> state_;
};

} // namespace

X11WindowAccess::X11WindowAccess(X11Desktop& desktop, const X11Screens& screens, X11CallbackQueue& callbacks)
    : desktop_(desktop), screens_(screens), callbacks_(callbacks), watches_(std::make_shared<Watches>()) {}

X11WindowAccess::~X11WindowAccess() = default;

WindowKind X11WindowAccess::kindOf(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    if (client.hasState(ewmh._NET_WM_STATE_MODAL)) {
        return WindowKind::dialog;
    }
    if (client.isPanel(ewmh)) {
        return WindowKind::other;
    }
    // The first type this side knows decides, as the list is in the client's order of preference.
    for (xcb_atom_t type : client.types) {
        if (type == ewmh._NET_WM_WINDOW_TYPE_NORMAL) {
            return WindowKind::standard;
        }
        if (type == ewmh._NET_WM_WINDOW_TYPE_DIALOG) {
            return WindowKind::dialog;
        }
        if (type == ewmh._NET_WM_WINDOW_TYPE_UTILITY || type == ewmh._NET_WM_WINDOW_TYPE_TOOLBAR ||
            type == ewmh._NET_WM_WINDOW_TYPE_MENU) {
            return WindowKind::floating;
        }
        if (type == ewmh._NET_WM_WINDOW_TYPE_SPLASH || type == ewmh._NET_WM_WINDOW_TYPE_DOCK ||
            type == ewmh._NET_WM_WINDOW_TYPE_DESKTOP || type == ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION ||
            type == ewmh._NET_WM_WINDOW_TYPE_TOOLTIP || type == ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU ||
            type == ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU || type == ewmh._NET_WM_WINDOW_TYPE_COMBO ||
            type == ewmh._NET_WM_WINDOW_TYPE_DND) {
            return WindowKind::other;
        }
    }
    return client.transientFor != XCB_WINDOW_NONE ? WindowKind::dialog : WindowKind::standard;
}

bool X11WindowAccess::isResizable(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    return !client.sizeHints.fixed() && client.allows(ewmh._NET_WM_ACTION_RESIZE);
}

bool X11WindowAccess::hasMinimizeButton(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    if (client.allowedActions) {
        return client.allows(ewmh._NET_WM_ACTION_MINIMIZE);
    }
    return kindOf(client, ewmh) == WindowKind::standard;
}

bool X11WindowAccess::hasFullScreenButton(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    if (client.allowedActions) {
        return client.allows(ewmh._NET_WM_ACTION_FULLSCREEN);
    }
    return kindOf(client, ewmh) == WindowKind::standard && !client.sizeHints.fixed();
}

bool X11WindowAccess::isTrusted() const {
    return !desktop_.connection().isBroken();
}

bool X11WindowAccess::promptForTrust() {
    return isTrusted();
}

// Requests to the server answer at once; there is no application to wait for.
void X11WindowAccess::setAnswerTimeout(std::int32_t, Duration) {}
void X11WindowAccess::setAnswerTimeout(WindowRef, Duration) {}

std::optional<xcb_window_t> X11WindowAccess::clientWindow(WindowRef window) const {
    if (!isTrusted() || X11Elements::kindOf(window) != X11Elements::Kind::window) {
        return std::nullopt;
    }
    return X11Elements::valueOf(window);
}

const X11Client* X11WindowAccess::clientOf(xcb_window_t window, std::optional<X11Client>& read) {
    if (const X11Window* known = desktop_.window(window)) {
        return &known->client;
    }
    auto clients = X11Clients::read(desktop_.connection(), {window});
    if (clients.empty() || !clients.front().alive) {
        return nullptr;
    }
    read = std::move(clients.front());
    return &*read;
}

std::optional<std::vector<WindowRef>> X11WindowAccess::windowsOf(std::int32_t pid) {
    if (!isTrusted()) {
        return std::nullopt;
    }
    const std::vector<xcb_window_t> windows = desktop_.listedWindows(pid);
    if (windows.empty() && !processExists(pid)) {
        return std::nullopt;
    }
    std::vector<WindowRef> refs;
    refs.reserve(windows.size());
    for (xcb_window_t window : windows) {
        refs.push_back(X11Elements::window(window));
    }
    return refs;
}

std::optional<WindowRef> X11WindowAccess::focusedWindowOf(std::int32_t pid) {
    if (!isTrusted()) {
        return std::nullopt;
    }
    const std::vector<xcb_window_t> windows = desktop_.listedWindows(pid);
    if (windows.empty()) {
        return std::nullopt;
    }
    if (const std::optional<xcb_window_t> front = desktop_.frontWindow();
        front && std::find(windows.begin(), windows.end(), *front) != windows.end()) {
        return X11Elements::window(*front);
    }
    // X keeps no focus per process: its front window is the one it would focus.
    const auto& ewmh = desktop_.connection().ewmh();
    for (xcb_window_t window : windows) {
        if (const X11Window* known = desktop_.window(window);
            known != nullptr && !known->client.isMinimized(ewmh)) {
            return X11Elements::window(window);
        }
    }
    return std::nullopt;
}

std::optional<WindowFacts> X11WindowAccess::facts(WindowRef ref) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    if (!window) {
        return std::nullopt;
    }
    // The frame and the scale first: the desktop's record of the client holds only until it next reads
    // from the server.
    const std::optional<X11Rect> device = desktop_.outerFrame(*window);
    if (!device) {
        return std::nullopt;
    }
    const X11Scale scale = screens_.scale();
    std::optional<X11Client> read;
    const X11Client* client = clientOf(*window, read);
    if (client == nullptr) {
        return std::nullopt;
    }
    const auto& ewmh = desktop_.connection().ewmh();
    const X11SizeHints& hints = client->sizeHints;
    return WindowFacts{
        .kind = kindOf(*client, ewmh),
        .title = client->title,
        .frame = scale.toPoints(*device),
        .isMinimized = client->isMinimized(ewmh),
        .isResizable = isResizable(*client, ewmh),
        .isModal = client->hasState(ewmh._NET_WM_STATE_MODAL),
        .isFullScreen = client->hasState(ewmh._NET_WM_STATE_FULLSCREEN),
        .hasMinimizeButton = hasMinimizeButton(*client, ewmh),
        .hasFullScreenButton = hasFullScreenButton(*client, ewmh),
        .sizeIncrement = sizeHint(scale, hints.widthIncrement, hints.heightIncrement),
        .minimumSize = sizeHint(scale, hints.minWidth, hints.minHeight),
    };
}

std::optional<PlatformRect> X11WindowAccess::frame(WindowRef ref) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    if (!window) {
        return std::nullopt;
    }
    const std::optional<X11Rect> device = desktop_.outerFrame(*window);
    if (!device) {
        return std::nullopt;
    }
    return screens_.scale().toPoints(*device);
}

bool X11WindowAccess::setFrame(WindowRef ref, const PlatformRect& frame) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    if (!window) {
        return false;
    }
    std::optional<X11Client> read;
    const X11Client* client = clientOf(*window, read);
    if (client == nullptr) {
        return false;
    }
    const bool resizable = isResizable(*client, desktop_.connection().ewmh());
    const X11Rect target = screens_.scale().toDevice(frame);
    if (!resizable) {
        // A window of one size still moves; the write as a whole did not take.
        desktop_.moveResize(*window, std::pair{target.x, target.y}, std::nullopt);
        return false;
    }
    return !desktop_.moveResize(*window, std::pair{target.x, target.y},
                                std::pair{target.width, target.height});
}

bool X11WindowAccess::setPosition(WindowRef ref, PlatformPoint position) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    if (!window) {
        return false;
    }
    const std::optional<X11Rect> now = desktop_.outerFrame(*window);
    if (!now) {
        return false;
    }
    // The frame's size decides the screen whose scale applies, as Qt picks a window's screen.
    const X11Scale scale = screens_.scale();
    const PlatformRect current = scale.toPoints(*now);
    const X11Rect target = scale.toDevice({position.x, position.y, current.width, current.height});
    return !desktop_.moveResize(*window, std::pair{target.x, target.y}, std::nullopt);
}

bool X11WindowAccess::setSize(WindowRef ref, PlatformSize size) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    if (!window) {
        return false;
    }
    std::optional<X11Client> read;
    const X11Client* client = clientOf(*window, read);
    if (client == nullptr || !isResizable(*client, desktop_.connection().ewmh())) {
        return false;
    }
    const std::optional<X11Rect> now = desktop_.outerFrame(*window);
    if (!now) {
        return false;
    }
    const X11Scale scale = screens_.scale();
    const PlatformRect current = scale.toPoints(*now);
    const X11Rect target = scale.toDevice({current.x, current.y, size.width, size.height});
    return !desktop_.moveResize(*window, std::nullopt, std::pair{target.width, target.height});
}

bool X11WindowAccess::raise(WindowRef ref) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    return window && !desktop_.raise(*window);
}

bool X11WindowAccess::setMinimized(WindowRef ref, bool minimized) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    return window && !desktop_.setMinimized(*window, minimized);
}

bool X11WindowAccess::focus(WindowRef ref) {
    const std::optional<xcb_window_t> window = clientWindow(ref);
    return window && !desktop_.activate(*window);
}

std::unique_ptr<WindowWatch> X11WindowAccess::watch(std::int32_t pid, WindowEventHandler handler) {
    if (!isTrusted() || !processExists(pid) || !handler) {
        return nullptr;
    }
    auto state = std::make_shared<WatchState>(WatchState{pid, std::move(handler)});
    watches_->insert(state);
    return std::make_unique<X11Watch>(watches_, std::move(state));
}

void X11WindowAccess::deliver(const std::vector<X11Notice>& notices) {
    for (const X11Notice& notice : notices) {
        for (const auto& state : *watches_) {
            if (state->pid != notice.pid) {
                continue;
            }
            const WindowRef window =
                notice.window != XCB_WINDOW_NONE ? X11Elements::window(notice.window) : WindowRef{};
            callbacks_.post([weak = std::weak_ptr<WatchState>(state), window, event = notice.event] {
                if (auto alive = weak.lock()) {
                    alive->handler(window, event);
                }
            });
        }
    }
}

} // namespace brivola
