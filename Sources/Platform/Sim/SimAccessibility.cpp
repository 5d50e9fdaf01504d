// The accessibility side of the simulated desktop: elements, attributes, actions, time-outs, observers.
#include "Platform/AXNames.h"
#include "Platform/Sim/SimDesktop.h"

#include <algorithm>

namespace brivola {

namespace {

// Null when the value holds another type, which lets writeWindow answer illegalArgument where
// std::get would throw.
template <class T> const T* as(const AXValue& value) {
    return std::get_if<T>(&value);
}

AXResult<AXValue> answer(AXValue value) {
    return {AXStatus::success, std::move(value)};
}

// A text that is not set gives noValue: the attribute exists but is empty, as opposed to
// attributeUnsupported for a name the element does not know.
AXResult<AXValue> optionalText(const std::optional<std::string>& text) {
    return text ? answer(*text) : AXResult<AXValue>{AXStatus::noValue, std::nullopt};
}

} // namespace

// A handle on one entry of observers_, where the handler, the registrations and the started flag
// live. It keeps only the id; destroying it erases the entry, which also silences deliveries that
// notify has already queued. Its methods check isAlive first, because the handle may outlive the
// desktop.
class SimDesktop::Observer final : public AXObserver {
public:
    Observer(SimDesktop& desk, std::uint64_t id) : desk_(&desk), alive_(desk.alive_), id_(id) {}
    ~Observer() override {
        if (isAlive()) {
            desk_->observers_.erase(id_);
        }
    }

    AXStatus add(const WindowRef& element, std::string_view notification) override {
        return isAlive() ? desk_->addNotification(id_, element, notification) : AXStatus::invalidObserver;
    }

    void start() override {
        if (isAlive()) {
            desk_->observers_.at(id_).started = true;
        }
    }

private:
    // The lock fails once the desktop's flag is gone, and the flag may also read false while it
    // still exists. desk_ may be dereferenced only when both checks pass.
    bool isAlive() const {
        auto alive = alive_.lock();
        return alive && *alive;
    }

    SimDesktop* desk_;
    std::weak_ptr<bool> alive_;
    std::uint64_t id_;
};

// Counts the prompt and reports trust as it stands; asking does not change it.
bool SimDesktop::promptForTrust() {
    ++trustPrompts_;
    return trusted_;
}

// Interns elements: a kind, pid and window already in tokens_ get their old token back, so a
// time-out or registration stored under that token is found again later. tokens_ maps target to
// token and elements_ maps it back, so a new element must enter both.
WindowRef SimDesktop::elementFor(ElementKind kind, std::int32_t pid, SimWindowId window) {
    auto key = std::make_tuple(kind, pid, window);
    if (auto found = tokens_.find(key); found != tokens_.end()) {
        return WindowRef{found->second};
    }
    const std::uint64_t token = ++nextId_;
    tokens_[key] = token;
    elements_[token] = ElementTarget{kind, pid, window};
    return WindowRef{token};
}

// An application element has no window, so 0 fills that part of the key.
WindowRef SimDesktop::applicationElement(std::int32_t pid) {
    return elementFor(ElementKind::application, pid, 0);
}

WindowRef SimDesktop::elementOf(SimWindowId id) {
    return elementFor(ElementKind::window, window(id).pid, id);
}

// Button elements carry their window's id too, hence the check of the kind: a button does not
// count as its window.
std::optional<SimWindowId> SimDesktop::windowOf(const WindowRef& element) const {
    auto found = elements_.find(element.token);
    if (found == elements_.end() || found->second.kind != ElementKind::window) {
        return std::nullopt;
    }
    return found->second.window;
}

// The common start of a call into an app: checks trust, resolves the token, spends the app's
// response time on the clock and fills `call`. The app and window pointers may be used only after
// success, and for an application element no window is looked up.
AXStatus SimDesktop::beginCall(const WindowRef& element, Call& call) {
    if (!trusted_) {
        return AXStatus::apiDisabled;
    }
    auto found = elements_.find(element.token);
    if (found == elements_.end()) {
        return AXStatus::illegalArgument;
    }
    call.target = found->second;
    const bool isApp = call.target.kind == ElementKind::application;
    // What a quit app looks like depends on the element: cannotComplete on the application itself,
    // invalidElement on its windows and buttons.
    const AXStatus gone = isApp ? AXStatus::cannotComplete : AXStatus::invalidElement;
    SimApp* owner = liveApp(call.target.pid);
    if (!owner) {
        return gone;
    }
    // The caller blocks while the app answers; the rest of the desktop goes on meanwhile.
    auto timeout = timeouts_.find(element.token);
    const Duration limit = timeout != timeouts_.end() ? timeout->second : defaultMessagingTimeout;
    // Too slow an app costs the caller the whole limit, not the app's delay: with a delay of 3 s
    // and a limit of 1 s the clock moves 1 s and the call fails. A delay equal to the limit still
    // gets its answer.
    if (owner->responseDelay > limit) {
        clock_.sleep(limit);
        return AXStatus::cannotComplete;
    }
    if (owner->responseDelay > Duration{0}) {
        clock_.sleep(owner->responseDelay);
        // App-side events run during the sleep and may quit the app, so the pointer from before it
        // must be looked up again. The window is resolved only after the sleep for the same
        // reason.
        if (!(owner = liveApp(call.target.pid))) {
            return gone;
        }
    }
    call.app = owner;
    // Buttons pass here as well: once their window is closed, they are invalid too.
    if (!isApp && !(call.window = openWindowPtr(call.target.window))) {
        return AXStatus::invalidElement;
    }
    return AXStatus::success;
}

AXResult<AXValue> SimDesktop::copyAttribute(const WindowRef& element, std::string_view attribute) {
    Call call;
    if (AXStatus status = beginCall(element, call); status != AXStatus::success) {
        return {status, std::nullopt};
    }
    switch (call.target.kind) {
    case ElementKind::application:
        return readApp(*call.app, attribute);
    case ElementKind::window:
        return readWindow(*call.window, attribute);
    // Buttons leave the switch and answer for their role alone.
    case ElementKind::minimizeButton:
    case ElementKind::fullScreenButton:
        break;
    }
    if (attribute == axname::role) {
        return answer(std::string(axname::buttonRole));
    }
    return {AXStatus::attributeUnsupported, std::nullopt};
}

AXResult<AXValue> SimDesktop::readApp(SimApp& owner, std::string_view attribute) {
    if (attribute == axname::role) {
        return answer(std::string(axname::applicationRole));
    }
    if (attribute == axname::title) {
        return optionalText(owner.localizedName);
    }
    if (attribute == axname::windows) {
        // A set windowsStatus fails only the listing; the app's other attributes still answer.
        if (owner.windowsStatus) {
            return {*owner.windowsStatus, std::nullopt};
        }
        std::vector<WindowRef> listing;
        // Windows that are not showing are left out, though the app still owns them. Each id in
        // owner.windows needs an entry in windows_, or at() throws.
        for (SimWindowId id : owner.windows) {
            if (isShowing(*windows_.at(id))) {
                listing.push_back(elementOf(id));
            }
        }
        return answer(std::move(listing));
    }
    if (attribute == axname::focusedWindow) {
        if (!owner.focusedWindow || !isShowing(*windows_.at(*owner.focusedWindow))) {
            return {AXStatus::noValue, std::nullopt};
        }
        return answer(elementOf(*owner.focusedWindow));
    }
    return {AXStatus::attributeUnsupported, std::nullopt};
}

AXResult<AXValue> SimDesktop::readWindow(SimWindow& w, std::string_view attribute) {
    // Counts down the reads the window survives. With 2, two reads go through and the third closes
    // the window and reports invalidElement. Reads that then fail or name an unknown attribute
    // count too, because the countdown comes first. `w` must not be touched after closeWindow.
    if (w.readsBeforeDeath) {
        if (*w.readsBeforeDeath <= 0) {
            closeWindow(w.id);
            return {AXStatus::invalidElement, std::nullopt};
        }
        --*w.readsBeforeDeath;
    }
    // Failures set for the window come before the names are compared, so they override even
    // attributes that would otherwise have a value.
    if (auto failing = w.failingAttributes.find(attribute); failing != w.failingAttributes.end()) {
        return {failing->second, std::nullopt};
    }
    // focusedWindow is optional; when the app has none, the comparison is simply false. The main
    // and focused attributes both answer with this one value.
    const bool isFocused = app(w.pid).focusedWindow == w.id;
    if (attribute == axname::role) {
        return optionalText(w.role);
    }
    if (attribute == axname::subrole) {
        return optionalText(w.subrole);
    }
    if (attribute == axname::title) {
        return optionalText(w.title);
    }
    if (attribute == axname::position) {
        return answer(PlatformPoint{w.frame.x, w.frame.y});
    }
    if (attribute == axname::size) {
        return answer(PlatformSize{w.frame.width, w.frame.height});
    }
    if (attribute == axname::minimized) {
        return answer(w.isMinimized);
    }
    if (attribute == axname::sizeIncrement) {
        if (!w.sizeIncrement) {
            return {AXStatus::noValue, std::nullopt};
        }
        return answer(*w.sizeIncrement);
    }
    if (attribute == axname::modal) {
        return answer(w.isModal);
    }
    if (attribute == axname::fullScreen) {
        return answer(w.isFullScreen);
    }
    if (attribute == axname::main || attribute == axname::focused) {
        return answer(isFocused);
    }
    if (attribute == axname::minimizeButton || attribute == axname::fullScreenButton) {
        const bool isMinimize = attribute == axname::minimizeButton;
        if (!(isMinimize ? w.hasMinimizeButton : w.hasFullScreenButton)) {
            return {AXStatus::noValue, std::nullopt};
        }
        // The button's key is its window's pid and id plus its own kind, so repeated reads give
        // the same token, distinct from the window's.
        return answer(elementFor(isMinimize ? ElementKind::minimizeButton : ElementKind::fullScreenButton,
                                 w.pid, w.id));
    }
    return {AXStatus::attributeUnsupported, std::nullopt};
}

AXStatus SimDesktop::setAttribute(const WindowRef& element, std::string_view attribute,
                                  const AXValue& value) {
    // Like the other platform, frames are written as a position and a size.
    if (attribute == axname::frame) {
        return AXStatus::attributeUnsupported;
    }
    Call call;
    if (AXStatus status = beginCall(element, call); status != AXStatus::success) {
        return status;
    }
    if (call.target.kind != ElementKind::window) {
        return AXStatus::attributeUnsupported;
    }
    return writeWindow(*call.window, attribute, value);
}

// Moves a position back only if the window would show on no screen at all; overlapping one by a
// sliver is enough to keep what was asked. Otherwise the position is clamped so that a piece of
// keptCorner_ size stays within the rectangle around all screens.
PlatformPoint SimDesktop::keptOnScreen(const SimWindow& w, PlatformPoint asked) const {
    if (!keptCorner_ || screens_.empty()) {
        return asked;
    }
    // Screens are bottom-left; windows top-left from the top of the first screen.
    const double flip = screens_.front().frame.height;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const SimScreen& screen : screens_) {
        // The top edge in window coordinates. With a first screen 1000 high, a screen 800 high
        // standing on top of it has y 1000, so its top is 1000 - (1000 + 800) = -800.
        const double y = flip - (screen.frame.y + screen.frame.height);
        const bool shows = asked.x < screen.frame.x + screen.frame.width &&
                           asked.x + w.frame.width > screen.frame.x && asked.y < y + screen.frame.height &&
                           asked.y + w.frame.height > y;
        if (shows) {
            return asked;
        }
        // The first screen seeds the bounds; starting from the zeros would stretch the rectangle
        // to the origin even when no screen touches it.
        left = first ? screen.frame.x : std::min(left, screen.frame.x);
        top = first ? y : std::min(top, y);
        right = first ? screen.frame.x + screen.frame.width
                      : std::max(right, screen.frame.x + screen.frame.width);
        bottom = first ? y + screen.frame.height : std::max(bottom, y + screen.frame.height);
        first = false;
    }
    // If low exceeds high, low wins, whereas std::clamp has undefined behaviour for such bounds.
    const auto keep = [](double value, double low, double high) {
        return std::max(low, std::min(high, value));
    };
    // With one screen from 0 to 1440, a window 400 wide and a corner 40 wide, x stays between 0 -
    // 400 + 40 = -360 and 1440 - 40 = 1400.
    return {keep(asked.x, left - w.frame.width + keptCorner_->width, right - keptCorner_->width),
            keep(asked.y, top - w.frame.height + keptCorner_->height, bottom - keptCorner_->height)};
}

// Success means the app accepted the write, not that the window changed: takesSize, sizeDelay and
// takesMinimize can drop or put off the effect, so callers have to read the attribute back to
// know.
AXStatus SimDesktop::writeWindow(SimWindow& w, std::string_view attribute, const AXValue& value) {
    if (auto failing = w.failingAttributes.find(attribute); failing != w.failingAttributes.end()) {
        return failing->second;
    }
    // failingAttributes hits reads and writes alike; failingWrites leaves reads working.
    if (auto failing = w.failingWrites.find(attribute); failing != w.failingWrites.end()) {
        return failing->second;
    }
    const SimWindowId id = w.id;
    if (attribute == axname::position) {
        const auto* point = as<PlatformPoint>(value);
        if (!point) {
            return AXStatus::illegalArgument;
        }
        // Counted once the value has the right type, even if keptOnScreen then changes the
        // position.
        ++w.positionWrites;
        const PlatformPoint at = keptOnScreen(w, *point);
        moveWindow(id, PlatformRect{at.x, at.y, w.frame.width, w.frame.height});
        return AXStatus::success;
    }
    if (attribute == axname::size) {
        const auto* size = as<PlatformSize>(value);
        if (!size) {
            return AXStatus::illegalArgument;
        }
        if (!w.isResizable) {
            return AXStatus::cannotComplete;
        }
        // Also counts writes that the window ignores, but not those refused because it cannot be
        // resized.
        ++w.sizeWrites;
        if (!w.takesSize) {
            return AXStatus::success;
        }
        const PlatformSize target = constrained(w, *size);
        if (w.sizeDelay > Duration{0}) {
            // An app-side event, so the size lands even while the main thread sleeps. The size is
            // constrained now, not when it lands, and the id is captured instead of `w`, which may
            // be closed by then.
            clock_.simulateAfter(w.sizeDelay, [this, id, target] { applySize(id, target); });
        } else {
            applySize(id, target);
        }
        return AXStatus::success;
    }
    const auto* flag = as<bool>(value);
    if (attribute == axname::minimized || attribute == axname::fullScreen || attribute == axname::main ||
        attribute == axname::focused) {
        if (!flag) {
            return AXStatus::illegalArgument;
        }
        if (attribute == axname::minimized) {
            if (w.takesMinimize) {
                setMinimized(id, *flag);
            }
        } else if (attribute == axname::fullScreen) {
            // Writing false to main or focused succeeds without effect: focus is taken by raising
            // a window, not given up.
            setFullScreen(id, *flag);
        } else if (*flag) {
            raise(id);
        }
        return AXStatus::success;
    }
    // These names are known but read-only, hence a different status from that of an unknown name.
    if (attribute == axname::role || attribute == axname::subrole || attribute == axname::title ||
        attribute == axname::modal || attribute == axname::minimizeButton ||
        attribute == axname::fullScreenButton) {
        return AXStatus::cannotComplete;
    }
    return AXStatus::attributeUnsupported;
}

// Goes through beginCall like a read, so it can block and time out, but it does not use up
// readsBeforeDeath.
AXResult<bool> SimDesktop::isAttributeSettable(const WindowRef& element, std::string_view attribute) {
    Call call;
    if (AXStatus status = beginCall(element, call); status != AXStatus::success) {
        return {status, std::nullopt};
    }
    if (call.target.kind == ElementKind::application) {
        if (attribute == axname::role || attribute == axname::title || attribute == axname::windows ||
            attribute == axname::focusedWindow) {
            return {AXStatus::success, false};
        }
        return {AXStatus::attributeUnsupported, std::nullopt};
    }
    if (call.target.kind != ElementKind::window) {
        return {AXStatus::attributeUnsupported, std::nullopt};
    }
    const SimWindow& w = *call.window;
    // failingWrites is not consulted: an attribute may report that it is settable and still refuse
    // the write.
    if (auto failing = w.failingAttributes.find(attribute); failing != w.failingAttributes.end()) {
        return {failing->second, std::nullopt};
    }
    if (attribute == axname::size) {
        return {AXStatus::success, w.isResizable};
    }
    if (attribute == axname::position || attribute == axname::minimized || attribute == axname::main ||
        attribute == axname::focused || attribute == axname::fullScreen) {
        return {AXStatus::success, true};
    }
    if (attribute == axname::role || attribute == axname::subrole || attribute == axname::title ||
        attribute == axname::modal || attribute == axname::minimizeButton ||
        attribute == axname::fullScreenButton) {
        return {AXStatus::success, false};
    }
    return {AXStatus::attributeUnsupported, std::nullopt};
}

AXStatus SimDesktop::performAction(const WindowRef& element, std::string_view action) {
    Call call;
    if (AXStatus status = beginCall(element, call); status != AXStatus::success) {
        return status;
    }
    if (call.target.kind != ElementKind::window || action != axname::raise) {
        return AXStatus::actionUnsupported;
    }
    // The same effect as writing true to main or focused.
    raise(call.window->id);
    return AXStatus::success;
}

// Stores the limit without calling the app, so it takes no time and works even after the app has
// quit. Zero goes back to the default. The limit belongs to this one token: setting it on an
// application element leaves its windows as they were.
AXStatus SimDesktop::setMessagingTimeout(const WindowRef& element, Duration timeout) {
    if (!elements_.contains(element.token) || timeout < Duration{0}) {
        return AXStatus::illegalArgument;
    }
    if (timeout == Duration{0}) {
        timeouts_.erase(element.token);
    } else {
        timeouts_[element.token] = timeout;
    }
    return AXStatus::success;
}

// Null when the app is not live, is set to fail, or no handler is given. The new entry starts with
// no registrations and both flags false, so nothing is delivered before start().
std::unique_ptr<AXObserver> SimDesktop::createObserver(std::int32_t pid, AXNotificationHandler handler) {
    SimApp* target = liveApp(pid);
    if (!target || target->observerFails || !handler) {
        return nullptr;
    }
    const std::uint64_t id = ++nextId_;
    observers_[id] = ObserverState{pid, std::move(handler), {}, false, false};
    return std::make_unique<Observer>(*this, id);
}

AXStatus SimDesktop::addNotification(std::uint64_t observer, const WindowRef& element,
                                     std::string_view notification) {
    Call call;
    if (AXStatus status = beginCall(element, call); status != AXStatus::success) {
        return status;
    }
    // Looked up only after beginCall, whose sleep lets app-side events run that may change the
    // observer's state.
    auto found = observers_.find(observer);
    if (found == observers_.end()) {
        return AXStatus::invalidObserver;
    }
    ObserverState& state = found->second;
    if (state.processQuit) {
        return AXStatus::invalidObserver;
    }
    if (call.target.pid != state.pid) {
        return AXStatus::illegalArgument;
    }
    if (auto refused = call.app->refusedNotifications.find(notification);
        refused != call.app->refusedNotifications.end()) {
        return refused->second;
    }
    // The set holds pairs of token and name, so one name may be registered on several elements,
    // but a repeat on the same element is reported.
    if (!state.registered.insert({element.token, std::string(notification)}).second) {
        return AXStatus::notificationAlreadyRegistered;
    }
    return AXStatus::success;
}

// Queues at most one delivery per observer: a registration on the application element covers all
// its windows, and having both that and the window's own does not deliver twice. The handler gets
// the window element in either case.
void SimDesktop::notify(SimWindowId id, std::string_view notification) {
    const std::int32_t pid = window(id).pid;
    const WindowRef appElement = applicationElement(pid);
    const WindowRef windowElement = elementOf(id);
    const std::string name(notification);
    for (const auto& [observerId, state] : observers_) {
        if (state.pid != pid || !state.started || state.processQuit ||
            !(state.registered.contains({appElement.token, name}) ||
              state.registered.contains({windowElement.token, name}))) {
            continue;
        }
        // Posting keeps handlers out of this loop over observers_, which they may change. The
        // observer may be gone by delivery, so it is captured by id and looked up again.
        clock_.post(Duration{0}, [this, observerId = observerId, windowElement, name] {
            auto found = observers_.find(observerId);
            if (found != observers_.end() && found->second.started) {
                // A copy, because the handler may destroy its own observer, which erases the entry
                // that holds the function being run.
                auto handler = found->second.handler;
                handler(windowElement, name);
            }
        });
    }
}

} // namespace brivola
