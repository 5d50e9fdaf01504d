/*
 * Turns raw window properties into X11Client records and walks the window tree between the root's
 * children and the clients inside them. The batch functions send the requests for a whole set of
 * windows first and collect the replies afterwards in the same order, so the waiting does not grow
 * with the number of windows. Results line up by index with the windows passed in, and a window
 * that vanished in between gives a null reply, which becomes an empty or default entry instead of
 * an error. Text arrives in several encodings and leaves as UTF-8. After the properties are read,
 * a second batch asks the resource extension for the pids still unknown.
 */
#include "Platform/X11/X11Client.h"

#include "TilerCore/Text.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <utility>
#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

namespace brivola {

bool X11Client::hasType(xcb_atom_t atom) const {
    return std::find(types.begin(), types.end(), atom) != types.end();
}

bool X11Client::hasState(xcb_atom_t atom) const {
    return std::find(states.begin(), states.end(), atom) != states.end();
}

// A list that is present but empty denies the action; only a missing list allows everything. read
// keeps the two cases apart by leaving allowedActions unset.
bool X11Client::allows(xcb_atom_t action) const {
    return !allowedActions ||
           std::find(allowedActions->begin(), allowedActions->end(), action) != allowedActions->end();
}

bool X11Client::isPanel(const xcb_ewmh_connection_t& ewmh) const {
    if (hasType(ewmh._NET_WM_WINDOW_TYPE_DOCK)) {
        return true;
    }
    // The three states count only for a window that states no type. One that calls itself a normal
    // window, for example, is no panel even with all three set.
    return types.empty() && hasState(ewmh._NET_WM_STATE_SKIP_TASKBAR) &&
           hasState(ewmh._NET_WM_STATE_SKIP_PAGER) && hasState(ewmh._NET_WM_STATE_STICKY);
}

bool X11Client::isMinimized(const xcb_ewmh_connection_t& ewmh) const {
    constexpr std::uint32_t iconicState = 3;
    // Either sign is enough. A window without WM_STATE has no wmState value, so there the EWMH
    // state alone decides.
    return (wmState && *wmState == iconicState) || hasState(ewmh._NET_WM_STATE_HIDDEN);
}

namespace X11Clients {
namespace {

using PropertyReply = XcbPtr<xcb_get_property_reply_t>;

// Only sends the request; the caller collects the reply later through the cookie. The length
// counts 32-bit units, not bytes, so 256 fetches at most 1024 bytes of text.
xcb_get_property_cookie_t ask(X11Connection& c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              std::uint32_t length) {
    return xcb_get_property(c.xcb(), 0, window, property, type, 0, length);
}

// T must be as wide as the format, since the bytes are copied as they lie in the reply. If the
// property has another type than the one asked for, the server reports that type but sends no
// value, so the list comes out empty, just as for a missing property.
template <class T> std::vector<T> values(const PropertyReply& reply, std::uint8_t format) {
    if (reply == nullptr || reply->format != format || reply->type == XCB_ATOM_NONE) {
        return {};
    }
    const auto* data = static_cast<const T*>(xcb_get_property_value(reply.get()));
    int length = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(T));
    return std::vector<T>(data, data + std::max(length, 0));
}

// Takes the first value and ignores the rest. For WM_STATE, read with two values, that is the
// state, and the icon window after it is dropped.
std::optional<std::uint32_t> cardinal(const PropertyReply& reply) {
    auto list = values<std::uint32_t>(reply, 32);
    if (list.empty()) {
        return std::nullopt;
    }
    return list.front();
}

// Built from the reply's length, not up to the first NUL, because WM_CLASS holds two strings with
// a NUL between them.
std::string text(const PropertyReply& reply) {
    if (reply == nullptr || reply->format != 8 || reply->type == XCB_ATOM_NONE) {
        return {};
    }
    const char* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data,
                       static_cast<std::size_t>(std::max(xcb_get_property_value_length(reply.get()), 0)));
}

X11SizeHints sizeHints(const PropertyReply& reply) {
    auto fields = values<std::int32_t>(reply, 32);
    X11SizeHints hints;
    // The increments end at index 10, so at least 11 fields are needed before the minimum, maximum
    // and increment can be read.
    if (fields.size() < 11) {
        return hints;
    }
    // The first field says which of the others the client really set. Those without their flag
    // keep 0, which means no constraint.
    const auto flags = static_cast<std::uint32_t>(fields[0]);
    if ((flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) != 0) {
        hints.minWidth = fields[5], hints.minHeight = fields[6];
    }
    if ((flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) != 0) {
        hints.maxWidth = fields[7], hints.maxHeight = fields[8];
    }
    if ((flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC) != 0) {
        hints.widthIncrement = fields[9], hints.heightIncrement = fields[10];
    }
    // The base size lies behind the aspect fields and needs its own length check: a property of 15
    // fields still gives its minimum and maximum, while its base size stays 0.
    if ((flags & XCB_ICCCM_SIZE_HINT_BASE_SIZE) != 0 && fields.size() >= 17) {
        hints.baseWidth = fields[15], hints.baseHeight = fields[16];
    }
    return hints;
}

} // namespace

namespace {

// Bytes of one character set in UTF-8; Latin-1 when ICU does not know the set.
std::string decoded(const char* charset, const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    // One UTF-16 unit for each input byte is enough for the sets used here, and the extra one
    // leaves room for the terminator ICU writes.
    std::u16string wide(bytes.size() + 1, u'\0');
    int32_t length = 0;
    if (U_SUCCESS(status)) {
        length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                               static_cast<int32_t>(bytes.size()), &status);
        ucnv_close(converter);
    }
    // Covers both a converter that did not open and a conversion that failed. ICU's warnings do
    // not count as failures.
    if (U_FAILURE(status)) {
        return latin1ToUtf8(bytes);
    }
    std::string out;
    // This constructor only refers to the buffer without copying it, so wide has to outlive the
    // conversion to UTF-8.
    icu::UnicodeString(false, wide.data(), length).toUTF8String(out);
    return out;
}

// Xt programs name their windows in COMPOUND_TEXT once a title is more than Latin-1: ISO 2022 with X's
// own segments (ICU's reader knows neither the sets in the left half nor UTF-8 segments, which Xlib writes).
// The left half holds ASCII or a two-byte set, the right half a Latin part or a two-byte set; each two-byte
// set reads as the EUC encoding that holds it.
std::string compoundTextToUtf8(const std::string& bytes) {
    const char* left = nullptr; // a two-byte set there, or ASCII
    const char* right = "ISO-8859-1";
    bool rightWide = false;
    std::string out;
    // Neighbouring characters of one set gather in run and are converted together. A null runSet
    // marks ASCII, which is appended without conversion.
    std::string run;
    const char* runSet = nullptr;
    const auto flush = [&] {
        if (!run.empty()) {
            out += runSet == nullptr ? run : decoded(runSet, run);
            run.clear();
        }
    };
    const auto add = [&](const char* set, std::string_view part) {
        // Compares pointers, not names. The same name under two addresses would merely split a run
        // between whole characters, since add receives complete pairs for the two-byte sets.
        if (set != runSet) {
            flush();
            runSet = set;
        }
        run += part;
    };
    const auto wideSet = [](char final) -> const char* {
        return final == 'A' ? "EUC-CN" : final == 'B' ? "EUC-JP" : final == 'C' ? "EUC-KR" : nullptr;
    };
    const auto latinSet = [](char final) -> const char* {
        static const std::pair<char, const char*> sets[] = {
            {'A', "ISO-8859-1"}, {'B', "ISO-8859-2"},  {'C', "ISO-8859-3"},  {'D', "ISO-8859-4"},
            {'F', "ISO-8859-7"}, {'G', "ISO-8859-6"},  {'H', "ISO-8859-8"},  {'L', "ISO-8859-5"},
            {'M', "ISO-8859-9"}, {'V', "ISO-8859-10"}, {'Y', "ISO-8859-13"}, {'_', "ISO-8859-14"},
            {'b', "ISO-8859-15"}};
        for (const auto& [code, name] : sets) {
            if (code == final) {
                return name;
            }
        }
        return "ISO-8859-1";
    };
    // Escape sequences change left and right, and the bytes after them are read under those sets
    // until the next change. The index moves on by a whole sequence or character at a time.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b) {
            const std::string_view rest = std::string_view(bytes).substr(i + 1);
            if (rest.size() >= 2 && rest[0] == '(') {
                left = nullptr;
                i += 3;
            } else if (rest.size() >= 2 && rest[0] == '-') {
                right = latinSet(rest[1]);
                rightWide = false;
                i += 3;
            } else if (rest.size() >= 3 && rest[0] == '$' && (rest[1] == '(' || rest[1] == ')')) {
                // The final byte picks the two-byte set and the byte before it the half: after ESC
                // $ ( B the left half reads as EUC-JP, after ESC $ ) C the right half reads as
                // EUC-KR.
                const char* set = wideSet(rest[2]);
                if (rest[1] == '(') {
                    left = set;
                } else if (set != nullptr) {
                    right = set;
                    rightWide = true;
                }
                i += 4;
            } else if (rest.size() >= 2 && rest[0] == '%' && rest[1] == 'G') {
                const std::size_t from = i + 3;
                // A segment without its end mark runs to the end of the text. The index then lands
                // past the end, which stops the loop.
                const std::size_t to = std::min(bytes.find("\x1b%@", from), bytes.size());
                // The text gathered so far must go out first, or the segment would appear in front
                // of it.
                flush();
                out += text::validUtf8(bytes.substr(from, to - from));
                i = to + 3;
            } else {
                // A sequence this reader does not know: its bytes are not shown.
                i += 2;
            }
            continue;
        }
        const bool inLeft = byte < 0x80;
        // Spaces and controls stay themselves under a two-byte set.
        const char* wide =
            inLeft ? (byte > 0x20 && byte < 0x7f ? left : nullptr) : (rightWide ? right : nullptr);
        if (wide != nullptr) {
            if (i + 1 < bytes.size()) {
                // EUC carries both bytes with the high bit set, whichever half they came from. In
                // the left half under EUC-JP, 0x24 0x22 becomes 0xa4 0xa2, the hiragana letter a.
                // A lone first byte at the end of the text is dropped.
                const char pair[2] = {static_cast<char>(byte | 0x80), static_cast<char>(bytes[i + 1] | 0x80)};
                add(wide, std::string_view(pair, 2));
            }
            i += 2;
        } else if (inLeft) {
            add(nullptr, std::string_view(&bytes[i], 1));
            ++i;
        } else {
            add(right, std::string_view(&bytes[i], 1));
            ++i;
        }
    }
    flush();
    return text::validUtf8(out);
}

// WM_CLASS is Latin-1 by convention, yet many clients write UTF-8 there: take it as UTF-8 when it is valid.
std::string classText(const std::string& bytes) {
    return text::isValidUtf8(bytes) ? bytes : latin1ToUtf8(bytes);
}

} // namespace

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char ch : latin1) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            out.push_back(ch);
        } else {
            // Code points 0x80 to 0xff take two bytes in UTF-8: 0xe9 (e with acute) gives 0xc0 | 3
            // = 0xc3, then 0x80 | 0x29 = 0xa9.
            out.push_back(static_cast<char>(0xc0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
        }
    }
    return out;
}

std::vector<X11Client> read(X11Connection& c, const std::vector<xcb_window_t>& windows) {
    auto& ewmh = c.ewmh();
    const auto& atoms = c.atoms();
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t wmClass, netName, wmName, type, state, allowed, transient, hints, pid,
            desktop, wmState, opacity;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows) {
        // The order must match the members of Cookies. The property cookies share one type, so two
        // swapped entries would still compile and fill the wrong fields.
        cookies.push_back({xcb_get_window_attributes(c.xcb(), w),
                           ask(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256),
                           ask(c, w, ewmh._NET_WM_NAME, ewmh.UTF8_STRING, 256),
                           ask(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 256),
                           ask(c, w, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32),
                           ask(c, w, ewmh._NET_WM_STATE, XCB_ATOM_ATOM, 32),
                           ask(c, w, ewmh._NET_WM_ALLOWED_ACTIONS, XCB_ATOM_ATOM, 64),
                           ask(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1),
                           ask(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18),
                           ask(c, w, ewmh._NET_WM_PID, XCB_ATOM_CARDINAL, 1),
                           ask(c, w, ewmh._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1),
                           ask(c, w, atoms.wmState, atoms.wmState, 2),
                           ask(c, w, atoms.netWmWindowOpacity, XCB_ATOM_CARDINAL, 1)});
    }
    std::vector<X11Client> clients(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        X11Client& client = clients[i];
        const Cookies& k = cookies[i];
        client.window = windows[i];
        auto attributes = c.reply(xcb_get_window_attributes_reply, k.attributes);
        // The attributes reply alone decides whether the window lives. For a dead one the
        // remaining replies are still collected, and the entry keeps its place in the result.
        client.alive = attributes != nullptr;
        if (attributes != nullptr) {
            client.overrideRedirect = attributes->override_redirect != 0;
            client.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        std::string wmClass = text(c.reply(xcb_get_property_reply, k.wmClass));
        if (!wmClass.empty()) {
            client.hasClass = true;
            // The property holds the instance and then the class: "xterm\0XTerm\0" gives xterm and
            // XTerm. Without a NUL the whole text is the instance name and the class stays empty.
            std::size_t split = wmClass.find('\0');
            client.instanceName = classText(wmClass.substr(0, split));
            if (split != std::string::npos) {
                std::string rest = wmClass.substr(split + 1);
                client.className = classText(rest.substr(0, rest.find('\0')));
            }
        }
        std::string netName = text(c.reply(xcb_get_property_reply, k.netName));
        // Collected even when _NET_WM_NAME is enough, because xcb keeps a reply that nobody
        // fetches. The request allowed any type, so the type found here can choose the decoder; a
        // missing name ends as an empty title.
        auto wmName = c.reply(xcb_get_property_reply, k.wmName);
        // Names are cut at the length asked for, maybe inside a character, and clients may send any bytes.
        if (!netName.empty()) {
            client.title = text::validUtf8(netName);
        } else if (wmName != nullptr && wmName->type == ewmh.UTF8_STRING) {
            client.title = text::validUtf8(text(wmName));
        } else if (wmName != nullptr && wmName->type == atoms.compoundText) {
            client.title = compoundTextToUtf8(text(wmName));
        } else {
            client.title = latin1ToUtf8(text(wmName));
        }
        client.types = values<xcb_atom_t>(c.reply(xcb_get_property_reply, k.type), 32);
        client.states = values<xcb_atom_t>(c.reply(xcb_get_property_reply, k.state), 32);
        auto allowed = c.reply(xcb_get_property_reply, k.allowed);
        // A missing property reports no type and leaves allowedActions unset, so that allows says
        // yes. One that is present with no atoms is stored as an empty list.
        if (allowed != nullptr && allowed->type == XCB_ATOM_ATOM) {
            client.allowedActions = values<xcb_atom_t>(allowed, 32);
        }
        if (auto transient = cardinal(c.reply(xcb_get_property_reply, k.transient))) {
            client.transientFor = *transient;
        }
        client.sizeHints = sizeHints(c.reply(xcb_get_property_reply, k.hints));
        if (auto pid = cardinal(c.reply(xcb_get_property_reply, k.pid))) {
            client.pid = static_cast<std::int32_t>(*pid);
        }
        client.desktop = cardinal(c.reply(xcb_get_property_reply, k.desktop));
        client.wmState = cardinal(c.reply(xcb_get_property_reply, k.wmState));
        if (auto opacity = cardinal(c.reply(xcb_get_property_reply, k.opacity))) {
            // The property scales opacity to the full 32-bit range: 0xffffffff gives 1.0 and
            // 0x7fffffff just under 0.5. Without the property the field stays unset, which differs
            // from opaque.
            client.opacity = static_cast<double>(*opacity) / 4294967295.0;
        }
    }
    // Clients that do not say their pid (xlogo, xeyes) are found through the resource extension.
    std::vector<std::size_t> unknown;
    std::vector<xcb_window_t> asked;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // A stated pid above 2147483647 turns negative in the cast and is asked for again here,
        // like a missing one.
        if (clients[i].alive && clients[i].pid <= 0) {
            unknown.push_back(i);
            asked.push_back(clients[i].window);
        }
    }
    // found runs parallel to asked and unknown, so unknown[i] leads back to the client. When every
    // pid is known, asked is empty and no request is sent.
    const std::vector<std::optional<std::int32_t>> found = pids(c, asked);
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (found[i]) {
            clients[unknown[i]].pid = *found[i];
        }
    }
    return clients;
}

std::vector<std::optional<std::int32_t>> pids(X11Connection& c, const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_res_query_client_ids_cookie_t> cookies;
    for (const xcb_window_t window : windows) {
        // Any resource id names the client that owns it, so the window itself serves as the
        // client's id.
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        cookies.push_back(xcb_res_query_client_ids(c.xcb(), 1, &spec));
    }
    std::vector<std::optional<std::int32_t>> result(windows.size());
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        auto reply = c.reply(xcb_res_query_client_ids_reply, cookies[i]);
        if (reply == nullptr) {
            continue;
        }
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
             xcb_res_client_id_value_next(&it)) {
            // The length is in bytes, and the pid takes four of them; a shorter value is not read.
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 && it.data->length >= 4) {
                result[i] = static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
            }
        }
    }
    return result;
}

// The server lists children in stacking order with the bottom one first, and that order is kept. A
// failed query gives an empty list.
std::vector<xcb_window_t> rootChildren(X11Connection& c) {
    auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), c.root()));
    if (tree == nullptr) {
        return {};
    }
    const xcb_window_t* data = xcb_query_tree_children(tree.get());
    return {data, data + xcb_query_tree_children_length(tree.get())};
}

std::vector<xcb_window_t> clientsInFrames(X11Connection& c, const std::vector<xcb_window_t>& topLevels) {
    // Each entry starts as the top-level window itself and is replaced only when a client turns up
    // inside it.
    std::vector<xcb_window_t> result = topLevels;
    const xcb_atom_t wmState = c.atoms().wmState;
    const auto has = [&](xcb_get_property_cookie_t cookie) {
        // The requests ask for zero length, so no value is transferred. The type in the reply is
        // enough to tell that the property exists.
        auto reply = c.reply(xcb_get_property_reply, cookie);
        return reply != nullptr && reply->type != XCB_ATOM_NONE;
    };
    // Per top-level window, the windows of the level being looked at; one round trip a level for all.
    std::vector<std::pair<std::size_t, xcb_window_t>> level;
    {
        std::vector<xcb_get_property_cookie_t> classes, states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const xcb_window_t window : topLevels) {
            classes.push_back(xcb_get_property(c.xcb(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_ANY, 0, 0));
            states.push_back(xcb_get_property(c.xcb(), 0, window, wmState, XCB_ATOM_ANY, 0, 0));
            trees.push_back(xcb_query_tree(c.xcb(), window));
        }
        for (std::size_t i = 0; i < topLevels.size(); ++i) {
            // The single | is deliberate: both replies have to be collected, and || would skip the
            // second when the first says yes.
            const bool itself = has(classes[i]) | has(states[i]);
            auto tree = c.reply(xcb_query_tree_reply, trees[i]);
            if (itself || tree == nullptr) {
                continue;
            }
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int k = 0; k < xcb_query_tree_children_length(tree.get()); ++k) {
                level.emplace_back(i, children[k]);
            }
        }
    }
    // A manager without EWMH (twm) frames its clients: the client is the window inside with WM_STATE.
    std::set<std::size_t> found;
    // Looks at children, grandchildren and great-grandchildren, no deeper. For a frame F holding a
    // title T and a client C, the first round checks T and C, finds WM_STATE on C and puts C in
    // F's place.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const auto& [owner, window] : level) {
            states.push_back(xcb_get_property(c.xcb(), 0, window, wmState, XCB_ATOM_ANY, 0, 0));
            trees.push_back(xcb_query_tree(c.xcb(), window));
        }
        std::vector<std::pair<std::size_t, xcb_window_t>> next;
        for (std::size_t k = 0; k < level.size(); ++k) {
            const auto [owner, window] = level[k];
            const bool client = has(states[k]);
            auto tree = c.reply(xcb_query_tree_reply, trees[k]);
            // Tested only after both replies are taken, so that none is left behind. It makes the
            // first client found in a frame win and also drops windows queued for that frame
            // before the client turned up.
            if (found.contains(owner)) {
                continue;
            }
            if (client) {
                result[owner] = window;
                found.insert(owner);
            } else if (tree != nullptr) {
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                for (int j = 0; j < xcb_query_tree_children_length(tree.get()); ++j) {
                    next.emplace_back(owner, children[j]);
                }
            }
        }
        level = std::move(next);
    }
    return result;
}

std::vector<xcb_window_t> topLevels(X11Connection& c, const std::vector<xcb_window_t>& windows) {
    // Windows that vanish, or lie deeper than the loop climbs, keep XCB_WINDOW_NONE.
    std::vector<xcb_window_t> result(windows.size(), XCB_WINDOW_NONE);
    std::vector<xcb_window_t> current = windows;
    // Holds the indexes of windows still climbing, while current holds how far each has come. A
    // client C in a frame F first moves to F; the next round sees that F's parent is the root and
    // records F.
    std::vector<std::size_t> open(windows.size());
    for (std::size_t i = 0; i < open.size(); ++i) {
        open[i] = i;
    }
    // One round trip a level of nesting, for all windows at once; window managers nest two or three deep.
    for (int depth = 0; depth < 8 && !open.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (std::size_t i : open) {
            cookies.push_back(xcb_query_tree(c.xcb(), current[i]));
        }
        std::vector<std::size_t> still;
        for (std::size_t k = 0; k < open.size(); ++k) {
            std::size_t i = open[k];
            auto tree = c.reply(xcb_query_tree_reply, cookies[k]);
            if (tree == nullptr) {
                continue;
            }
            // Only the root has no parent, so a root passed in comes back as itself.
            if (tree->parent == c.root() || tree->parent == XCB_WINDOW_NONE) {
                result[i] = current[i];
            } else {
                current[i] = tree->parent;
                still.push_back(i);
            }
        }
        open = std::move(still);
    }
    return result;
}

} // namespace X11Clients
} // namespace brivola
