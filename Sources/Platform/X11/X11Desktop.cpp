#include "Platform/X11/X11Desktop.h"

#include <algorithm>
#include <array>
#include <unistd.h>
#include <utility>
#include <xcb/randr.h>

namespace brivola {
namespace {

constexpr std::uint32_t clientEvents =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;

std::vector<std::uint32_t> cardinals(X11Connection& c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t length) {
    auto reply =
        c.reply(xcb_get_property_reply, xcb_get_property(c.xcb(), 0, window, property, type, 0, length));
    if (reply == nullptr || reply->format != 32 || reply->type == XCB_ATOM_NONE) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

std::unique_ptr<X11Desktop> X11Desktop::open(const std::string& display) {
    return open(X11Connection::open(display));
}

std::unique_ptr<X11Desktop> X11Desktop::open(std::unique_ptr<X11Connection> connection) {
    if (connection == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(connection)));
}

X11Desktop::X11Desktop(std::unique_ptr<X11Connection> connection)
    : connection_(std::move(connection)), ownPid_(static_cast<std::int32_t>(::getpid())) {
    auto& c = *connection_;
    std::uint32_t rootEvents =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c.xcb(), c.root(), XCB_CW_EVENT_MASK, &rootEvents);
    if (c.randrEventBase() != 0) {
        xcb_randr_select_input(c.xcb(), c.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    rootFrame_ = {0, 0, c.screen().width_in_pixels, c.screen().height_in_pixels};
    probe_ = xcb_generate_id(c.xcb());
    std::uint32_t probeEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c.xcb(), 0, probe_, c.root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &probeEvents);
    c.setInspector([this](const xcb_generic_event_t& event) { inspect(event); });
    c.addListener([this](const xcb_generic_event_t& event) { handle(event); });
    // What exists now is the starting point, not news.
    auto initial = processes();
    notifiedProcesses_.insert(initial.begin(), initial.end());
    structureChanged_ = true;
    noticeChanges();
    for (auto& entry : records_) {
        entry.second.moved = false;
    }
    anyMoved_ = false;
    desktopSwitched_ = screensChanged_ = false;
    arrivals_.clear();
}

X11Desktop::~X11Desktop() {
    connection_->setInspector(nullptr);
    connection_->setQueuedHandler(nullptr);
}

void X11Desktop::inspect(const xcb_generic_event_t& event) {
    const auto& atoms = connection_->ewmh();
    switch (eventType(event)) {
    case XCB_CREATE_NOTIFY:
        listChanged_ = structureChanged_ = true;
        break;
    case XCB_MAP_NOTIFY: {
        const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        frames_.changed(mapped.window, event.full_sequence);
        readAgain(mapped.window);
        records_[mapped.window].gone = false;
        // Menus and tooltips pass the manager by: they are no news.
        if (mapped.event == connection_->root() && mapped.override_redirect == 0) {
            arrivals_.push_back(mapped.window);
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        // The focus of a window that goes leaves with it.
        forgetActive();
        frames_.changed(window, event.full_sequence);
        readAgain(window);
        records_[window].gone = true;
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& reparented = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        frames_.changed(reparented.window, event.full_sequence);
        readAgain(reparented.window);
        // A manager takes a new window on by framing it.
        if (reparented.event == connection_->root() && reparented.parent != connection_->root() &&
            reparented.override_redirect == 0) {
            arrivals_.push_back(reparented.window);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        forgetActive();
        frames_.changed(destroyed.window, event.full_sequence);
        if (destroyed.window == wmCheck_) {
            hasWindowManager_.reset();
            knownWorkArea_.reset();
            // Every frame went with the manager.
            stale_ = structureChanged_ = true;
        } else {
            // Its id may come back with another client, which has none of our selections.
            readAgain(destroyed.window);
            records_[destroyed.window].gone = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        // Any client may send a made-up notice (SendEvent): it says nothing of where the frame is.
        const bool synthetic = (event.response_type & 0x80) != 0;
        if (configure.event == connection_->root() && configure.window != connection_->root() && !synthetic) {
            frames_.configured(configure.window,
                               {configure.x, configure.y, configure.width + 2 * configure.border_width,
                                configure.height + 2 * configure.border_width},
                               event.full_sequence);
        }
        if (configure.window == connection_->root()) {
            screensChanged_ = true;
            knownMonitors_.reset();
            if (!synthetic) {
                rootFrame_ = {0, 0, configure.width, configure.height};
            }
        } else if (auto it = frameToClient_.find(configure.window); it != frameToClient_.end()) {
            records_[it->second].moved = anyMoved_ = true;
        } else if (Record* listed = record(configure.window); listed != nullptr && listed->position) {
            listed->moved = anyMoved_ = true;
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window == probe_) {
            if (property.atom == atoms._NET_FRAME_EXTENTS) {
                extentsAnswered();
            }
            break;
        }
        Record* known = record(property.window);
        if (known != nullptr && property.atom == atoms._NET_FRAME_EXTENTS) {
            known->decoration.reset();
        }
        const bool checkChanged = property.atom == atoms._NET_SUPPORTING_WM_CHECK &&
                                  (property.window == connection_->root() || property.window == wmCandidate_);
        if (checkChanged) {
            forgetActive();
            hasWindowManager_.reset();
            knownWorkArea_.reset();
            stale_ = structureChanged_ = true;
        } else if (property.window == connection_->root()) {
            if (property.atom == atoms._NET_CLIENT_LIST || property.atom == atoms._NET_CLIENT_LIST_STACKING) {
                listChanged_ = structureChanged_ = true;
            } else if (property.atom == atoms._NET_CURRENT_DESKTOP) {
                listChanged_ = structureChanged_ = desktopSwitched_ = true;
                knownWorkArea_.reset();
            } else if (property.atom == atoms._NET_ACTIVE_WINDOW) {
                forgetActive();
                structureChanged_ = true;
            } else if (property.atom == atoms._NET_WORKAREA) {
                screensChanged_ = true;
                knownWorkArea_.reset();
            }
        } else if (known != nullptr && known->awaited) {
            if (property.atom == XCB_ATOM_WM_CLASS || property.atom == connection_->atoms().wmState) {
                readAgain(property.window);
            }
        } else if (known != nullptr && known->position) {
            propertyChanged(property.window, property.atom);
            if (property.atom == atoms._NET_WM_STRUT || property.atom == atoms._NET_WM_STRUT_PARTIAL) {
                screensChanged_ = true;
                knownStruts_.reset();
            }
        }
        break;
    }
    case XCB_FOCUS_IN:
        forgetActive();
        structureChanged_ = true;
        break;
    case XCB_FOCUS_OUT:
        forgetActive();
        break;
    default:
        if (connection_->randrEventBase() != 0 &&
            (eventType(event) == connection_->randrEventBase() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
             eventType(event) == connection_->randrEventBase() + XCB_RANDR_NOTIFY)) {
            screensChanged_ = true;
            knownMonitors_.reset();
        }
        break;
    }
}

void X11Desktop::handle(const xcb_generic_event_t& event) {
    if (eventType(event) == XCB_KEY_PRESS && listener_.keyPressed) {
        listener_.keyPressed(reinterpret_cast<const xcb_key_press_event_t&>(event));
    } else if (eventType(event) == XCB_MAPPING_NOTIFY && listener_.keyboardChanged) {
        listener_.keyboardChanged();
    }
}

void X11Desktop::processPendingEvents() {
    connection_->processPendingEvents();
    if (announceArrivals() && listener_.resume && !std::exchange(held_, true)) {
        listener_.resume();
    }
    if (held_) {
        return;
    }
    noticeChanges();
    if (std::exchange(desktopSwitched_, false) && listener_.desktopSwitched) {
        listener_.desktopSwitched();
    }
    if (std::exchange(screensChanged_, false) && listener_.screensChanged) {
        listener_.screensChanged();
    }
}

void X11Desktop::resume() {
    held_ = false;
    processPendingEvents();
}

bool X11Desktop::hasWindowManager() {
    connection_->readAvailable();
    if (hasWindowManager_) {
        return *hasWindowManager_;
    }
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    wmCheck_ = wmCandidate_ = XCB_WINDOW_NONE;
    auto check = cardinals(c, c.root(), ewmh._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
    bool valid = false;
    if (!check.empty() && check[0] != XCB_WINDOW_NONE) {
        // Selected before the read: its end, or a manager still starting that names it only later, is
        // then an event. A "no" is kept until the root or this window says otherwise.
        wmCandidate_ = check[0];
        std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c.xcb(), wmCandidate_, XCB_CW_EVENT_MASK, &events);
        // A manager that quit leaves the property behind, naming a window that no longer exists.
        auto own = cardinals(c, check[0], ewmh._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
        valid = !own.empty() && own[0] == check[0];
        if (valid) {
            wmCheck_ = check[0];
            askForExtents();
        }
    }
    hasWindowManager_ = valid;
    return valid;
}

void X11Desktop::readAgain(xcb_window_t window) {
    // A read under way may have been answered before the change: what it brings is not kept. A list
    // being built goes on with what it has, and is built again.
    Record& known = records_[window];
    known.spokenOf = true;
    listChanged_ = structureChanged_ = true;
    if (!refreshing_) {
        known.read.reset();
        known.frame = XCB_WINDOW_NONE;
        known.changed = false;
    }
}

X11Desktop::Record* X11Desktop::record(xcb_window_t window) {
    const auto it = records_.find(window);
    return it != records_.end() ? &it->second : nullptr;
}

// A client changing one property (a title, say) costs a read of that window alone, and only when someone
// looks; what decides the listing, or a window's state, is news.
void X11Desktop::propertyChanged(xcb_window_t window, xcb_atom_t atom) {
    const auto& ewmh = connection_->ewmh();
    const auto& atoms = connection_->atoms();
    if (atom == XCB_ATOM_WM_CLASS || atom == atoms.wmState || atom == ewmh._NET_WM_PID ||
        atom == ewmh._NET_WM_DESKTOP || atom == ewmh._NET_WM_WINDOW_TYPE) {
        readAgain(window);
        return;
    }
    const bool read = atom == ewmh._NET_WM_NAME || atom == XCB_ATOM_WM_NAME || atom == ewmh._NET_WM_STATE ||
                      atom == ewmh._NET_WM_ALLOWED_ACTIONS || atom == XCB_ATOM_WM_TRANSIENT_FOR ||
                      atom == XCB_ATOM_WM_NORMAL_HINTS || atom == atoms.netWmWindowOpacity;
    if (!read) {
        return;
    }
    Record& known = records_[window];
    if (!refreshing_) {
        known.read.reset();
    }
    known.changed = anyChanged_ = true;
    if (atom == ewmh._NET_WM_STATE) {
        structureChanged_ = true;
    }
}

bool X11Desktop::listable(const X11Client& client) const {
    const auto& ewmh = connection_->ewmh();
    const bool desktopElement =
        client.hasType(ewmh._NET_WM_WINDOW_TYPE_DESKTOP) || client.hasType(ewmh._NET_WM_WINDOW_TYPE_DOCK);
    return !desktopElement && onCurrentDesktop(client);
}

bool X11Desktop::onCurrentDesktop(const X11Client& client) const {
    return !currentDesktop_ || !client.desktop || *client.desktop == *currentDesktop_ ||
           *client.desktop == allDesktops;
}

void X11Desktop::rereadChanged() {
    anyChanged_ = false;
    std::vector<xcb_window_t> ids;
    for (auto& [window, known] : records_) {
        if (std::exchange(known.changed, false)) {
            ids.push_back(window);
        }
    }
    if (ids.empty()) {
        return;
    }
    for (X11Client& client : X11Clients::read(*connection_, ids)) {
        Record* known = record(client.window);
        if (known == nullptr || !known->position) {
            continue;
        }
        if (!client.alive) {
            readAgain(client.window);
            continue;
        }
        X11Window& w = windows_[*known->position];
        w.client = client;
        w.listed = listable(w.client);
        // Changed again while the read was on the way: read once more when looked at.
        if (!known->changed && !known->spokenOf) {
            known->read = std::move(client);
        }
    }
}

// Selected once for each window read afresh: the server hands the ids of a client that left to the next
// one, and a window that merely reuses an id has none of our selections.
void X11Desktop::watch(xcb_window_t window) {
    xcb_change_window_attributes(connection_->xcb(), window, XCB_CW_EVENT_MASK, &clientEvents);
}

void X11Desktop::refresh() {
    refreshing_ = true;
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    const bool stale = std::exchange(stale_, false);
    // Without a manager the focus names a client only once the list holds it.
    forgetActive();
    listChanged_ = anyChanged_ = false;
    for (auto& [window, known] : records_) {
        if (stale) {
            known.read.reset();
            known.frame = XCB_WINDOW_NONE;
            known.decoration.reset();
        }
        if (std::exchange(known.changed, false)) {
            known.read.reset();
        }
        known.spokenOf = false;
    }
    const bool managed = hasWindowManager();
    std::vector<xcb_window_t> ids;
    std::optional<std::uint32_t> currentDesktop;
    // Without a manager the root's child each client was found in.
    std::map<xcb_window_t, xcb_window_t> foundIn;
    if (managed) {
        auto stacking =
            xcb_get_property(c.xcb(), 0, c.root(), ewmh._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, 0, 4096);
        auto list = xcb_get_property(c.xcb(), 0, c.root(), ewmh._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 0, 4096);
        auto desktop =
            xcb_get_property(c.xcb(), 0, c.root(), ewmh._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 0, 1);
        auto take = [&](xcb_get_property_cookie_t cookie) {
            auto reply = c.reply(xcb_get_property_reply, cookie);
            std::vector<xcb_window_t> out;
            if (reply != nullptr && reply->format == 32 && reply->type != XCB_ATOM_NONE) {
                const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
                out.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
            }
            return out;
        };
        ids = take(stacking);
        auto plain = take(list);
        if (ids.empty()) {
            ids = plain;
        }
        if (auto d = take(desktop); !d.empty()) {
            currentDesktop = d[0];
        }
    } else {
        // A client read before and unchanged since is its own top-level: only the others are looked into.
        ids = X11Clients::rootChildren(c);
        std::vector<std::size_t> unknownAt;
        std::vector<xcb_window_t> unknown;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Record* known = record(ids[i]);
            if (known == nullptr || !known->read || known->frame != ids[i] ||
                !(known->read->hasClass || known->read->wmState)) {
                unknownAt.push_back(i);
                unknown.push_back(ids[i]);
            }
        }
        const std::vector<xcb_window_t> inside = X11Clients::clientsInFrames(c, unknown);
        for (std::size_t k = 0; k < unknownAt.size(); ++k) {
            ids[unknownAt[k]] = inside[k];
            foundIn[inside[k]] = unknown[k];
        }
    }
    currentDesktop_ = currentDesktop;

    // Only windows the server said something of since they were read are read again.
    std::vector<xcb_window_t> unread;
    for (const xcb_window_t id : ids) {
        if (const Record* known = record(id); known == nullptr || !known->read) {
            unread.push_back(id);
        }
    }
    // Selected before the reads: a change after them is an event, and one before them is in the replies.
    for (const xcb_window_t id : unread) {
        if (id != probe_) {
            watch(id);
        }
    }
    std::vector<X11Client> read = X11Clients::read(c, unread);
    for (X11Client& client : read) {
        if (client.alive) {
            const xcb_window_t window = client.window;
            records_[window].read = std::move(client);
        }
    }
    const std::set<xcb_window_t> listedNow(ids.begin(), ids.end());
    for (auto& [window, known] : records_) {
        if (listedNow.count(window) == 0) {
            known.read.reset();
            known.decoration.reset();
        }
        if (!known.read) {
            known.frame = XCB_WINDOW_NONE;
        }
        known.awaited = false;
    }

    std::vector<xcb_window_t> kept;
    for (const xcb_window_t id : ids) {
        Record* known = record(id);
        if (known == nullptr || !known->read) {
            continue;
        }
        const X11Client& client = *known->read;
        if (client.overrideRedirect || client.window == probe_) {
            continue;
        }
        // Without a manager nobody sets WM_STATE: a mapped window with a class is an application's window.
        // The manager's list can still name a window that is gone while a new client already reuses its
        // id for a window it has not finished: only a window the manager has taken on carries WM_STATE.
        // Either may come later, with no other event to say so: it is watched for that.
        if (managed ? !client.wmState : client.viewable && !client.hasClass) {
            known->awaited = true;
            continue;
        }
        if (!managed && !client.viewable) {
            continue;
        }
        kept.push_back(client.window);
    }
    // Nothing may tell when the wait ends (a manager that takes a window on sets WM_STATE on it before
    // anything else): such windows are read again at every look.
    std::vector<xcb_window_t> unframed;
    for (auto& [window, known] : records_) {
        if (known.awaited) {
            known.read.reset();
        }
    }
    for (const xcb_window_t id : kept) {
        Record& known = records_.at(id);
        if (known.frame != XCB_WINDOW_NONE) {
            continue;
        }
        if (const auto top = foundIn.find(id); top != foundIn.end()) {
            known.frame = top->second;
        } else {
            unframed.push_back(id);
        }
    }
    // Without EWMH a manager (twm) may still frame its clients.
    const std::vector<xcb_window_t> frames = X11Clients::topLevels(c, unframed);
    for (std::size_t i = 0; i < unframed.size(); ++i) {
        records_.at(unframed[i]).frame = frames[i] != XCB_WINDOW_NONE ? frames[i] : unframed[i];
    }

    std::vector<xcb_window_t> before;
    for (const X11Window& w : windows_) {
        before.push_back(w.client.window);
    }
    // A panel that came or went, or one read afresh, may reserve other space.
    if (!unread.empty() || before != kept) {
        knownStruts_.reset();
    }
    windows_.clear();
    frameToClient_.clear();
    for (auto& entry : records_) {
        entry.second.position.reset();
    }
    std::set<xcb_window_t> frameIds;
    for (const xcb_window_t id : kept) {
        Record& known = records_.at(id);
        X11Window w;
        w.client = *known.read;
        w.frame = known.frame;
        w.listed = listable(w.client);
        known.position = windows_.size();
        frameToClient_[w.frame] = w.client.window;
        frameIds.insert(w.frame);
        windows_.push_back(std::move(w));
    }
    frames_.keepOnly(frameIds);
    // Windows the server spoke of while their replies were on the way are read again next time.
    refreshing_ = false;
    for (auto& [window, known] : records_) {
        if (std::exchange(known.spokenOf, false)) {
            known.read.reset();
            known.frame = XCB_WINDOW_NONE;
            listChanged_ = true;
        }
    }
    std::erase_if(records_, [](const auto& entry) { return entry.second.holdsNothing(); });
    // The selections count only once the server has them; nothing else may be sent for a while.
    xcb_flush(c.xcb());
}

const std::vector<X11Window>& X11Desktop::windows() {
    connection_->readAvailable();
    return current();
}

const std::vector<X11Window>& X11Desktop::current() {
    if (!stale_ && !listChanged_ && anyChanged_) {
        rereadChanged();
    }
    if (stale_ || listChanged_) {
        refresh();
    }
    return windows_;
}

const X11Window* X11Desktop::window(xcb_window_t client) {
    // Asked for every attribute of every window: what the socket brought when it was last read will do,
    // where reading it again would cost a failed read each.
    connection_->takeQueuedEvents();
    current();
    const Record* known = record(client);
    return known != nullptr && known->position ? &windows_[*known->position] : nullptr;
}

std::vector<xcb_window_t> X11Desktop::listedWindows(std::int32_t pid) {
    std::vector<xcb_window_t> result;
    const auto& all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->listed && it->client.pid == pid) {
            result.push_back(it->client.window);
        }
    }
    return result;
}

std::optional<std::uint32_t> X11Desktop::currentDesktop() {
    windows();
    return currentDesktop_;
}

std::vector<std::int32_t> X11Desktop::processes() {
    std::set<std::int32_t> alive;
    for (const X11Window& w : windows()) {
        if (w.client.pid > 0) {
            alive.insert(w.client.pid);
        }
    }
    for (std::int32_t pid : alive) {
        if (seenProcesses_.insert(pid).second) {
            processOrder_.push_back(pid);
        }
    }
    std::erase_if(processOrder_, [&](std::int32_t pid) { return alive.count(pid) == 0; });
    std::erase_if(seenProcesses_, [&](std::int32_t pid) { return alive.count(pid) == 0; });
    return processOrder_;
}

bool X11Desktop::announceArrivals() {
    if (arrivals_.empty()) {
        return false;
    }
    const std::vector<xcb_window_t> arrivals = std::exchange(arrivals_, {});
    // A window's id carries its client's part: the windows of one connection share it, so a listed window
    // names the process of every other window of its connection. Read from what is listed, without a
    // round trip; a window the server has spoken of since names nobody (its id may have a new owner).
    const std::uint32_t ownPart = ~xcb_get_setup(connection_->xcb())->resource_id_mask;
    const auto ownerOf = [&](xcb_window_t window) -> std::int32_t {
        for (const X11Window& w : windows_) {
            const Record* known = record(w.client.window);
            if (w.client.pid > 0 && (w.client.window & ownPart) == (window & ownPart) && known != nullptr &&
                known->read && !known->spokenOf) {
                return w.client.pid;
            }
        }
        return 0;
    };
    std::vector<X11Notice> notices;
    for (const xcb_window_t window : arrivals) {
        Record* known = record(window);
        if (known == nullptr || known->seen || known->announced != 0) {
            continue;
        }
        const std::int32_t pid = ownerOf(window);
        if (pid == 0 || pid == ownPid_) {
            continue;
        }
        known->announced = pid;
        notices.push_back({pid, window, WindowEvent::created});
    }
    if (notices.empty() || !listener_.notices) {
        return false;
    }
    listener_.notices(notices);
    return true;
}

void X11Desktop::noticeChanges() {
    if (!structureChanged_ && !anyMoved_) {
        return;
    }
    structureChanged_ = false;
    std::set<xcb_window_t> moved;
    if (std::exchange(anyMoved_, false)) {
        for (auto& [window, known] : records_) {
            if (std::exchange(known.moved, false)) {
                moved.insert(window);
            }
        }
    }
    auto& c = *connection_;
    const auto& ewmh = c.ewmh();
    std::vector<X11Notice> notices;
    std::map<xcb_window_t, Seen> now;
    std::vector<const X11Window*> toMeasure;
    for (const X11Window& w : windows()) {
        if (!w.listed) {
            continue;
        }
        Seen seen;
        seen.pid = w.client.pid;
        seen.minimized = w.client.isMinimized(ewmh);
        const std::optional<Seen>& before = records_.at(w.client.window).seen;
        if (before) {
            seen.frame = before->frame;
        }
        if (!before || moved.count(w.client.window) != 0) {
            toMeasure.push_back(&w);
        }
        now[w.client.window] = seen;
    }
    std::vector<std::pair<const X11Window*, xcb_get_geometry_cookie_t>> asked;
    for (const X11Window* w : toMeasure) {
        if (auto known = frames_.find(w->frame)) {
            now[w->client.window].frame = *known;
        } else {
            asked.emplace_back(w, xcb_get_geometry(c.xcb(), w->frame));
        }
    }
    for (const auto& [w, cookie] : asked) {
        if (auto geometry = c.reply(xcb_get_geometry_reply, cookie)) {
            X11Rect frame{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                          geometry->height + 2 * geometry->border_width};
            frames_.store(w->frame, frame, cookie.sequence);
            now[w->client.window].frame = frame;
            // A window that is its own frame has only its border around it: the first write needs no read.
            if (Record& known = records_.at(w->client.window);
                w->frame == w->client.window && !known.decoration) {
                known.decoration = Decoration{.frame = w->frame, .border = geometry->border_width};
            }
        }
    }
    for (const auto& [window, seen] : now) {
        const std::optional<Seen>& before = records_.at(window).seen;
        if (!before) {
            if (records_.at(window).announced != seen.pid) {
                notices.push_back({seen.pid, window, WindowEvent::created});
            }
            continue;
        }
        const Seen& old = *before;
        if (seen.minimized != old.minimized) {
            notices.push_back(
                {seen.pid, window, seen.minimized ? WindowEvent::minimized : WindowEvent::restored});
        }
        if (seen.frame.x != old.frame.x || seen.frame.y != old.frame.y) {
            notices.push_back({seen.pid, window, WindowEvent::moved});
        }
        if (seen.frame.width != old.frame.width || seen.frame.height != old.frame.height) {
            notices.push_back({seen.pid, window, WindowEvent::resized});
        }
    }
    for (auto& [window, known] : records_) {
        const auto seen = now.find(window);
        if (seen == now.end() && known.seen) {
            notices.push_back({known.seen->pid, window, WindowEvent::destroyed});
        }
        // Told of before it was listed: its notice stands once it is, and is taken back once it goes.
        if (seen == now.end() && known.announced != 0 && known.gone) {
            notices.push_back({known.announced, window, WindowEvent::destroyed});
        }
        if (seen != now.end() || known.gone) {
            known.announced = 0;
        }
        known.seen = seen != now.end() ? std::optional<Seen>(seen->second) : std::nullopt;
    }
    std::erase_if(records_, [](const auto& entry) { return entry.second.holdsNothing(); });

    // A panel that comes or goes changes what is left of the screens.
    std::vector<X11Strut> reserved = struts();
    if (reserved != struts_) {
        struts_ = std::move(reserved);
        screensChanged_ = true;
    }

    std::optional<xcb_window_t> active = activeWindow();
    if (active != lastActive_) {
        lastActive_ = active;
        if (active) {
            if (const X11Window* w = window(*active)) {
                if (w->client.pid != ownPid_) {
                    lastForeignActive_ = active;
                }
                notices.push_back({w->client.pid, XCB_WINDOW_NONE, WindowEvent::focusChanged});
            }
        }
    }

    std::vector<std::int32_t> after = processes();
    std::set<std::int32_t> alive(after.begin(), after.end());
    std::vector<std::int32_t> launched, gone;
    for (std::int32_t pid : after) {
        if (notifiedProcesses_.count(pid) == 0 && pid != ownPid_) {
            launched.push_back(pid);
        }
    }
    for (std::int32_t pid : notifiedProcesses_) {
        if (alive.count(pid) == 0 && pid != ownPid_) {
            gone.push_back(pid);
        }
    }
    notifiedProcesses_ = std::move(alive);
    std::erase_if(notices,
                  [this](const X11Notice& notice) { return notice.pid == ownPid_ || notice.pid <= 0; });
    if (!notices.empty() && listener_.notices) {
        listener_.notices(notices);
    }
    if ((!launched.empty() || !gone.empty()) && listener_.apps) {
        listener_.apps(launched, gone);
    }
}

void X11Desktop::forgetActive() {
    knownActive_.reset();
    ++activeForgotten_;
}

std::optional<xcb_window_t> X11Desktop::activeWindow() {
    // Reads the events that arrived, which may drop the window kept.
    const bool managed = hasWindowManager();
    if (knownActive_) {
        return *knownActive_;
    }
    const std::uint64_t mark = activeForgotten_;
    std::optional<xcb_window_t> active = readActiveWindow(managed);
    // The read takes in the events that came with its replies, and they may be newer than the replies (the
    // manager sets the focus, we read its old active window, then it names the new one): kept only when
    // none of them said the active window changed.
    if (activeForgotten_ == mark) {
        knownActive_ = active;
    }
    return active;
}

std::optional<xcb_window_t> X11Desktop::readActiveWindow(bool managed) {
    auto& c = *connection_;
    if (managed) {
        auto active = cardinals(c, c.root(), c.ewmh()._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1);
        if (active.empty() || active[0] == XCB_WINDOW_NONE) {
            return std::nullopt;
        }
        return active[0];
    }
    auto focus = c.reply(xcb_get_input_focus_reply, xcb_get_input_focus(c.xcb()));
    if (focus == nullptr || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == c.root()) {
        return std::nullopt;
    }
    if (window(focus->focus) != nullptr) {
        return focus->focus;
    }
    xcb_window_t top = X11Clients::topLevels(c, {focus->focus}).front();
    if (auto it = frameToClient_.find(top); it != frameToClient_.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::optional<xcb_window_t> X11Desktop::frontWindow() {
    std::optional<xcb_window_t> active = activeWindow();
    const X11Window* w = active ? window(*active) : nullptr;
    if (w == nullptr || w->client.pid != ownPid_) {
        if (w != nullptr) {
            lastForeignActive_ = active;
        }
        return active;
    }
    if (lastForeignActive_ && window(*lastForeignActive_) == nullptr) {
        lastForeignActive_.reset();
    }
    return lastForeignActive_;
}

std::vector<X11Monitor> X11Desktop::monitors() {
    connection_->readAvailable();
    if (!knownMonitors_) {
        knownMonitors_ = X11Monitors::read(*connection_);
    }
    return *knownMonitors_;
}

std::vector<X11Strut> X11Desktop::struts() {
    windows();
    if (!knownStruts_) {
        knownStruts_ = readStruts();
    }
    return *knownStruts_;
}

std::vector<X11Strut> X11Desktop::readStruts() {
    auto& c = *connection_;
    auto& ewmh = c.ewmh();
    struct Cookies {
        xcb_window_t window;
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t plain;
    };
    std::vector<Cookies> cookies;
    for (const X11Window& w : windows()) {
        // Only a dock keeps space for itself: any other window that says so would squeeze every tile.
        if (!w.client.hasType(ewmh._NET_WM_WINDOW_TYPE_DOCK)) {
            continue;
        }
        if (w.client.viewable || w.client.wmState.value_or(normalState) != iconicState) {
            cookies.push_back(
                {w.client.window,
                 xcb_get_property(c.xcb(), 0, w.client.window, ewmh._NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL,
                                  0, 12),
                 xcb_get_property(c.xcb(), 0, w.client.window, ewmh._NET_WM_STRUT, XCB_ATOM_CARDINAL, 0, 4)});
        }
    }
    std::vector<X11Strut> result;
    for (auto& [window, partialCookie, plainCookie] : cookies) {
        auto partial = c.reply(xcb_get_property_reply, partialCookie);
        auto plain = c.reply(xcb_get_property_reply, plainCookie);
        auto values = [](const XcbPtr<xcb_get_property_reply_t>& reply) {
            std::vector<std::int32_t> out;
            if (reply != nullptr && reply->format == 32 && reply->type != XCB_ATOM_NONE) {
                const auto* data = static_cast<const std::int32_t*>(xcb_get_property_value(reply.get()));
                out.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
            }
            return out;
        };
        auto v = values(partial);
        X11Strut strut;
        if (v.size() >= 12) {
            strut = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
        } else if (auto p = values(plain); p.size() >= 4) {
            const std::int32_t far = 1 << 30;
            strut = {p[0], p[1], p[2], p[3], 0, far, 0, far, 0, far, 0, far};
        } else {
            continue;
        }
        strut.window = window;
        result.push_back(strut);
    }
    return result;
}

std::optional<X11Rect> X11Desktop::workArea() {
    connection_->readAvailable();
    if (!knownWorkArea_) {
        knownWorkArea_ = readWorkArea();
    }
    return *knownWorkArea_;
}

std::optional<X11Rect> X11Desktop::readWorkArea() {
    auto& c = *connection_;
    if (!hasWindowManager()) {
        return std::nullopt;
    }
    auto desktop = cardinals(c, c.root(), c.ewmh()._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    auto area = cardinals(c, c.root(), c.ewmh()._NET_WORKAREA, XCB_ATOM_CARDINAL, 4 * 64);
    std::size_t index = desktop.empty() ? 0 : desktop[0];
    if (area.size() < 4 * (index + 1)) {
        return std::nullopt;
    }
    return X11Rect{static_cast<std::int32_t>(area[4 * index]), static_cast<std::int32_t>(area[4 * index + 1]),
                   static_cast<std::int32_t>(area[4 * index + 2]),
                   static_cast<std::int32_t>(area[4 * index + 3])};
}

} // namespace brivola
