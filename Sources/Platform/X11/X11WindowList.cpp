#include "Platform/X11/X11WindowList.h"

#include <map>

namespace brivola {

std::optional<std::vector<WindowListEntry>> X11WindowList::onScreenWindows() const {
    auto& c = desktop_.connection();
    c.readAvailable();
    if (kept_ && keptAt_ == c.eventsRead() && !c.isBroken()) {
        return kept_;
    }
    kept_.reset();
    // Events read while the list is read may tell of changes it missed: they spoil it for the next call.
    const std::uint64_t before = c.eventsRead();
    bool complete = true;
    std::optional<std::vector<WindowListEntry>> list = read(complete);
    if (list && complete && !c.isBroken()) {
        kept_ = list;
        keptAt_ = before;
    }
    return list;
}

std::optional<std::vector<WindowListEntry>> X11WindowList::read(bool& complete) const {
    auto& c = desktop_.connection();
    const auto& ewmh = c.ewmh();
    auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), c.root()));
    if (tree == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t* data = xcb_query_tree_children(tree.get());
    std::vector<xcb_window_t> tops(data, data + xcb_query_tree_children_length(tree.get()));
    std::map<xcb_window_t, const X11Window*> byFrame;
    for (const X11Window& w : desktop_.windows()) {
        byFrame[w.frame] = &w;
    }
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t opacity;
    };
    std::vector<Cookies> cookies;
    for (xcb_window_t top : tops) {
        cookies.push_back(
            {xcb_get_window_attributes(c.xcb(), top), xcb_get_geometry(c.xcb(), top),
             xcb_get_property(c.xcb(), 0, top, c.atoms().netWmWindowOpacity, XCB_ATOM_CARDINAL, 0, 1)});
    }
    struct Found {
        xcb_window_t top;
        WindowListEntry entry;
        bool needsPid;
    };
    std::vector<Found> found;
    const X11Scale scale = screens_.scale();
    for (std::size_t i = 0; i < tops.size(); ++i) {
        auto attributes = c.reply(xcb_get_window_attributes_reply, cookies[i].attributes);
        auto geometry = c.reply(xcb_get_geometry_reply, cookies[i].geometry);
        auto opacity = c.reply(xcb_get_property_reply, cookies[i].opacity);
        if (attributes == nullptr || geometry == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
            continue;
        }
        // The opacity of a window that is not a client's (whose properties the desktop watches) would
        // change without a word. Selected on top of what this connection asks of it already; the value
        // read before the selection may be a moment old, so this list is not kept.
        if ((attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
            const std::uint32_t events = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c.xcb(), tops[i], XCB_CW_EVENT_MASK, &events);
            complete = false;
        }
        WindowListEntry entry;
        entry.windowNumber = tops[i];
        entry.bounds =
            scale.toPoints(X11Rect{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                   geometry->height + 2 * geometry->border_width});
        entry.alpha = 1.0;
        if (opacity != nullptr && opacity->format == 32 &&
            xcb_get_property_value_length(opacity.get()) >= 4) {
            entry.alpha =
                *static_cast<const std::uint32_t*>(xcb_get_property_value(opacity.get())) / 4294967295.0;
        }
        bool needsPid = true;
        if (auto it = byFrame.find(tops[i]); it != byFrame.end()) {
            const X11Client& client = it->second->client;
            if (client.hasType(ewmh._NET_WM_WINDOW_TYPE_DESKTOP)) {
                continue; // desktop elements stay out of the list
            }
            entry.layer = layerNumber(client.isPanel(ewmh)                        ? WindowLayer::panel
                                      : client.hasState(ewmh._NET_WM_STATE_ABOVE) ? WindowLayer::above
                                                                                  : WindowLayer::ordinary);
            if (client.opacity) {
                entry.alpha = *client.opacity;
            }
            if (client.pid > 0) {
                entry.ownerPid = client.pid;
                needsPid = false;
            }
        } else {
            // Override-redirect: beyond the manager's stacking.
            entry.layer = attributes->override_redirect != 0 ? layerNumber(WindowLayer::overlay) + 1
                                                             : layerNumber(WindowLayer::ordinary);
        }
        found.push_back({tops[i], entry, needsPid});
    }
    std::vector<std::size_t> unknown;
    std::vector<xcb_window_t> asked;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i].needsPid) {
            unknown.push_back(i);
            asked.push_back(found[i].top);
        }
    }
    const std::vector<std::optional<std::int32_t>> pids = X11Clients::pids(c, asked);
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (pids[i]) {
            found[unknown[i]].entry.ownerPid = *pids[i];
        }
    }
    std::vector<WindowListEntry> entries;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        entries.push_back(it->entry);
    }
    return entries;
}

} // namespace brivola
