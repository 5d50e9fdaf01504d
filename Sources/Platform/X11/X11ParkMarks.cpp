/*
 * Keeps on each parked client window the frame and minimized state it should get back, and finds
 * the marks whose setter no longer runs. Setting a mark first makes sure of a holder window that
 * carries a random number; the mark repeats that window's id and number. The search reads the mark
 * of every window the desktop lists and asks the server whether the named holder still carries the
 * named number. Frames go from points to device pixels on writing and back on reading.
 */
#include "Platform/X11/X11ParkMarks.h"

#include "Platform/X11/X11Elements.h"

#include <array>
#include <random>
#include <unistd.h>

namespace brivola {

namespace {

// x, y, width, height, flags, the holder window, its number.
constexpr std::uint32_t markLength = 7;
constexpr std::uint32_t minimizedFlag = 1;

} // namespace

X11ParkMarks::X11ParkMarks(X11Desktop& desktop, const X11Screens& screens)
    : desktop_(desktop), screens_(screens) {}

bool X11ParkMarks::internAtoms() {
    // An atom still missing after a failed try is asked for again at the next call.
    if (markAtom_ == XCB_ATOM_NONE || holderAtom_ == XCB_ATOM_NONE) {
        X11Connection& c = desktop_.connection();
        markAtom_ = c.intern("_BRIVOLA_PARKED");
        holderAtom_ = c.intern("_BRIVOLA_PARK_HOLDER");
    }
    return markAtom_ != XCB_ATOM_NONE && holderAtom_ != XCB_ATOM_NONE;
}

X11ParkMarks::~X11ParkMarks() {
    // The marks stay: the next copy puts back what this one could not.
    X11Connection& c = desktop_.connection();
    if (holder_ != XCB_WINDOW_NONE && !c.isBroken()) {
        xcb_destroy_window(c.xcb(), holder_);
        xcb_flush(c.xcb());
    }
}

// holder_ is set last, so a holder that exists is known to carry its number, and after a failed
// try the next call starts over with a new id and number.
bool X11ParkMarks::holdMarks() {
    X11Connection& c = desktop_.connection();
    if (holder_ != XCB_WINDOW_NONE) {
        return true;
    }
    if (c.isBroken() || !internAtoms()) {
        return false;
    }
    std::random_device entropy;
    nonce_ = entropy() ^ static_cast<std::uint32_t>(::getpid());
    if (nonce_ == 0) {
        nonce_ = 1;
    }
    const xcb_window_t holder = xcb_generate_id(c.xcb());
    const std::uint32_t overrideRedirect = 1;
    // An input-only window must have depth and border 0, and override-redirect keeps window
    // managers from taking it on. This request is unchecked: if it fails, the property change
    // below fails too, on an unknown id.
    xcb_create_window(c.xcb(), 0, holder, c.root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    if (c.check(xcb_change_property_checked(c.xcb(), XCB_PROP_MODE_REPLACE, holder, holderAtom_,
                                            XCB_ATOM_CARDINAL, 32, 1, &nonce_))) {
        // Each failed try would leave one more window of ours behind.
        xcb_destroy_window(c.xcb(), holder);
        return false;
    }
    holder_ = holder;
    return true;
}

bool X11ParkMarks::setParkMark(const WindowRef& window, const ParkMark& mark) {
    if (X11Elements::kindOf(window) != X11Elements::Kind::window || !holdMarks()) {
        return false;
    }
    X11Connection& c = desktop_.connection();
    const X11Rect device = screens_.scale().toDevice(mark.frame);
    // The order must match the indexes orphanedParkMarks reads. Negative coordinates wrap and are
    // cast back there: -10 is stored as 4294967286 and read as -10.
    const std::array<std::uint32_t, markLength> value{static_cast<std::uint32_t>(device.x),
                                                      static_cast<std::uint32_t>(device.y),
                                                      static_cast<std::uint32_t>(device.width),
                                                      static_cast<std::uint32_t>(device.height),
                                                      mark.minimized ? minimizedFlag : 0,
                                                      holder_,
                                                      nonce_};
    return !c.check(xcb_change_property_checked(c.xcb(), XCB_PROP_MODE_REPLACE, X11Elements::valueOf(window),
                                                markAtom_, XCB_ATOM_INTEGER, 32, markLength, value.data()));
}

void X11ParkMarks::clearParkMark(const WindowRef& window) {
    // Clearing needs only the atoms, so it never makes a holder window.
    if (X11Elements::kindOf(window) != X11Elements::Kind::window || !internAtoms()) {
        return;
    }
    X11Connection& c = desktop_.connection();
    // A window that is gone took its mark with it.
    c.check(xcb_delete_property_checked(c.xcb(), X11Elements::valueOf(window), markAtom_));
}

// A holder that is gone gives no reply, and a reused id without the property gives an empty value;
// both count as not held. Our own holder is compared without asking the server.
bool X11ParkMarks::isHeld(xcb_window_t holder, std::uint32_t nonce) {
    if (holder == holder_) {
        return nonce == nonce_;
    }
    X11Connection& c = desktop_.connection();
    auto reply = c.reply(xcb_get_property_reply,
                         xcb_get_property(c.xcb(), 0, holder, holderAtom_, XCB_ATOM_CARDINAL, 0, 1));
    return reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == nonce;
}

std::vector<MarkedWindow> X11ParkMarks::orphanedParkMarks() {
    std::vector<MarkedWindow> orphans;
    if (!internAtoms()) {
        return orphans;
    }
    X11Connection& c = desktop_.connection();
    std::vector<xcb_window_t> windows;
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const X11Window& window : desktop_.windows()) {
        windows.push_back(window.client.window);
        // The requests all go out before the first reply is awaited, which saves a round trip per
        // window. cookies[i] must stay the request for windows[i].
        cookies.push_back(
            xcb_get_property(c.xcb(), 0, window.client.window, markAtom_, XCB_ATOM_INTEGER, 0, markLength));
    }
    const X11Scale scale = screens_.scale();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto reply = c.reply(xcb_get_property_reply, cookies[i]);
        // A window without a mark answers with format 0. A full mark is 7 * 4 = 28 bytes.
        if (reply == nullptr || reply->format != 32 ||
            xcb_get_property_value_length(reply.get()) != static_cast<int>(markLength * 4)) {
            continue;
        }
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        if (isHeld(value[5], value[6])) {
            continue;
        }
        const X11Rect device{static_cast<std::int32_t>(value[0]), static_cast<std::int32_t>(value[1]),
                             static_cast<std::int32_t>(value[2]), static_cast<std::int32_t>(value[3])};
        orphans.push_back(
            {X11Elements::window(windows[i]), {scale.toPoints(device), (value[4] & minimizedFlag) != 0}});
    }
    return orphans;
}

} // namespace brivola
