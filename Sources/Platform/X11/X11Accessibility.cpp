/*
 * Turns named attribute reads, writes and actions on opaque elements into calls on the shared
 * X11Desktop, and turns its notices into observer calls. An element's kind picks the path:
 * application and window reads go to separate helpers, while writes and actions work on windows
 * alone. Frames pass through the screens' scale on the way in and out, and X errors come back as
 * AXStatus values. Observers share their state with a registry held here; deliver matches each
 * notice against that registry and posts the handlers to the callback queue.
 */
#include "Platform/X11/X11Accessibility.h"

#include "Platform/AXNames.h"
#include "Platform/X11/X11Elements.h"
#include "Platform/X11/X11WindowAccess.h"

#include <cmath>
#include <string>
#include <unistd.h>
#include <utility>

namespace brivola {
namespace {

using Kind = X11Elements::Kind;

// A pid of zero or below is refused before any path is built. F_OK asks only whether the /proc
// directory is there, not whether it can be read.
bool processExists(std::int32_t pid) {
    return pid > 0 && ::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0;
}

// Maps X error codes to statuses. A window closed before a request reaches the server yields
// XCB_WINDOW or XCB_DRAWABLE, so the caller hears invalidElement; a code with no case here becomes
// cannotComplete.
AXStatus statusOf(const X11Failure& failure) {
    switch (failure.errorCode) {
    case XCB_WINDOW:
    case XCB_DRAWABLE:
        return AXStatus::invalidElement;
    case XCB_VALUE:
    case XCB_MATCH:
        return AXStatus::illegalArgument;
    default:
        return AXStatus::cannotComplete;
    }
}

// The type of the argument chooses the AXValue alternative, and readers must ask for that same
// type. That is why callers wrap the string_view names in std::string before passing them.
template <class T> AXResult<AXValue> answer(T value) {
    return {AXStatus::success, AXValue{std::move(value)}};
}
AXResult<AXValue> fail(AXStatus status) {
    return {status, std::nullopt};
}

// Sheets and other kinds both leave the switch and get "AXUnknown", so the subrole alone does not
// tell them apart.
std::string_view subroleOf(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    switch (X11WindowAccess::kindOf(client, ewmh)) {
    case WindowKind::standard:
        return axname::standardWindow;
    case WindowKind::dialog:
        return axname::dialog;
    case WindowKind::floating:
        return axname::floatingWindow;
    case WindowKind::sheet:
    case WindowKind::other:
        break;
    }
    return "AXUnknown";
}

bool isResizable(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    return X11WindowAccess::isResizable(client, ewmh);
}

bool hasMinimizeButton(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    return X11WindowAccess::hasMinimizeButton(client, ewmh);
}

bool hasFullScreenButton(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    return X11WindowAccess::hasFullScreenButton(client, ewmh);
}

bool isMinimized(const X11Client& client, const xcb_ewmh_connection_t& ewmh) {
    return X11WindowAccess::isMinimized(client, ewmh);
}

// focusChanged has no return of its own in the switch: it breaks out to the last line, which is
// also the answer for a value outside the enum.
std::string_view nameOf(WindowEvent event) {
    switch (event) {
    case WindowEvent::created:
        return axname::windowCreated;
    case WindowEvent::destroyed:
        return axname::elementDestroyed;
    case WindowEvent::moved:
        return axname::windowMoved;
    case WindowEvent::resized:
        return axname::windowResized;
    case WindowEvent::minimized:
        return axname::windowMiniaturized;
    case WindowEvent::restored:
        return axname::windowDeminiaturized;
    case WindowEvent::focusChanged:
        break;
    }
    return axname::focusedWindowChanged;
}

// The names X11Observer::add accepts. They must cover whatever nameOf can return, because deliver
// looks up that name in a set which only add fills; a name left out here could not be registered
// and its event would reach nobody.
constexpr std::string_view watchedNotifications[] = {
    axname::windowCreated,        axname::focusedWindowChanged, axname::windowMiniaturized,
    axname::windowDeminiaturized, axname::elementDestroyed,     axname::windowMoved,
    axname::windowResized,
};

// The caller's end of one observation. It shares the state with the registry that deliver walks,
// but holds the registry itself weakly, so it may outlive the X11Accessibility that made it.
class X11Observer final : public AXObserver {
public:
    X11Observer(std::weak_ptr<std::set<std::shared_ptr<X11Accessibility::ObserverState>>> registry,
                std::shared_ptr<X11Accessibility::ObserverState> state)
        : registry_(std::move(registry)), state_(std::move(state)) {}

    // Once the registry entry and then state_ are gone, no owner of the state is left. Handlers
    // already posted hold a weak pointer, fail to lock it and do nothing. If the registry went
    // first, there is nothing to erase.
    ~X11Observer() override {
        if (auto registry = registry_.lock()) {
            registry->erase(state_);
        }
    }

    AXStatus add(const WindowRef& element, std::string_view notification) override {
        // An application element must carry the pid this observer was made for, while a window
        // element passes without a check of its process. The element is not stored: a name added
        // through one window covers the whole process, and adding it again through a second window
        // reports notificationAlreadyRegistered.
        bool ofProcess = (X11Elements::kindOf(element) == Kind::application &&
                          static_cast<std::int32_t>(X11Elements::valueOf(element)) == state_->pid) ||
                         X11Elements::kindOf(element) == Kind::window;
        if (!ofProcess) {
            return AXStatus::illegalArgument;
        }
        bool known = false;
        for (std::string_view name : watchedNotifications) {
            known = known || name == notification;
        }
        if (!known) {
            return AXStatus::notificationUnsupported;
        }
        // emplace reports false in second when the name was already in the set, so the duplicate
        // test and the insertion are one step.
        if (!state_->names.emplace(notification).second) {
            return AXStatus::notificationAlreadyRegistered;
        }
        return AXStatus::success;
    }

    // Until this is set, deliver skips the observer. Notices from before that moment are dropped,
    // not kept for later.
    void start() override { state_->started = true; }

private:
    std::weak_ptr<std::set<std::shared_ptr<X11Accessibility::ObserverState>>> registry_;
    std::shared_ptr<X11Accessibility::ObserverState> state_;
};

} // namespace

// Desktop, screens and queue are held by reference and must outlive this object. The registry is a
// shared_ptr only so that observers can keep a weak pointer to it.
X11Accessibility::X11Accessibility(X11Desktop& desktop, const X11Screens& screens,
                                   X11CallbackQueue& callbacks)
    : desktop_(desktop), screens_(screens), callbacks_(callbacks),
      observers_(std::make_shared<std::set<std::shared_ptr<ObserverState>>>()) {}

X11Accessibility::~X11Accessibility() = default;

bool X11Accessibility::isTrusted() const {
    return !desktop_.connection().isBroken();
}

// Shows no prompt; the answer is simply the present state of the connection.
bool X11Accessibility::promptForTrust() {
    return isTrusted();
}

// Makes an element for whatever pid it is given. Whether the process exists is tested later, when
// an attribute is read.
WindowRef X11Accessibility::applicationElement(std::int32_t pid) {
    return X11Elements::application(pid);
}

// Tries the desktop's record first and asks the server only for a window the desktop does not
// know. In that case the result points into the caller's `read`, which must therefore live as long
// as the pointer is used.
const X11Client* X11Accessibility::clientOf(xcb_window_t window, std::optional<X11Client>& read) {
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

AXResult<AXValue> X11Accessibility::copyAttribute(const WindowRef& element, std::string_view attribute) {
    // Trust comes before the element's kind, so on a broken connection even a null element gets
    // apiDisabled rather than invalidElement.
    if (!isTrusted()) {
        return fail(AXStatus::apiDisabled);
    }
    switch (X11Elements::kindOf(element)) {
    case Kind::application:
        return applicationAttribute(static_cast<std::int32_t>(X11Elements::valueOf(element)), attribute);
    case Kind::window:
        return windowAttribute(X11Elements::valueOf(element), attribute);
    // Button elements tell a caller that the window has such a button. They answer their role and
    // nothing else.
    case Kind::minimizeButton:
    case Kind::fullScreenButton:
        if (attribute == axname::role) {
            return answer(std::string(axname::buttonRole));
        }
        return fail(AXStatus::attributeUnsupported);
    case Kind::none:
        break;
    }
    return fail(AXStatus::invalidElement);
}

AXResult<AXValue> X11Accessibility::applicationAttribute(std::int32_t pid, std::string_view attribute) {
    std::vector<xcb_window_t> windows = desktop_.listedWindows(pid);
    // Either sign of life is enough. A pid with listed windows is answered even without a /proc
    // entry, and a running process without windows gets an empty list instead of an error.
    if (windows.empty() && !processExists(pid)) {
        return fail(AXStatus::invalidElement);
    }
    if (attribute == axname::role) {
        return answer(std::string(axname::applicationRole));
    }
    if (attribute == axname::windows) {
        std::vector<WindowRef> elements;
        for (xcb_window_t window : windows) {
            elements.push_back(X11Elements::window(window));
        }
        return answer(std::move(elements));
    }
    if (attribute == axname::focusedWindow) {
        // The desktop's front window counts only if it belongs to this process. Otherwise the
        // first listed window that is known and not minimized is taken: with windows A and B, A
        // minimized and the front window owned by another process, the answer is B.
        if (auto active = desktop_.frontWindow()) {
            if (std::find(windows.begin(), windows.end(), *active) != windows.end()) {
                return answer(X11Elements::window(*active));
            }
        }
        // X keeps no focus per application: its front window is the one it would focus.
        for (xcb_window_t window : windows) {
            if (const X11Window* known = desktop_.window(window);
                known != nullptr && !isMinimized(known->client, desktop_.connection().ewmh())) {
                return answer(X11Elements::window(window));
            }
        }
        return fail(AXStatus::noValue);
    }
    // The title of an application is the class name of its first window that has one. The search
    // covers the desktop's whole record, not just the windows listed for the pid.
    if (attribute == axname::title) {
        for (const X11Window& w : desktop_.windows()) {
            if (w.client.pid == pid && w.client.hasClass) {
                return answer(w.client.className);
            }
        }
        return fail(AXStatus::noValue);
    }
    return fail(AXStatus::attributeUnsupported);
}

AXResult<AXValue> X11Accessibility::windowAttribute(xcb_window_t window, std::string_view attribute) {
    const auto& ewmh = desktop_.connection().ewmh();
    // Geometry is answered before any client is looked up, since it needs only the frame. A
    // vanished window is noticed here through the X error instead of a null client.
    if (attribute == axname::position || attribute == axname::size) {
        X11Failure failure;
        auto frame = desktop_.outerFrame(window, &failure);
        if (!frame) {
            return fail(statusOf(failure));
        }
        // The whole frame is converted even when only one half is wanted, because the scale
        // depends on the screen the frame belongs to.
        const PlatformRect points = screens_.scale().toPoints(*frame);
        if (attribute == axname::position) {
            return answer(PlatformPoint{points.x, points.y});
        }
        return answer(PlatformSize{points.width, points.height});
    }
    // Declared before `client` and kept to the end of the function, because `client` may point
    // into it.
    std::optional<X11Client> read;
    const X11Client* client = clientOf(window, read);
    if (client == nullptr) {
        return fail(AXStatus::invalidElement);
    }
    if (attribute == axname::role) {
        return answer(std::string(axname::windowRole));
    }
    if (attribute == axname::subrole) {
        return answer(std::string(subroleOf(*client, ewmh)));
    }
    if (attribute == axname::title) {
        return answer(client->title);
    }
    if (attribute == axname::minimized) {
        return answer(isMinimized(*client, ewmh));
    }
    if (attribute == axname::modal) {
        return answer(client->hasState(ewmh._NET_WM_STATE_MODAL));
    }
    if (attribute == axname::sizeIncrement) {
        const X11SizeHints& hints = client->sizeHints;
        // One axis above 1 is enough for an answer, and max lifts the other to at least 1. Hints
        // of 0 by 16 give a step of 1 by 16 device pixels, which is then converted to points; 1 by
        // 1 or 0 by 0 gives noValue.
        if (hints.widthIncrement <= 1 && hints.heightIncrement <= 1) {
            return fail(AXStatus::noValue);
        }
        const PlatformRect step = screens_.scale().toPoints(
            X11Rect{0, 0, std::max(1, hints.widthIncrement), std::max(1, hints.heightIncrement)});
        return answer(PlatformSize{step.width, step.height});
    }
    if (attribute == axname::fullScreen) {
        return answer(client->hasState(ewmh._NET_WM_STATE_FULLSCREEN));
    }
    // The button element carries the window's own id under another kind. A window without the
    // button gives noValue, which keeps "no button" apart from "no such attribute".
    if (attribute == axname::minimizeButton) {
        if (!hasMinimizeButton(*client, ewmh)) {
            return fail(AXStatus::noValue);
        }
        return answer(X11Elements::make(Kind::minimizeButton, window));
    }
    if (attribute == axname::fullScreenButton) {
        if (!hasFullScreenButton(*client, ewmh)) {
            return fail(AXStatus::noValue);
        }
        return answer(X11Elements::make(Kind::fullScreenButton, window));
    }
    // Both names have one meaning here: the window is the desktop's active one.
    if (attribute == axname::main || attribute == axname::focused) {
        return answer(desktop_.activeWindow() == window);
    }
    return fail(AXStatus::attributeUnsupported);
}

// Each branch checks the type of the value before it asks the desktop for a change, so a wrong
// type changes nothing. Failures of the desktop's calls are gathered in `failure` and translated
// at the end.
AXStatus X11Accessibility::setAttribute(const WindowRef& element, std::string_view attribute,
                                        const AXValue& value) {
    if (!isTrusted()) {
        return AXStatus::apiDisabled;
    }
    if (X11Elements::kindOf(element) != Kind::window) {
        return X11Elements::kindOf(element) == Kind::none ? AXStatus::invalidElement
                                                          : AXStatus::attributeUnsupported;
    }
    const xcb_window_t window = X11Elements::valueOf(element);
    std::optional<X11Failure> failure;
    if (attribute == axname::position) {
        const auto* point = std::get_if<PlatformPoint>(&value);
        if (point == nullptr) {
            return AXStatus::illegalArgument;
        }
        X11Failure failed;
        // A write of the position brings no size, so the current frame supplies it for the
        // conversion. A window whose frame cannot be read is not moved. Only x and y of the result
        // are sent; the nullopt leaves the size out of the request.
        const std::optional<X11Rect> now = desktop_.outerFrame(window, &failed);
        if (!now) {
            return statusOf(failed);
        }
        // The frame's size decides the screen whose scale applies, as Qt picks a window's screen.
        const X11Scale scale = screens_.scale();
        const PlatformRect current = scale.toPoints(*now);
        const X11Rect target = scale.toDevice({point->x, point->y, current.width, current.height});
        failure = desktop_.moveResize(window, std::pair{target.x, target.y}, std::nullopt);
    } else if (attribute == axname::size) {
        const auto* size = std::get_if<PlatformSize>(&value);
        if (size == nullptr) {
            return AXStatus::illegalArgument;
        }
        // Two refusals are kept apart: a window that is gone passes its own status on, while one
        // that exists but cannot be resized gives cannotComplete.
        auto settable = isAttributeSettable(element, attribute);
        if (!settable.isSuccess()) {
            return settable.status;
        }
        if (!settable.value.value_or(false)) {
            return AXStatus::cannotComplete;
        }
        X11Failure failed;
        const std::optional<X11Rect> now = desktop_.outerFrame(window, &failed);
        if (!now) {
            return statusOf(failed);
        }
        const X11Scale scale = screens_.scale();
        const PlatformRect current = scale.toPoints(*now);
        // The mirror of the position write: the current origin serves the conversion only, and
        // just width and height are sent.
        const X11Rect target = scale.toDevice({current.x, current.y, size->width, size->height});
        failure = desktop_.moveResize(window, std::nullopt, std::pair{target.width, target.height});
    } else if (attribute == axname::frame) {
        const auto* rect = std::get_if<PlatformRect>(&value);
        if (rect == nullptr) {
            return AXStatus::illegalArgument;
        }
        // Asks about the size, not the frame: isAttributeSettable has no entry for the frame name,
        // and the size is the part that may be refused.
        const AXResult<bool> settable = isAttributeSettable(element, axname::size);
        if (!settable.isSuccess()) {
            return settable.status;
        }
        const X11Rect target = screens_.scale().toDevice(*rect);
        if (!settable.value.value_or(false)) {
            // A window of one size still moves; the write as a whole did not take.
            failure = desktop_.moveResize(window, std::pair{target.x, target.y}, std::nullopt);
            // Reports failure even when the move succeeded, so X11AccessibilityBridge::setFrame
            // returns false although the window may now stand at its new origin.
            return failure ? statusOf(*failure) : AXStatus::cannotComplete;
        }
        // Origin and size go out in one call, so no separate step places the window with its old
        // size first.
        failure = desktop_.moveResize(window, std::pair{target.x, target.y},
                                      std::pair{target.width, target.height});
    } else if (attribute == axname::minimized) {
        const bool* flag = std::get_if<bool>(&value);
        if (flag == nullptr) {
            return AXStatus::illegalArgument;
        }
        failure = desktop_.setMinimized(window, *flag);
    } else if (attribute == axname::main || attribute == axname::focused) {
        const bool* flag = std::get_if<bool>(&value);
        if (flag == nullptr) {
            return AXStatus::illegalArgument;
        }
        // Writing false takes focus from no window. It succeeds as long as the window exists, so a
        // caller must activate another window to move the focus.
        if (!*flag) {
            std::optional<X11Client> read;
            return clientOf(window, read) != nullptr ? AXStatus::success : AXStatus::invalidElement;
        }
        failure = desktop_.activate(window);
    } else {
        // Names that can be read but not written, such as title or role, end here too. The lookup
        // serves only to let a missing window win over an unsupported name.
        std::optional<X11Client> read;
        return clientOf(window, read) != nullptr ? AXStatus::attributeUnsupported : AXStatus::invalidElement;
    }
    return failure ? statusOf(*failure) : AXStatus::success;
}

// The status says whether the question made sense, and the value is the answer. Application and
// button elements get success with false for whatever name is asked, while an unlisted name on a
// window gives attributeUnsupported with no value.
AXResult<bool> X11Accessibility::isAttributeSettable(const WindowRef& element, std::string_view attribute) {
    if (X11Elements::kindOf(element) != Kind::window) {
        if (X11Elements::kindOf(element) == Kind::none) {
            return {AXStatus::invalidElement, std::nullopt};
        }
        return {AXStatus::success, false};
    }
    std::optional<X11Client> read;
    const X11Client* client = clientOf(X11Elements::valueOf(element), read);
    if (client == nullptr) {
        return {AXStatus::invalidElement, std::nullopt};
    }
    const auto& ewmh = desktop_.connection().ewmh();
    if (attribute == axname::size) {
        return {AXStatus::success, isResizable(*client, ewmh)};
    }
    if (attribute == axname::position) {
        return {AXStatus::success, client->allows(ewmh._NET_WM_ACTION_MOVE)};
    }
    if (attribute == axname::minimized) {
        // Minimizing is a request that a window manager carries out, so without one the answer is
        // false even if the client allows the action.
        return {AXStatus::success,
                client->allows(ewmh._NET_WM_ACTION_MINIMIZE) && desktop_.hasWindowManager()};
    }
    if (attribute == axname::main || attribute == axname::focused) {
        return {AXStatus::success, true};
    }
    if (attribute == axname::role || attribute == axname::subrole || attribute == axname::title ||
        attribute == axname::modal || attribute == axname::fullScreen ||
        attribute == axname::minimizeButton || attribute == axname::fullScreenButton) {
        return {AXStatus::success, false};
    }
    return {AXStatus::attributeUnsupported, std::nullopt};
}

// Raising a window is the single action offered. Other elements and other action names get
// actionUnsupported, except a null element, which is invalid.
AXStatus X11Accessibility::performAction(const WindowRef& element, std::string_view action) {
    if (!isTrusted()) {
        return AXStatus::apiDisabled;
    }
    if (X11Elements::kindOf(element) != Kind::window) {
        return X11Elements::kindOf(element) == Kind::none ? AXStatus::invalidElement
                                                          : AXStatus::actionUnsupported;
    }
    if (action != axname::raise) {
        return AXStatus::actionUnsupported;
    }
    auto failure = desktop_.raise(X11Elements::valueOf(element));
    return failure ? statusOf(*failure) : AXStatus::success;
}

AXStatus X11Accessibility::setMessagingTimeout(const WindowRef& element, Duration) {
    // Requests to the server answer at once; there is no application to wait for.
    return X11Elements::kindOf(element) == Kind::none ? AXStatus::illegalArgument : AXStatus::success;
}

// Returns null on a broken connection, for a process that does not exist or for an empty handler,
// so deliver never meets an empty one. The new state is registered at once but stays silent until
// names are added and start is called.
std::unique_ptr<AXObserver> X11Accessibility::createObserver(std::int32_t pid,
                                                             AXNotificationHandler handler) {
    if (!isTrusted() || !processExists(pid) || !handler) {
        return nullptr;
    }
    auto state = std::make_shared<ObserverState>();
    state->pid = pid;
    state->handler = std::move(handler);
    observers_->insert(state);
    return std::make_unique<X11Observer>(observers_, state);
}

// Compares every notice with every observer. For a move in process 42 with two started observers
// of 42, of which one registered windowMoved, exactly one handler call is posted.
void X11Accessibility::deliver(const std::vector<X11Notice>& notices) {
    for (const X11Notice& notice : notices) {
        for (const auto& state : *observers_) {
            const std::string_view name = nameOf(notice.event);
            if (!state->started || state->pid != notice.pid || state->names.count(name) == 0) {
                continue;
            }
            // The posted call must not keep the state alive, or a handler could still run after
            // its observer was destroyed.
            std::weak_ptr<ObserverState> weak = state;
            // A notice without a window is reported on the application element of its process.
            WindowRef element = notice.window != XCB_WINDOW_NONE ? X11Elements::window(notice.window)
                                                                 : X11Elements::application(notice.pid);
            callbacks_.post([weak, element, name = std::string(name)] {
                if (auto alive = weak.lock()) {
                    alive->handler(element, name);
                }
            });
        }
    }
}

} // namespace brivola
