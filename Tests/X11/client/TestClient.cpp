// A plain X client for the backend's tests: one window (or a main window and a transient one) with the
// properties named on the command line. It lives until its window is closed or the server goes away; with
// --exec-on-usr1 PROGRAM, SIGUSR1 makes the process run PROGRAM in its place; --xi-grab KEYSYM MASK holds a
// key through an XInput 2 passive grab, as GNOME's window managers hold theirs. A BRIVOLA_TEST_OPEN client
// message to its window opens one more window, override-redirect (a menu) when the message's first value
// is 1.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

namespace {

// A global, because a signal handler receives nothing but the signal number. It is set before the
// handler is installed.
const char* replacement = nullptr;

// The new program keeps the process id, so a test can see the same pid without its old window.
// Exit status 3 means PROGRAM could not be executed.
void replaceProgram(int) {
    // The connection is close-on-exec: the window goes with the old program.
    ::execl(replacement, replacement, static_cast<char*>(nullptr));
    ::_exit(3);
}

// Zero, -1 or an empty string stands for an option that was not given; makeWindow and main then
// leave out the matching property or hint.
struct Options {
    std::string title = "brivola test client";
    std::string instance = "testclient";
    std::string className = "BrivolaTestClient";
    std::string type;
    bool transient = false;
    bool modal = false;
    bool pid = true;
    int x = 40, y = 40, width = 400, height = 300;
    int fixedWidth = 0, fixedHeight = 0;
    int incWidth = 0, incHeight = 0;
    int minWidth = -1, minHeight = -1; // a minimum alone, without a maximum; -1 for none
    // Negative for none, since 0 is a valid opacity.
    double opacity = -1;
    int strutBottom = 0; // reserved at the bottom edge, across the window's own width
    uint32_t xiGrabKeysym = 0, xiGrabMask = 0;
    std::vector<std::string> states; // _NET_WM_STATE_ names without the prefix, set before mapping
};

// Creates the atom if the server does not know it yet, and waits for the reply on each call.
// Without a reply, as when the connection is lost, the result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

void setAtoms(xcb_connection_t* c, xcb_window_t w, const char* property,
              const std::vector<xcb_atom_t>& values) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, property), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(values.size()), values.data());
}

// Returns the window unmapped, with its properties in place. Callers add what else they need and
// then map it, because a window manager reads these properties when it takes the window over.
xcb_window_t makeWindow(xcb_connection_t* c, xcb_screen_t* screen, const Options& o,
                        const std::string& title) {
    xcb_window_t w = xcb_generate_id(c);
    // The values must stand in the order of the mask bits, background pixel before event mask,
    // whatever order the flags are written in.
    uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<int16_t>(o.x),
                      static_cast<int16_t>(o.y), static_cast<uint16_t>(o.width),
                      static_cast<uint16_t>(o.height), 1, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_icccm_set_wm_name(c, w, XCB_ATOM_STRING, 8, static_cast<uint32_t>(title.size()), title.c_str());
    // The nulls are appended as characters, so they stay in the string and size() counts them: 10
    // + 1 + 17 + 1 = 29 bytes for the defaults.
    std::string wmClass = o.instance + '\0' + o.className + '\0';
    xcb_icccm_set_wm_class(c, w, static_cast<uint32_t>(wmClass.size()), wmClass.c_str());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(title.size()), title.c_str());
    // Announcing WM_DELETE_WINDOW makes a window manager ask with a message when the window is to
    // close. Without it the manager would have to cut the connection, and the event loop would not
    // get to end normally.
    xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    xcb_icccm_set_wm_protocols(c, w, atom(c, "WM_PROTOCOLS"), 1, &deleteWindow);
    if (o.pid) {
        uint32_t pid = static_cast<uint32_t>(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
    }
    xcb_size_hints_t hints{};
    // The 1 marks position and size as chosen by the user, which window managers tend to respect
    // over their own placement.
    xcb_icccm_size_hints_set_position(&hints, 1, o.x, o.y);
    xcb_icccm_size_hints_set_size(&hints, 1, o.width, o.height);
    // Equal minimum and maximum sizes tell the window manager that the window cannot be resized.
    if (o.fixedWidth > 0) {
        xcb_icccm_size_hints_set_min_size(&hints, o.fixedWidth, o.fixedHeight);
        xcb_icccm_size_hints_set_max_size(&hints, o.fixedWidth, o.fixedHeight);
    }
    // Comes after the fixed size, so when both options are given this minimum replaces the fixed
    // one while the maximum stays.
    if (o.minWidth >= 0) {
        xcb_icccm_size_hints_set_min_size(&hints, o.minWidth, o.minHeight);
    }
    // With a base size of 0, the preferred sizes are whole multiples of the increment: a step of
    // 10 allows widths of 390, 400 and 410.
    if (o.incWidth > 0) {
        xcb_icccm_size_hints_set_base_size(&hints, 0, 0);
        xcb_icccm_size_hints_set_resize_inc(&hints, o.incWidth, o.incHeight);
    }
    xcb_icccm_set_wm_normal_hints(c, w, &hints);
    if (o.opacity >= 0) {
        // Maps 0 to 1 onto the full 32-bit range: 0.5 becomes 2147483647 after truncation. Larger
        // values do not fit the type, so the option has to stay within 0 to 1.
        uint32_t value = static_cast<uint32_t>(o.opacity * 0xffffffffu);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL,
                            32, 1, &value);
    }
    return w;
}

int number(const char* text) {
    return std::atoi(text);
}

// "640x480" gives 640 and 480, as the number parser stops at the separator. A lone "640" gives 640
// for both.
void pair(const char* text, int& a, int& b, char separator) {
    a = number(text);
    const char* rest = std::strchr(text, separator);
    b = rest != nullptr ? number(rest + 1) : a;
}

// Holds the key with the mask on every master keyboard, before the window maps: a test that sees the window
// knows the grab is in place.
bool grabThroughXInput(xcb_connection_t* c, xcb_window_t root, uint32_t keysym, uint32_t mask) {
    // XInput 2 expects a client to announce its version before it makes other requests; the reply
    // itself is not needed.
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    std::free(version);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // Takes the first key that produces the keysym. When there is none the code is 0, which the
    // result below reports as a failure.
    const xcb_keycode_t code = codes != nullptr ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    const uint32_t events = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
    xcb_input_xi_passive_grab_device_reply_t* reply = xcb_input_xi_passive_grab_device_reply(
        c,
        xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, root, XCB_NONE, code,
                                         XCB_INPUT_DEVICE_ALL_MASTER, 1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                                         XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_GRAB_MODE_ASYNC, 0, &events,
                                         &mask),
        nullptr);
    // The reply lists the modifier sets that could not be grabbed, so a count of zero means
    // success. A count of one means that the key is already taken with this mask.
    const bool held = code != 0 && reply != nullptr && reply->num_modifiers == 0;
    std::free(reply);
    return held;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option at the end of the line reads an empty string here instead of a null pointer.
        // Branches that use the value also step i over it.
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--title") {
            o.title = value, ++i;
        } else if (arg == "--class") {
            o.className = value, ++i;
        } else if (arg == "--type") {
            o.type = value, ++i;
        } else if (arg == "--transient") {
            o.transient = true;
        } else if (arg == "--modal") {
            o.modal = true;
        } else if (arg == "--no-pid") {
            o.pid = false;
        } else if (arg == "--geometry") {
            // Fields that do not match keep their earlier values: "800x600" changes the size and
            // leaves the position at 40, 40.
            std::sscanf(value, "%dx%d+%d+%d", &o.width, &o.height, &o.x, &o.y), ++i;
        } else if (arg == "--fixed") {
            pair(value, o.fixedWidth, o.fixedHeight, 'x'), ++i;
            // The window also starts at the fixed size. Options apply in order, so a later
            // --geometry changes the starting size but not the limits.
            o.width = o.fixedWidth, o.height = o.fixedHeight;
        } else if (arg == "--min") {
            pair(value, o.minWidth, o.minHeight, 'x'), ++i;
        } else if (arg == "--inc") {
            pair(value, o.incWidth, o.incHeight, 'x'), ++i;
        } else if (arg == "--strut-bottom") {
            o.strutBottom = number(value), ++i;
        } else if (arg == "--exec-on-usr1") {
            // As the last argument this reads the null that ends argv, which leaves the option
            // unset.
            replacement = argv[++i];
        } else if (arg == "--xi-grab" && i + 2 < argc) {
            // Base 0 accepts decimal as well as hexadecimal with a 0x prefix.
            o.xiGrabKeysym = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 0));
            o.xiGrabMask = static_cast<uint32_t>(std::strtoul(argv[i + 2], nullptr, 0));
            i += 2;
        } else if (arg == "--states") {
            // "ABOVE,STICKY" gives two entries. Without a comma, substr takes the whole rest and
            // the loop ends.
            for (std::string rest = value; !rest.empty();) {
                const auto comma = rest.find(',');
                o.states.push_back(rest.substr(0, comma));
                rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
            }
            ++i;
        } else if (arg == "--opacity") {
            o.opacity = std::atof(value), ++i;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (replacement != nullptr) {
        // Installed before the window exists: the default action of SIGUSR1 would end the process,
        // so a test that sees the window can send the signal.
        std::signal(SIGUSR1, replaceProgram);
    }
    // Takes the display from DISPLAY. xcb_connect returns an object even on failure, hence the
    // separate error check.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (o.xiGrabKeysym != 0 && !grabThroughXInput(c, screen->root, o.xiGrabKeysym, o.xiGrabMask)) {
        return 4;
    }
    xcb_window_t main = makeWindow(c, screen, o, o.title);
    // The window that gets the type, strut and states: the transient one if there is one, else the
    // main window.
    xcb_window_t shown = main;
    if (o.transient) {
        Options dialog = o;
        // With the defaults the dialog lies at 70, 70 and measures 200 x 150.
        dialog.x += 30, dialog.y += 30, dialog.width /= 2, dialog.height /= 2;
        shown = makeWindow(c, screen, dialog, o.title + " (transient)");
        xcb_icccm_set_wm_transient_for(c, shown, main);
        xcb_map_window(c, main);
    }
    if (!o.type.empty()) {
        setAtoms(c, shown, "_NET_WM_WINDOW_TYPE", {atom(c, ("_NET_WM_WINDOW_TYPE_" + o.type).c_str())});
    }
    if (o.strutBottom > 0) {
        // The order is left, right, top, bottom, then a start and an end for each edge. The end is
        // inclusive: x = 40 and a width of 400 reserve columns 40 to 439.
        uint32_t strut[12] = {0,
                              0,
                              0,
                              static_cast<uint32_t>(o.strutBottom),
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              static_cast<uint32_t>(o.x),
                              static_cast<uint32_t>(o.x + o.width - 1)};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, shown, atom(c, "_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
    }
    if (o.modal) {
        o.states.push_back("MODAL");
    }
    if (!o.states.empty()) {
        std::vector<xcb_atom_t> states;
        for (const std::string& state : o.states) {
            states.push_back(atom(c, ("_NET_WM_STATE_" + state).c_str()));
        }
        // Written before mapping, when the client itself may set its initial states. Once the
        // window is mapped, changes have to be requested from the window manager.
        setAtoms(c, shown, "_NET_WM_STATE", states);
    }
    xcb_map_window(c, shown);
    xcb_flush(c);
    xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t open = atom(c, "BRIVOLA_TEST_OPEN");
    // Returns null when the connection breaks, so the loop also ends, with exit status 0, when the
    // server goes away.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        bool closing = false;
        // The top bit marks events sent by another client, as these messages are; masking it
        // leaves the plain event type.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // WM_DELETE_WINDOW is the one protocol announced, so the message type is enough. A
            // request to close any of the windows ends the whole client.
            closing = message->type == protocols;
            if (message->type == open) {
                Options more = o;
                more.x += 60, more.y += 60;
                const xcb_window_t w = makeWindow(c, screen, more, o.title + " (more)");
                const uint32_t overrideRedirect = message->data.data32[0] == 1 ? 1 : 0;
                // Set before mapping, because the server decides at that moment whether the window
                // manager gets to handle the window.
                xcb_change_window_attributes(c, w, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
                xcb_map_window(c, w);
                // Waiting for events does not send queued requests, so without this the new window
                // could stay unseen while the loop blocks.
                xcb_flush(c);
            }
        }
        // message points into this memory, so closing has to be worked out before it is freed.
        std::free(event);
        if (closing) {
            break;
        }
    }
    xcb_disconnect(c);
    return 0;
}
