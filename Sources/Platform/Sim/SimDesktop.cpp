/*
 * Plays a desktop in memory: apps, windows, screens, spaces and hot keys are plain records that
 * callers change and the platform interfaces read back. A change updates the records first and
 * then tells observers. Desktop-wide news goes through post, which queues it on the simulated
 * clock, so handlers run when the loop reaches it and find the state as it is by then; window news
 * goes through notify. Apps and windows stay in their maps after they quit or close, only marked
 * so. Code that opens, raises or closes a window must keep zOrder_, the owner's window list and
 * the owner's focus in step.
 */
#include "Platform/Sim/SimDesktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace brivola {

namespace {

// A fixed instant instead of the host's clock, so launch dates taken from the clock come out the
// same on each run.
WallTime simulationStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / January / 5} + hours{9};
}

} // namespace

template <class... Args> void SimDesktop::post(const HandlerList<Args...>& handlers, Args... args) {
    // Whether anyone listens is decided now: a handler added to an empty list after this point
    // does not hear of the news, even if the loop has yet to run.
    if (handlers.empty()) {
        return;
    }
    // The copy shares the handlers, so the delivery sees registrations cancelled meanwhile.
    clock_.post(Duration{0}, [handlers, args...] { handlers.call(args...); });
}

// system_ is built on clock_, so clock_ has to stay declared before it. The simulation's own
// process is launched as an accessory app, which lists it among the running apps without making it
// frontmost.
SimDesktop::SimDesktop() : clock_(simulationStart()), system_(clock_) {
    const SimProcessFacts& facts = system_.facts();
    launchApp({.bundleIdentifier = facts.bundleIdentifier,
               .localizedName = "Brivola",
               .activationPolicy = ActivationPolicy::accessory,
               .bundlePath = facts.bundlePath,
               .launchDate = std::nullopt,
               .pid = facts.pid});
}

// The flag is shared, so whoever holds a copy of it can still read it after the desktop is gone.
SimDesktop::~SimDesktop() {
    *alive_ = false;
}

// The desktop cannot be copied, so the result refers to this object and must not outlive it. Each
// *this converts to the interface its slot asks for.
Platform SimDesktop::platform() {
    return Platform{clock_,  *this,   *this,   *this, *this, *this, *this, system_,
                    system_, system_, system_, *this, *this, *this, *this};
}

// Apps

std::int32_t SimDesktop::launchApp(SimAppSpec spec) {
    std::int32_t pid = spec.pid;
    if (pid == 0) {
        // apps_ also holds apps that have quit, so an automatic pid does not reuse theirs. If 500
        // was given explicitly, the first automatic pid is 501 and the search goes on from 502.
        while (apps_.contains(nextPid_)) {
            ++nextPid_;
        }
        pid = nextPid_++;
    }
    // The explicit pid of an app that has quit is accepted, which is how a reused process id is
    // played.
    if (liveApp(pid)) {
        throw std::logic_error("a running app already has this pid");
    }
    auto app = std::make_unique<SimApp>();
    app->pid = pid;
    app->bundleIdentifier = std::move(spec.bundleIdentifier);
    app->localizedName = std::move(spec.localizedName);
    app->activationPolicy = spec.activationPolicy;
    app->launchDate = spec.launchDate ? spec.launchDate : std::optional<WallTime>(clock_.wallNow());
    app->bundlePath = std::move(spec.bundlePath);
    // With a reused pid this destroys the earlier app's record, so references obtained from app()
    // for it become invalid.
    apps_[pid] = std::move(app);
    listed_.push_back(pid);
    if (spec.activationPolicy == ActivationPolicy::regular) {
        frontmost_ = pid;
    }
    announce(WorkspaceEvent::appLaunched);
    return pid;
}

// The windows close without a destroyed event each. The app's record stays, marked terminated, and
// no other app becomes frontmost in its place. Quitting an unknown or already terminated pid does
// nothing.
void SimDesktop::quitApp(std::int32_t pid) {
    SimApp* quitting = liveApp(pid);
    if (!quitting) {
        return;
    }
    for (SimWindowId id : std::vector<SimWindowId>(quitting->windows)) {
        SimWindow& gone = window(id);
        gone.isOpen = false;
        std::erase(zOrder_, id);
    }
    quitting->windows.clear();
    quitting->focusedWindow.reset();
    quitting->isTerminated = true;
    for (auto& [id, state] : watches_) {
        if (state.pid == pid) {
            state.processQuit = true;
        }
    }
    std::erase(listed_, pid);
    if (frontmost_ == pid) {
        frontmost_.reset();
    }
    announce(WorkspaceEvent::appTerminated);
}

// Finds apps that have quit as well; use liveApp where the app must be running.
SimApp& SimDesktop::app(std::int32_t pid) {
    auto found = apps_.find(pid);
    if (found == apps_.end()) {
        throw std::out_of_range("no such app");
    }
    return *found->second;
}

SimApp* SimDesktop::liveApp(std::int32_t pid) {
    // Every call to an app asks this: a scan of the running apps would make a pass over many windows
    // cost the square of their number. Only the latest app of a pid can be running.
    const auto found = apps_.find(pid);
    return found != apps_.end() && !found->second->isTerminated ? found->second.get() : nullptr;
}

// Windows

SimWindowId SimDesktop::openWindow(std::int32_t pid, SimWindowSpec spec) {
    SimApp* owner = liveApp(pid);
    if (!owner) {
        throw std::logic_error("no running app has this pid");
    }
    auto created = std::make_unique<SimWindow>();
    // Assigns just the spec part of the window, leaving the behaviour fields of SimWindow at their
    // defaults.
    static_cast<SimWindowSpec&>(*created) = std::move(spec);
    created->id = nextWindow_++;
    created->pid = pid;
    // Before the first switchSpace there is no current space either, so the window keeps none and
    // shows everywhere.
    if (!created->space) {
        created->space = currentSpace_;
    }
    const PlatformSize size = constrained(*created, {created->frame.width, created->frame.height});
    created->frame.width = size.width;
    created->frame.height = size.height;
    const SimWindowId id = created->id;
    windows_[id] = std::move(created);
    owner->windows.insert(owner->windows.begin(), id);
    // The new window goes above those of all apps, but frontmost_ stays as it is: opening a window
    // does not activate its app.
    zOrder_.insert(zOrder_.begin(), id);
    // The window is already in the map and both orders when it is reported, and created comes
    // before focusChanged.
    notify(id, WindowEvent::created);
    setAppFocus(*owner, id);
    return id;
}

void SimDesktop::closeWindow(SimWindowId id) {
    SimWindow* closing = openWindowPtr(id);
    if (!closing) {
        return;
    }
    // Reported while the window still counts as open and still has its place in the orders.
    notify(id, WindowEvent::destroyed);
    closing->isOpen = false;
    std::erase(zOrder_, id);
    SimApp& owner = app(closing->pid);
    std::erase(owner.windows, id);
    // Focus passes to the app's next window: with windows 7, 5, 3 and 7 focused, closing 7 focuses
    // 5. Closing an unfocused window leaves the focus alone.
    if (owner.focusedWindow == id) {
        setAppFocus(owner, owner.windows.empty() ? std::nullopt : std::optional(owner.windows.front()));
    }
}

// The position is taken as given, and only the size is fitted to the constraints. A change of both
// reports moved and then resized; a frame equal to the current one reports nothing.
void SimDesktop::moveWindow(SimWindowId id, PlatformRect frame) {
    SimWindow& moving = window(id);
    if (!moving.isOpen) {
        return;
    }
    if (moving.frame.x != frame.x || moving.frame.y != frame.y) {
        moving.frame.x = frame.x;
        moving.frame.y = frame.y;
        notify(id, WindowEvent::moved);
    }
    applySize(id, constrained(moving, {frame.width, frame.height}));
}

void SimDesktop::setMinimized(SimWindowId id, bool minimized) {
    SimWindow& changing = window(id);
    if (!changing.isOpen || changing.isMinimized == minimized) {
        return;
    }
    changing.isMinimized = minimized;
    notify(id, minimized ? WindowEvent::minimized : WindowEvent::restored);
    // Restoring raises the window and gives it its app's focus, while minimising leaves its place
    // in zOrder_ and the focus untouched.
    if (!minimized) {
        bringToFront(id);
    }
}

void SimDesktop::setFullScreen(SimWindowId id, bool fullScreen) {
    SimWindow& changing = window(id);
    if (!changing.isOpen || changing.isFullScreen == fullScreen) {
        return;
    }
    // The frame keeps its values; the switch is still reported as a resize.
    changing.isFullScreen = fullScreen;
    notify(id, WindowEvent::resized);
}

void SimDesktop::focusWindow(SimWindowId id) {
    SimWindow& focusing = window(id);
    if (!focusing.isOpen) {
        return;
    }
    // Set before the raise, because the raise may report a focus change and the new app should be
    // frontmost by then.
    frontmost_ = focusing.pid;
    bringToFront(id);
}

// Returns closed windows too, so callers that change a window check isOpen first.
SimWindow& SimDesktop::window(SimWindowId id) {
    auto found = windows_.find(id);
    if (found == windows_.end()) {
        throw std::out_of_range("no such window");
    }
    return *found->second;
}

SimWindow* SimDesktop::openWindowPtr(SimWindowId id) {
    auto found = windows_.find(id);
    return found != windows_.end() && found->second->isOpen ? found->second.get() : nullptr;
}

std::optional<SimWindowId> SimDesktop::focusedWindow() const {
    if (!frontmost_) {
        return std::nullopt;
    }
    // Focus is kept per app, and the desktop's focus is that of the frontmost one. The lookup
    // succeeds because an app's record outlasts its quitting.
    return apps_.at(*frontmost_)->focusedWindow;
}

// Fits each side on its own: snap down to a step, cap at the maximum, then raise to the minimum.
// With minimum 100 and step 30, asking for 175 gives 100 + floor(75 / 30) * 30 = 160; a maximum of
// 150 then makes it 150, which need not lie on a step.
PlatformSize SimDesktop::constrained(const SimWindow& window, PlatformSize asked) const {
    auto fit = [](double value, double low, std::optional<double> step, std::optional<double> high) {
        // A step of zero or less is ignored, which also keeps the division below from dividing by
        // zero.
        if (step && *step > 0 && value > low) {
            value = low + std::floor((value - low) / *step) * *step;
        }
        if (high) {
            value = std::min(value, *high);
        }
        // The minimum is applied last and so wins over a smaller maximum: minimum 200 with maximum
        // 150 gives 200. Without a minimum, a negative request becomes zero.
        return std::max(value, low);
    };
    const PlatformSize low = window.minSize.value_or(PlatformSize{});
    auto stepOf = [&](double PlatformSize::*side) -> std::optional<double> {
        return window.sizeIncrement ? std::optional<double>((*window.sizeIncrement).*side) : std::nullopt;
    };
    auto highOf = [&](double PlatformSize::*side) -> std::optional<double> {
        return window.maxSize ? std::optional<double>((*window.maxSize).*side) : std::nullopt;
    };
    return PlatformSize{
        fit(asked.width, low.width, stepOf(&PlatformSize::width), highOf(&PlatformSize::width)),
        fit(asked.height, low.height, stepOf(&PlatformSize::height), highOf(&PlatformSize::height))};
}

// Looks the window up again by id, so a size that arrives after the window has closed is dropped.
// The size is stored unchecked; pass it through constrained first.
void SimDesktop::applySize(SimWindowId id, PlatformSize size) {
    SimWindow* resizing = openWindowPtr(id);
    if (!resizing || (resizing->frame.width == size.width && resizing->frame.height == size.height)) {
        return;
    }
    resizing->frame.width = size.width;
    resizing->frame.height = size.height;
    notify(id, WindowEvent::resized);
}

// Expects an open window: a closed one would be put back into both orders. Erasing before
// inserting keeps each id in them once. It does not change which app is frontmost.
void SimDesktop::bringToFront(SimWindowId id) {
    SimWindow& raising = window(id);
    std::erase(zOrder_, id);
    zOrder_.insert(zOrder_.begin(), id);
    SimApp& owner = app(raising.pid);
    std::erase(owner.windows, id);
    owner.windows.insert(owner.windows.begin(), id);
    setAppFocus(owner, id);
}

void SimDesktop::setAppFocus(SimApp& owner, std::optional<SimWindowId> id) {
    if (owner.focusedWindow == id) {
        return;
    }
    owner.focusedWindow = id;
    // Losing the focus altogether is silent, as the event needs a window to name.
    if (id) {
        notify(*id, WindowEvent::focusChanged);
    }
}

// Screens

std::uint32_t SimDesktop::addScreen(SimScreenSpec spec) {
    std::uint32_t number = spec.number;
    auto taken = [&](std::uint32_t candidate) {
        return std::any_of(screens_.begin(), screens_.end(),
                           [&](const SimScreen& s) { return s.number == candidate; });
    };
    if (number == 0) {
        // Takes the lowest free number, so unlike automatic pids a removed screen's number comes
        // back: with screens 1 and 3 present, the next is 2.
        number = 1;
        while (taken(number)) {
            ++number;
        }
    } else if (taken(number)) {
        throw std::logic_error("a screen already has this number");
    }
    // Both sides of the visible frame must be positive for it to count; a width of 1440 with a
    // height of 0 yields the whole frame.
    screens_.push_back(SimScreen{
        spec.frame,
        spec.visibleFrame.width > 0 && spec.visibleFrame.height > 0 ? spec.visibleFrame : spec.frame, number,
        spec.reportsNumber, spec.hasUUID});
    announceScreens();
    return number;
}

void SimDesktop::removeScreen(std::uint32_t number) {
    // An unknown number removes nothing, but the change is announced all the same.
    std::erase_if(screens_, [&](const SimScreen& s) { return s.number == number; });
    announceScreens();
}

void SimDesktop::setScreenFrames(std::uint32_t number, PlatformRect frame, PlatformRect visibleFrame) {
    SimScreen& changing = screen(number);
    changing.frame = frame;
    changing.visibleFrame = visibleFrame.width > 0 && visibleFrame.height > 0 ? visibleFrame : frame;
    announceScreens();
}

// Named screens come first and the others follow in their present order: screens 1, 2, 3 with
// order {3} become 3, 1, 2. Name a screen at most once, since each mention adds a copy. An unknown
// number throws before screens_ is touched.
void SimDesktop::arrangeScreens(const std::vector<std::uint32_t>& order) {
    std::vector<SimScreen> arranged;
    for (std::uint32_t number : order) {
        arranged.push_back(screen(number));
    }
    for (const SimScreen& s : screens_) {
        if (std::find(order.begin(), order.end(), s.number) == order.end()) {
            arranged.push_back(s);
        }
    }
    screens_ = std::move(arranged);
    announceScreens();
}

// The reference points into a vector, so it is valid only until screens are added, removed or
// rearranged.
SimScreen& SimDesktop::screen(std::uint32_t number) {
    auto found = std::find_if(screens_.begin(), screens_.end(),
                              [&](const SimScreen& s) { return s.number == number; });
    if (found == screens_.end()) {
        throw std::out_of_range("no such screen");
    }
    return *found;
}

std::vector<ScreenRecord> SimDesktop::screens() const {
    std::vector<ScreenRecord> records;
    for (const SimScreen& s : screens_) {
        records.push_back(
            ScreenRecord{s.frame, s.visibleFrame, s.reportsNumber ? std::optional(s.number) : std::nullopt});
    }
    return records;
}

std::optional<std::string> SimDesktop::displayUUID(std::uint32_t screenNumber) const {
    auto found = std::find_if(screens_.begin(), screens_.end(),
                              [&](const SimScreen& s) { return s.number == screenNumber; });
    if (found == screens_.end() || !found->hasUUID) {
        return std::nullopt;
    }
    // Room for the 36 characters of a UUID and the terminating null. The number fills the last
    // group as twelve hex digits, so screen 26 ends in 00000000001A and distinct numbers give
    // distinct ids.
    char text[37];
    std::snprintf(text, sizeof text, "5D1A0000-0000-4000-8000-%012X", screenNumber);
    return std::string(text);
}

Registration SimDesktop::observeParameters(std::function<void()> handler) {
    return screenHandlers_.add(std::move(handler));
}

void SimDesktop::setCompositing(bool active) {
    if (active == compositing_) {
        return;
    }
    compositing_ = active;
    post(compositingHandlers_);
}

void SimDesktop::setMouseButtons(std::uint32_t buttons) {
    // Keeps the bits that are set now and were not before. Going from 01 to 11 leaves 10, a press;
    // going from 11 to 01 leaves 0, a mere release. Several buttons going down in one call make
    // one press.
    const bool pressed = (buttons & ~buttons_) != 0;
    buttons_ = buttons;
    if (!pressed) {
        return;
    }
    const auto time = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now()).count());
    // The type is spelled out because the list and the argument would deduce different ones.
    // Though passed by reference, the press is copied into the queued call, so handlers get the
    // time and pointer position of the press itself.
    post<const ButtonPress&>(pressHandlers_, ButtonPress{time, pointer_});
}

Registration SimDesktop::observePresses(std::function<void(const ButtonPress&)> handler) {
    return pressHandlers_.add(std::move(handler));
}

Registration SimDesktop::observeChanges(std::function<void()> handler) {
    return compositingHandlers_.add(std::move(handler));
}

void SimDesktop::announceScreens() {
    post(screenHandlers_);
}

// Workspace

std::vector<RunningApp> SimDesktop::runningApps() const {
    std::vector<RunningApp> running;
    for (std::int32_t pid : listed_) {
        const SimApp& a = *apps_.at(pid);
        running.push_back(RunningApp{a.pid, a.bundleIdentifier, a.localizedName, a.activationPolicy,
                                     a.isTerminated, a.launchDate, a.bundlePath});
    }
    return running;
}

std::optional<RunningApp> SimDesktop::frontmostApp() const {
    for (const RunningApp& running : runningApps()) {
        // With no frontmost app the comparison with the empty optional is false for each app, and
        // the result is none.
        if (running.pid == frontmost_) {
            return running;
        }
    }
    return std::nullopt;
}

bool SimDesktop::activate(std::int32_t pid) {
    SimApp* activating = liveApp(pid);
    if (!activating || activating->isTerminated ||
        activating->activationPolicy == ActivationPolicy::prohibited) {
        return false;
    }
    frontmost_ = pid;
    // Its windows come forward together, keeping their order.
    std::vector<SimWindowId> own;
    // Gathered before the erase below, which would lose their order. With z-order 4, 7, 2, 9 and
    // the app owning 7 and 9, the result is 7, 9, 4, 2.
    for (SimWindowId id : zOrder_) {
        if (window(id).pid == pid) {
            own.push_back(id);
        }
    }
    std::erase_if(zOrder_, [&](SimWindowId id) { return window(id).pid == pid; });
    zOrder_.insert(zOrder_.begin(), own.begin(), own.end());
    return true;
}

void SimDesktop::openApplication(const std::string& path,
                                 std::function<void(std::optional<std::string>)> done) {
    openedApplications_.push_back(path);
    // Nothing is launched: the path is recorded and the outcome reported from the loop. The error
    // is captured now, so a later setOpenFailure does not alter this request.
    clock_.post(Duration{0}, [done = std::move(done), error = openFailure_] {
        if (done) {
            done(error);
        }
    });
}

void SimDesktop::switchSpace(SpaceId space) {
    // Windows opened without a space before the first switch have none, so they go on showing in
    // every space.
    currentSpace_ = space;
    announce(WorkspaceEvent::activeSpaceChanged);
}

void SimDesktop::moveToSpace(SimWindowId id, std::optional<SpaceId> space) {
    window(id).space = space == allSpaces ? std::nullopt : space;
}

bool SimDesktop::isShowing(const SimWindow& w) const {
    // Showing everywhere has two forms to check, none and allSpaces, because openWindow stores a
    // given allSpaces unchanged while moveToSpace turns it into none.
    return !currentSpace_ || !w.space || *w.space == allSpaces || *w.space == *currentSpace_;
}

std::optional<SpaceId> SimDesktop::spaceOf(const WindowRef& element) const {
    const std::optional<SimWindowId> id = windowOf(element);
    if (!currentSpace_ || !id) {
        return std::nullopt;
    }
    const auto found = windows_.find(*id);
    if (found == windows_.end() || !found->second->isOpen) {
        return std::nullopt;
    }
    // On a window, none means every space, whereas a none returned from here means the space
    // cannot be told; hence the translation.
    return found->second->space.value_or(allSpaces);
}

Registration SimDesktop::observe(WorkspaceEvent event, std::function<void()> handler) {
    return workspaceHandlers_[event].add(std::move(handler));
}

void SimDesktop::announce(WorkspaceEvent event) {
    post(workspaceHandlers_[event]);
}

Registration SimDesktop::observeAppearance(std::function<void()> changed) {
    return appearanceHandlers_.add(std::move(changed));
}

void SimDesktop::setAppearance(DesktopAppearance appearance) {
    if (appearance == appearance_) {
        return;
    }
    appearance_ = appearance;
    post(appearanceHandlers_);
}

// Window list

std::optional<std::vector<WindowListEntry>> SimDesktop::onScreenWindows() const {
    // None says that the list could not be read, which differs from an empty list on a desktop
    // without visible windows.
    if (!windowListReadable_) {
        return std::nullopt;
    }
    std::vector<WindowListEntry> entries;
    for (SimWindowId id : zOrder_) {
        const SimWindow& w = *windows_.at(id);
        // A window of another space stays in zOrder_ and is only skipped here, so it regains its
        // place when its space returns. Alpha is passed on and does not filter.
        if (w.isMinimized || !w.isOnScreen || !isShowing(w)) {
            continue;
        }
        entries.push_back(WindowListEntry{w.layer, w.pid, w.alpha, w.frame, w.id});
    }
    return entries;
}

// Hot keys

HotKeyRegistration SimDesktop::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) {
    // A combination can be registered once, even by the same program; pressHotKey relies on this,
    // as it stops at the first match.
    const bool held = std::any_of(hotKeys_.begin(), hotKeys_.end(), [&](const auto& entry) {
        return entry.second.keyCode == keyCode && entry.second.modifiers == modifiers;
    });
    if (held || reservedHotKeys_.contains({keyCode, modifiers})) {
        return HotKeyRegistration{hotKeyStatus::alreadyTaken, std::nullopt};
    }
    const std::uint64_t ref = ++nextId_;
    hotKeys_[ref] = HotKeyEntry{keyCode, modifiers, id};
    return HotKeyRegistration{hotKeyStatus::success, HotKeyRef{ref}};
}

// Tells only of combinations reserved for other programs; one registered here does not count.
bool SimDesktop::isHeldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) {
    return reservedHotKeys_.contains({keyCode, modifiers});
}

std::int32_t SimDesktop::unregisterHotKey(HotKeyRef ref) {
    return hotKeys_.erase(ref.value) ? hotKeyStatus::success : hotKeyStatus::invalid;
}

Registration SimDesktop::installHandler(std::function<void(HotKeyID)> handler) {
    return hotKeyHandlers_.add(std::move(handler));
}

bool SimDesktop::pressHotKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    auto match = std::find_if(hotKeys_.begin(), hotKeys_.end(), [&](const auto& entry) {
        return entry.second.keyCode == keyCode && entry.second.modifiers == modifiers;
    });
    if (match == hotKeys_.end()) {
        return false;
    }
    // The id is copied at the press, so the handlers still get it if the hot key is unregistered
    // before the loop runs.
    post(hotKeyHandlers_, match->second.id);
    return true;
}

void SimDesktop::reserveHotKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    // Blocks later registrations only; one that already exists stays and goes on matching presses.
    reservedHotKeys_.insert({keyCode, modifiers});
}

} // namespace brivola
