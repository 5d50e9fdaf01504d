/*
 * Lists the monitors RandR reports, gives each a key hashed from its EDID or name, and works out
 * which part of a monitor docks and panels leave free. Reading needs the connection; the geometry
 * functions use only the rectangles and struts passed in, all in root window coordinates. The free
 * part starts as the whole monitor and shrinks by the work area and then strut by strut, and a cut
 * that would leave too little room is dropped whole.
 */
#include "Platform/X11/X11Monitors.h"

#include <algorithm>
#include <cstdio>
#include <xcb/randr.h>

namespace brivola::X11Monitors {
namespace {

// Takes the running hash as a parameter so that calls chain: hashing a prefix and then a name
// equals hashing the two joined. The multiplication wraps modulo 2^64, as unsigned arithmetic
// allows.
std::uint64_t fnv1a(std::uint64_t hash, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The first range includes its end, the second does not: a strut spanning 0 to 1079 misses a
// monitor that starts at 1080. A reversed range overlaps nothing.
bool overlaps(std::int32_t start, std::int32_t end, std::int32_t from, std::int32_t length) {
    return start <= end && start < from + length && end >= from;
}

} // namespace

// The same input gives the same key in every run, so changing a prefix or seed changes the keys.
// Monitors with identical EDID bytes get identical keys; the name counts only when the EDID is
// empty.
std::string keyFor(std::span<const std::uint8_t> edid, const std::string& name) {
    const std::string prefix = edid.empty() ? "brivola-display-name:" : "brivola-display-edid:";
    auto feed = [&](std::uint64_t seed) {
        std::uint64_t hash = fnv1a(seed, bytesOf(prefix));
        return edid.empty() ? fnv1a(hash, bytesOf(name)) : fnv1a(hash, edid);
    };
    std::uint64_t high = feed(0xcbf29ce484222325ULL);
    // The second seed is the first with its 32-bit halves swapped, which gives another 64 bits
    // from the same input.
    std::uint64_t low = feed(0x84222325cbf29ce4ULL);
    // A name-based UUID of our own: version 8, RFC 4122 variant.
    high = (high & ~0xf000ULL) | 0x8000ULL;
    low = (low & ~(0xc0ULL << 56)) | (0x80ULL << 56);
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

// Empty when RandR is absent or the query fails; otherwise the primary monitor comes first.
std::vector<X11Monitor> read(X11Connection& connection) {
    std::vector<X11Monitor> monitors;
    if (connection.randrEventBase() == 0) {
        return monitors;
    }
    auto reply = connection.reply(xcb_randr_get_monitors_reply,
                                  xcb_randr_get_monitors(connection.xcb(), connection.root(), 1));
    if (reply == nullptr) {
        return monitors;
    }
    // Both lists run parallel to monitors. The requests all go out in the first loop and the
    // answers are read in the second, so the waits do not add up to a round trip per request.
    std::vector<xcb_get_atom_name_cookie_t> names;
    std::vector<std::optional<xcb_randr_get_output_property_cookie_t>> edids;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& info = *it.data;
        X11Monitor monitor;
        monitor.nameAtom = info.name;
        monitor.frame = {info.x, info.y, info.width, info.height};
        monitor.primary = info.primary != 0;
        monitors.push_back(monitor);
        names.push_back(xcb_get_atom_name(connection.xcb(), info.name));
        if (xcb_randr_monitor_info_outputs_length(&info) > 0 && connection.atoms().edid != XCB_ATOM_NONE) {
            // A monitor may span several outputs; the first one stands for it. The length of 256
            // counts 32-bit units, so up to 1024 bytes are read.
            xcb_randr_output_t output = xcb_randr_monitor_info_outputs(&info)[0];
            edids.emplace_back(xcb_randr_get_output_property(
                connection.xcb(), output, connection.atoms().edid, XCB_ATOM_ANY, 0, 256, 0, 0));
        } else {
            // The empty entry keeps the indexes in step with monitors.
            edids.emplace_back();
        }
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (auto name = connection.reply(xcb_get_atom_name_reply, names[i])) {
            monitors[i].name.assign(xcb_get_atom_name_name(name.get()),
                                    static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
        }
        std::span<const std::uint8_t> edid;
        // Declared outside the block because edid points into this reply, which must live until
        // keyFor has hashed it.
        XcbPtr<xcb_randr_get_output_property_reply_t> property;
        if (edids[i]) {
            property = connection.reply(xcb_randr_get_output_property_reply, *edids[i]);
            // An output without the property answers with format 0; edid then stays empty and the
            // key falls back to the name.
            if (property != nullptr && property->format == 8) {
                edid = {xcb_randr_get_output_property_data(property.get()),
                        static_cast<std::size_t>(xcb_randr_get_output_property_data_length(property.get()))};
            }
        }
        monitors[i].key = keyFor(edid, monitors[i].name);
    }
    // Must follow the loop above, which pairs monitors with their cookies by index. Being stable,
    // it keeps the server's order among the rest.
    std::stable_partition(monitors.begin(), monitors.end(), [](const X11Monitor& m) { return m.primary; });
    return monitors;
}

// Tells for each side whether the deepest strut reaches at least as far as the work area's cut.
// With a top strut of 30, a work area starting at y 30 is explained and one starting at 50 is not.
// An uncut side counts as explained too.
X11WorkAreaSides strutSides(const X11Rect& workArea, std::span<const X11Strut> struts, std::int32_t rootWidth,
                            std::int32_t rootHeight) {
    std::int64_t left = 0, top = 0, right = rootWidth, bottom = rootHeight;
    for (const X11Strut& strut : struts) {
        left = std::max<std::int64_t>(left, strut.left);
        top = std::max<std::int64_t>(top, strut.top);
        right = std::min<std::int64_t>(right, std::int64_t{rootWidth} - strut.right);
        bottom = std::min<std::int64_t>(bottom, std::int64_t{rootHeight} - strut.bottom);
    }
    return {workArea.x <= left, workArea.y <= top, std::int64_t{workArea.x} + workArea.width >= right,
            std::int64_t{workArea.y} + workArea.height >= bottom};
}

// Rejected struts are appended to ignored, which may be null and is not cleared first. When
// explained is given, it replaces the comparison with the struts.
X11Rect visibleFrame(const X11Rect& monitor, std::span<const X11Strut> struts, std::int32_t rootWidth,
                     std::int32_t rootHeight, const std::optional<X11Rect>& workArea, bool onlyMonitor,
                     std::vector<X11Strut>* ignored, const std::optional<X11WorkAreaSides>& explained) {
    std::int32_t left = monitor.x;
    std::int32_t top = monitor.y;
    std::int32_t right = monitor.x + monitor.width;
    std::int32_t bottom = monitor.y + monitor.height;
    // Less than half of either side leaves no room to tile in.
    const auto roomToTile = [&](std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
        // Doubling avoids rounding: of a width of 1081, 541 is enough and 540 is not. The measure
        // is the whole monitor, so successive cuts count together.
        return 2 * (r - l) >= monitor.width && 2 * (b - t) >= monitor.height;
    };
    if (!onlyMonitor && workArea && workArea->width > 0 && workArea->height > 0) {
        // One rectangle over every monitor. Where the docks' struts explain its sides they are the
        // struts', which cut only the monitors they touch (below); a side cut deeper than any strut goes
        // is the manager's own panel, which it publishes nowhere else, and cuts each monitor it reaches.
        const X11WorkAreaSides strutted =
            explained.value_or(strutSides(*workArea, struts, rootWidth, rootHeight));
        // Summed in 64 bits, then limited to the monitor's edge before narrowing.
        const std::int64_t areaRight = std::int64_t{workArea->x} + workArea->width;
        const std::int64_t areaBottom = std::int64_t{workArea->y} + workArea->height;
        const std::int32_t l = strutted.left ? left : std::max(left, workArea->x);
        const std::int32_t t = strutted.top ? top : std::max(top, workArea->y);
        const auto r =
            static_cast<std::int32_t>(strutted.right ? right : std::min<std::int64_t>(right, areaRight));
        const auto b =
            static_cast<std::int32_t>(strutted.bottom ? bottom : std::min<std::int64_t>(bottom, areaBottom));
        // Taken whole or not at all: if too little would remain, the struts below start from the
        // full monitor.
        if (l < r && t < b && roomToTile(l, t, r, b)) {
            left = l, top = t, right = r, bottom = b;
        }
    }
    if (onlyMonitor && workArea && workArea->width > 0 && workArea->height > 0) {
        // The manager that publishes a work area has weighed the docks itself. The root's work area is
        // anybody's to write, though: its far edges may lie past what 32 bits hold.
        const std::int32_t l = std::max(left, workArea->x);
        const std::int32_t t = std::max(top, workArea->y);
        const auto r = static_cast<std::int32_t>(
            std::min<std::int64_t>(right, std::int64_t{workArea->x} + workArea->width));
        const auto b = static_cast<std::int32_t>(
            std::min<std::int64_t>(bottom, std::int64_t{workArea->y} + workArea->height));
        // Returning here skips the struts, so nothing is added to ignored. A work area that misses
        // the monitor or leaves too little falls through to them.
        if (l < r && t < b && roomToTile(l, t, r, b)) {
            return {l, t, r - l, b - t};
        }
    }
    for (const X11Strut& strut : struts) {
        // A strut is measured from the root window's edge; it bites into a monitor that reaches that far.
        std::int32_t l = left, t = top, r = right, b = bottom;
        if (strut.left > 0 && overlaps(strut.leftStartY, strut.leftEndY, monitor.y, monitor.height)) {
            // Clamping to the opposite edge keeps an oversized strut from turning the rectangle
            // inside out; the room check then rejects it.
            l = std::max(l, std::min(r, strut.left));
        }
        if (strut.right > 0 && overlaps(strut.rightStartY, strut.rightEndY, monitor.y, monitor.height)) {
            // With a root 3840 wide, a right strut of 40 ends at 3800 and leaves a monitor
            // spanning 0 to 1920 uncut.
            r = std::min(r, std::max(l, rootWidth - strut.right));
        }
        if (strut.top > 0 && overlaps(strut.topStartX, strut.topEndX, monitor.x, monitor.width)) {
            t = std::max(t, std::min(b, strut.top));
        }
        if (strut.bottom > 0 && overlaps(strut.bottomStartX, strut.bottomEndX, monitor.x, monitor.width)) {
            b = std::min(b, std::max(t, rootHeight - strut.bottom));
        }
        if (!roomToTile(l, t, r, b)) {
            if (ignored) {
                ignored->push_back(strut);
            }
            // The strut is dropped with all its sides, but later ones are still tried against the
            // frame so far, so their order can matter.
            continue;
        }
        // Cuts on one side do not add up: top struts of 30 and 50 on a monitor at y 0 leave the
        // top at 50, not 80.
        left = l, top = t, right = r, bottom = b;
    }
    return {left, top, right - left, bottom - top};
}

} // namespace brivola::X11Monitors
