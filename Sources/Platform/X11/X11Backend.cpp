/*
 * Opens the desktop, builds the parts that work on it and wires them together. Input on the
 * connection's socket leads to processPendingEvents, the desktop handles the events and calls its
 * listener, and the listener hands each change to the part concerned. The parts share one desktop
 * and one callback queue, which also runs work that should not happen inside the current call.
 */
#include "Platform/X11/X11Backend.h"

#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Compositing.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11HotKeys.h"
#include "Platform/X11/X11InputState.h"
#include "Platform/X11/X11ParkMarks.h"
#include "Platform/X11/X11Screens.h"
#include "Platform/X11/X11WindowAccess.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WindowStacking.h"
#include "Platform/X11/X11Workspace.h"

#include <utility>

namespace brivola {

// The order of the members matters: each is built from those above it and destroyed before them,
// so the desktop and the queue outlive their users. The input part calls back into hotKeys through
// `this`, so a Parts must stay at one address.
struct X11Backend::Parts {
    Parts(RunLoop& loop, std::unique_ptr<X11Desktop> opened, X11ScaleFactors factors)
        : loop(loop), desktop(std::move(opened)), callbacks(loop),
          screens(*desktop, callbacks, std::move(factors)), windowAccess(*desktop, screens, callbacks),
          windowList(*desktop, screens), hotKeys(*desktop, callbacks), workspace(*desktop, callbacks),
          input(*desktop, screens, callbacks, [this] { return hotKeys.masks(); }), stacking(*desktop),
          compositing(desktop->connection(), callbacks), parkMarks(*desktop, screens) {}

    RunLoop& loop;
    std::unique_ptr<X11Desktop> desktop;
    X11CallbackQueue callbacks;
    X11Screens screens;
    X11WindowAccess windowAccess;
    X11WindowList windowList;
    X11HotKeys hotKeys;
    X11Workspace workspace;
    X11InputState input;
    X11WindowStacking stacking;
    X11Compositing compositing;
    X11ParkMarks parkMarks;
    // Declared after the parts its handler uses, so it is destroyed before them. It is filled in
    // by open once the listener is set.
    Registration readable;
    // True from the moment a pump is posted until it starts to run.
    bool pumpPosted = false;
    bool closing = false;
};

std::unique_ptr<X11Backend> X11Backend::open(RunLoop& loop, const std::string& display,
                                             X11ScaleFactors factors) {
    return open(loop, X11Connection::open(display), std::move(factors));
}

std::unique_ptr<X11Backend> X11Backend::open(RunLoop& loop, std::unique_ptr<X11Connection> connection,
                                             X11ScaleFactors factors) {
    auto desktop = X11Desktop::open(std::move(connection));
    if (desktop == nullptr) {
        return nullptr;
    }
    auto parts = std::make_unique<Parts>(loop, std::move(desktop), std::move(factors));
    // The closures below keep raw pointers. They stay valid when the unique_ptrs are moved,
    // because the objects themselves do not move.
    Parts* p = parts.get();
    auto backend = std::unique_ptr<X11Backend>(new X11Backend(std::move(parts)));
    X11Backend* self = backend.get();
    // Events read while waiting for a reply sit in the queue, and the socket says nothing more about them.
    const auto pump = [p, self] {
        // exchange returns the old flag, so three calls before the posted callback runs post it
        // only once.
        if (!std::exchange(p->pumpPosted, true)) {
            p->callbacks.post([p, self] {
                // Cleared before the events are processed, so that events queued during the
                // processing can post another round.
                p->pumpPosted = false;
                self->processPendingEvents();
            });
        }
    };
    // Each entry forwards straight to its part, except resume, which goes through the queue so
    // that the desktop is not re-entered from its own call.
    p->desktop->setListener({
        .notices = [p](const std::vector<X11Notice>& notices) { p->windowAccess.deliver(notices); },
        .apps = [p](const std::vector<std::int32_t>& launched,
                    const std::vector<std::int32_t>& gone) { p->workspace.appsChanged(launched, gone); },
        .desktopSwitched = [p] { p->workspace.desktopSwitched(); },
        .screensChanged = [p] { p->screens.screensChanged(); },
        .keyPressed = [p](const xcb_key_press_event_t& event) { p->hotKeys.keyPressed(event); },
        .keyboardChanged = [p] { p->hotKeys.keyboardMappingChanged(); },
        .resume = [p] { p->callbacks.post([p] { p->desktop->resume(); }); },
    });
    // Watching begins after the listener is in place, so the first events read already have
    // someone to receive them.
    p->readable = loop.watchReadable(p->desktop->connection().fd(), [p, self] {
        self->processPendingEvents();
        // A connection the server closed stays readable for ever: stop watching it.
        if (p->desktop->connection().isBroken() && !std::exchange(p->closing, true)) {
            // The cancel is posted because this code runs inside the handler of that very watch.
            // The closing flag keeps later wake-ups from posting it again.
            p->callbacks.post([p] { p->readable.cancel(); });
        }
    });
    p->desktop->connection().setQueuedHandler(pump);
    return backend;
}

X11Backend::X11Backend(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// The closures hold pointers to the parts and to this object, so they are removed while both still
// exist; the parts are destroyed afterwards.
X11Backend::~X11Backend() {
    parts_->desktop->connection().setQueuedHandler(nullptr);
    parts_->desktop->setListener({});
}

WindowAccess& X11Backend::windowAccess() {
    return parts_->windowAccess;
}
WindowList& X11Backend::windowList() {
    return parts_->windowList;
}
HotKeys& X11Backend::hotKeys() {
    return parts_->hotKeys;
}
Workspace& X11Backend::workspace() {
    return parts_->workspace;
}
Screens& X11Backend::screens() {
    return parts_->screens;
}
InputState& X11Backend::input() {
    return parts_->input;
}
WindowStacking& X11Backend::stacking() {
    return parts_->stacking;
}
Compositing& X11Backend::compositing() {
    return parts_->compositing;
}
ParkMarks& X11Backend::parkMarks() {
    return parts_->parkMarks;
}

Platform X11Backend::platform(UserDefaults& defaults, LoginItem& loginItem, LogStore& logStore,
                              ProcessFacts& process, DesktopLook& desktopLook) {
    auto& p = *parts_;
    // The screens get their log before the platform is handed out. A process without a bundle
    // identifier logs under the fixed name.
    p.screens.setLog(logStore, process.bundleIdentifier().value_or("Brivola"));
    // The arguments are positional and must follow the order Platform expects.
    return Platform{p.loop,    p.windowAccess, p.windowList,  p.hotKeys,   p.workspace,
                    p.screens, p.input,        defaults,      loginItem,   logStore,
                    process,   p.stacking,     p.compositing, desktopLook, p.parkMarks};
}

// Together with processPendingEvents this lets a caller wait on the socket and handle events
// itself.
int X11Backend::fd() const {
    return parts_->desktop->connection().fd();
}
void X11Backend::processPendingEvents() {
    parts_->desktop->processPendingEvents();
}
X11Desktop& X11Backend::desktop() {
    return *parts_->desktop;
}

} // namespace brivola
