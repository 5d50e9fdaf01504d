// The windows side of the simulated desktop: refs, facts, writes, time-outs and watches.
#include "Platform/Sim/SimDesktop.h"

#include <algorithm>

namespace brivola {

// The handle a caller of watch() owns. The watch's state lives in the desktop under `id_`, and
// destroying the handle erases it, which also silences callbacks already posted.
class SimDesktop::Watch final : public WindowWatch {
public:
    Watch(SimDesktop& desk, std::uint64_t id) : desk_(&desk), alive_(desk.alive_), id_(id) {}
    ~Watch() override {
        // The handle may outlive the desktop. `desk_` is touched only while the flag still exists
        // and is true; otherwise the erase would go through a dangling pointer.
        if (auto alive = alive_.lock(); alive && *alive) {
            desk_->watches_.erase(id_);
        }
    }

private:
    SimDesktop* desk_;
    std::weak_ptr<bool> alive_;
    std::uint64_t id_;
};

bool SimDesktop::promptForTrust() {
    // Only counts the prompt; trust itself does not change here.
    ++trustPrompts_;
    return trusted_;
}

WindowRef SimDesktop::elementOf(SimWindowId id) {
    window(id);
    if (auto found = tokens_.find(id); found != tokens_.end()) {
        return WindowRef{found->second};
    }
    // The token is made once per window and kept in both directions, so repeated calls give equal
    // refs. Watch ids come from the same counter.
    const std::uint64_t token = ++nextId_;
    tokens_[id] = token;
    refs_[token] = id;
    return WindowRef{token};
}

std::optional<SimWindowId> SimDesktop::windowOf(const WindowRef& element) const {
    auto found = refs_.find(element.token);
    if (found == refs_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SimDesktop::setAnswerTimeout(std::int32_t pid, Duration timeout) {
    // Zero or a negative duration drops the entry, which brings the default back.
    if (timeout > Duration{0}) {
        processTimeouts_[pid] = timeout;
    } else {
        processTimeouts_.erase(pid);
    }
}

void SimDesktop::setAnswerTimeout(WindowRef window, Duration timeout) {
    if (!refs_.contains(window.token)) {
        return;
    }
    if (timeout > Duration{0}) {
        windowTimeouts_[window.token] = timeout;
    } else {
        windowTimeouts_.erase(window.token);
    }
}

// Plays out the wait for an app's answer. With a limit of 250 ms, a delay of 300 ms sleeps 250 ms
// and gives null, while a delay of exactly 250 ms sleeps that long and answers.
SimApp* SimDesktop::answeringApp(std::int32_t pid, Duration limit) {
    if (!trusted_) {
        return nullptr;
    }
    SimApp* owner = liveApp(pid);
    if (!owner) {
        return nullptr;
    }
    // The caller blocks while the app answers; the rest of the desktop goes on meanwhile.
    if (owner->responseDelay > limit) {
        clock_.sleep(limit);
        return nullptr;
    }
    if (owner->responseDelay > Duration{0}) {
        clock_.sleep(owner->responseDelay);
        // Looked up again because the app may have quit during the sleep, leaving the earlier
        // pointer stale.
        owner = liveApp(pid);
    }
    return owner;
}

SimApp* SimDesktop::answeringApp(std::int32_t pid) {
    const auto timeout = processTimeouts_.find(pid);
    return answeringApp(pid, timeout != processTimeouts_.end() ? timeout->second : defaultAnswerTimeout);
}

// Finds the window behind a ref after its app has answered. The window's own time-out wins over
// its process's, and that one over the default. Without a `call`, `failingCalls` is not consulted
// and the caller checks it.
SimWindow* SimDesktop::answeringWindow(WindowRef ref, std::optional<SimCall> call) {
    if (!trusted_) {
        return nullptr;
    }
    const auto found = refs_.find(ref.token);
    if (found == refs_.end()) {
        return nullptr;
    }
    const SimWindowId id = found->second;
    const std::int32_t pid = window(id).pid;
    Duration limit = defaultAnswerTimeout;
    if (const auto own = windowTimeouts_.find(ref.token); own != windowTimeouts_.end()) {
        limit = own->second;
    } else if (const auto process = processTimeouts_.find(pid); process != processTimeouts_.end()) {
        limit = process->second;
    }
    if (!answeringApp(pid, limit)) {
        return nullptr;
    }
    // Fetched only after the wait, since the window may have closed meanwhile.
    SimWindow* answering = openWindowPtr(id);
    if (answering && call && answering->failingCalls.contains(*call)) {
        return nullptr;
    }
    return answering;
}

// Uses up one read of a window set to die. With `readsBeforeDeath` at 2, two reads succeed and the
// third closes the window and gives false, after which the caller must leave `w` alone.
bool SimDesktop::answersRead(SimWindow& w) {
    if (!w.readsBeforeDeath) {
        return true;
    }
    if (*w.readsBeforeDeath <= 0) {
        closeWindow(w.id);
        return false;
    }
    --*w.readsBeforeDeath;
    return true;
}

std::optional<std::vector<WindowRef>> SimDesktop::windowsOf(std::int32_t pid) {
    SimApp* owner = answeringApp(pid);
    // Nullopt means the app could not be asked; an app with nothing showing gives an empty list.
    if (!owner || owner->listingFails) {
        return std::nullopt;
    }
    std::vector<WindowRef> listing;
    for (SimWindowId id : owner->windows) {
        if (isShowing(*windows_.at(id))) {
            listing.push_back(elementOf(id));
        }
    }
    return listing;
}

std::optional<WindowRef> SimDesktop::focusedWindowOf(std::int32_t pid) {
    SimApp* owner = answeringApp(pid);
    if (!owner || !owner->focusedWindow || !isShowing(*windows_.at(*owner->focusedWindow))) {
        return std::nullopt;
    }
    return elementOf(*owner->focusedWindow);
}

std::optional<WindowFacts> SimDesktop::facts(WindowRef ref) {
    SimWindow* w = answeringWindow(ref, std::nullopt);
    // The read is counted before the failure check, so a read that is set to fail still uses one
    // up.
    if (!w || !answersRead(*w) || w->failingCalls.contains(SimCall::facts)) {
        return std::nullopt;
    }
    // A minimum size is reported only when the window declares it; otherwise the field stays empty
    // even if `minSize` is set.
    return WindowFacts{.kind = w->kind,
                       .title = w->title.value_or(""),
                       .frame = w->frame,
                       .isMinimized = w->isMinimized,
                       .isResizable = w->isResizable,
                       .isModal = w->isModal,
                       .isFullScreen = w->isFullScreen,
                       .hasMinimizeButton = w->hasMinimizeButton,
                       .hasFullScreenButton = w->hasFullScreenButton,
                       .sizeIncrement = w->sizeIncrement,
                       .minimumSize = w->declaresMinSize ? w->minSize : std::nullopt};
}

std::optional<PlatformRect> SimDesktop::frame(WindowRef ref) {
    SimWindow* w = answeringWindow(ref, std::nullopt);
    if (!w || !answersRead(*w) || w->failingCalls.contains(SimCall::frame)) {
        return std::nullopt;
    }
    return w->frame;
}

// Pulls a window that would miss every screen back until `keptCorner_` of it shows. With one 1000
// by 800 screen, a 400 by 300 window and a 40 by 20 corner, x may run from -360 to 960, so a
// request for (1200, 100) lands at (960, 100).
PlatformPoint SimDesktop::keptOnScreen(const SimWindow& w, PlatformPoint asked) const {
    if (!keptCorner_ || screens_.empty()) {
        return asked;
    }
    // Screens are bottom-left; windows top-left from the top of the first screen.
    const double flip = screens_.front().frame.height;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const SimScreen& screen : screens_) {
        // With a first screen 800 high, a screen at y 800 and 600 high gets -600 here, so it lies
        // above the first.
        const double y = flip - (screen.frame.y + screen.frame.height);
        // The comparisons are strict: a window that merely touches a screen's edge does not show
        // on it, while any overlap keeps the position as asked.
        const bool shows = asked.x < screen.frame.x + screen.frame.width &&
                           asked.x + w.frame.width > screen.frame.x && asked.y < y + screen.frame.height &&
                           asked.y + w.frame.height > y;
        if (shows) {
            return asked;
        }
        left = first ? screen.frame.x : std::min(left, screen.frame.x);
        top = first ? y : std::min(top, y);
        right = first ? screen.frame.x + screen.frame.width
                      : std::max(right, screen.frame.x + screen.frame.width);
        bottom = first ? y + screen.frame.height : std::max(bottom, y + screen.frame.height);
        first = false;
    }
    const auto keep = [](double value, double low, double high) {
        return std::max(low, std::min(high, value));
    };
    return {keep(asked.x, left - w.frame.width + keptCorner_->width, right - keptCorner_->width),
            keep(asked.y, top - w.frame.height + keptCorner_->height, bottom - keptCorner_->height)};
}

bool SimDesktop::writePosition(SimWindow& w, PlatformPoint position) {
    if (w.failingCalls.contains(SimCall::setPosition)) {
        return false;
    }
    ++w.positionWrites;
    const PlatformPoint at = keptOnScreen(w, position);
    moveWindow(w.id, PlatformRect{at.x, at.y, w.frame.width, w.frame.height});
    return true;
}

bool SimDesktop::writeSize(SimWindow& w, PlatformSize size) {
    if (w.failingCalls.contains(SimCall::setSize) || !w.isResizable) {
        return false;
    }
    ++w.sizeWrites;
    if (!w.takesSize) {
        // The request counts as taken although the size stays, so only reading the frame back
        // reveals it.
        return true;
    }
    const PlatformSize target = constrained(w, size);
    if (w.sizeDelay > Duration{0}) {
        // The target is fixed now, but the window is captured by id, because it may be gone when
        // the delay ends.
        clock_.simulateAfter(w.sizeDelay, [this, id = w.id, target] { applySize(id, target); });
    } else {
        applySize(w.id, target);
    }
    return true;
}

bool SimDesktop::setFrame(WindowRef ref, const PlatformRect& frame) {
    SimWindow* w = answeringWindow(ref, SimCall::setFrame);
    if (!w) {
        return false;
    }
    const PlatformSize size{frame.width, frame.height};
    // Sizing first lets a window that would not fit at the new place move there; sizing again catches a
    // window that clamped its size to the screen it was on before the move.
    writeSize(*w, size);
    // Both calls look the window up again, since it may close while its app answers. Each waits
    // anew, so with a 100 ms delay setFrame takes 300 ms. A window that can't be resized is still
    // moved, but the result is false.
    const bool placed = setPosition(ref, PlatformPoint{frame.x, frame.y});
    const bool sized = setSize(ref, size);
    return placed && sized;
}

bool SimDesktop::setPosition(WindowRef ref, PlatformPoint position) {
    SimWindow* w = answeringWindow(ref, std::nullopt);
    return w && writePosition(*w, position);
}

bool SimDesktop::setSize(WindowRef ref, PlatformSize size) {
    SimWindow* w = answeringWindow(ref, std::nullopt);
    return w && writeSize(*w, size);
}

bool SimDesktop::raise(WindowRef ref) {
    SimWindow* w = answeringWindow(ref, SimCall::raise);
    if (!w) {
        return false;
    }
    bringToFront(w->id);
    return true;
}

bool SimDesktop::setMinimized(WindowRef ref, bool minimized) {
    SimWindow* w = answeringWindow(ref, SimCall::minimize);
    if (!w) {
        return false;
    }
    // A window that ignores the request still answers true.
    if (w->takesMinimize) {
        setMinimized(w->id, minimized);
    }
    return true;
}

bool SimDesktop::focus(WindowRef ref) {
    SimWindow* w = answeringWindow(ref, SimCall::focus);
    if (!w) {
        return false;
    }
    bringToFront(w->id);
    return true;
}

std::unique_ptr<WindowWatch> SimDesktop::watch(std::int32_t pid, WindowEventHandler handler) {
    const SimApp* target = liveApp(pid);
    // Checked before the app is asked, so these refusals cost no waiting.
    if (!target || target->observerFails || !handler) {
        return nullptr;
    }
    // Asking for the events is a call to the app.
    target = answeringApp(pid);
    // Refusing `created` refuses the whole watch; other refused events are just left out of the
    // set.
    if (!target || target->refusedEvents.contains(WindowEvent::created)) {
        return nullptr;
    }
    std::set<WindowEvent> events;
    for (const WindowEvent event :
         {WindowEvent::created, WindowEvent::destroyed, WindowEvent::moved, WindowEvent::resized,
          WindowEvent::minimized, WindowEvent::restored, WindowEvent::focusChanged}) {
        if (!target->refusedEvents.contains(event)) {
            events.insert(event);
        }
    }
    const std::uint64_t id = ++nextId_;
    watches_[id] = WatchState{pid, std::move(handler), std::move(events), false};
    return std::make_unique<Watch>(*this, id);
}

void SimDesktop::notify(SimWindowId id, WindowEvent event) {
    const std::int32_t pid = window(id).pid;
    const WindowRef ref = elementOf(id);
    for (const auto& [watchId, state] : watches_) {
        if (state.pid != pid || state.processQuit || !state.events.contains(event)) {
            continue;
        }
        // Posted rather than called, so handlers never run inside the change that caused them. The
        // watch is looked up by id on delivery and may be gone by then.
        clock_.post(Duration{0}, [this, watchId = watchId, ref, event] {
            if (auto found = watches_.find(watchId); found != watches_.end()) {
                // Copied because the handler may destroy its own watch, which would erase the
                // stored function while it runs.
                auto handler = found->second.handler;
                handler(ref, event);
            }
        });
    }
}

} // namespace brivola
