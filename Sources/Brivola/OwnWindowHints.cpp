/*
 * Marks the program's own tool windows for the X11 window manager, so that they stay out of the
 * taskbar and the pager. The constructor puts a filter on the whole application when it runs on
 * X11; eventFilter() picks out tool windows as they are shown, and apply() writes their properties
 * through Qt's own connection. The atoms are looked up at the first such window and kept in
 * `atoms_`.
 */
#include "Brivola/OwnWindowHints.h"

#include "TilerUI/Overlays/OwnWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace brivola {
namespace {

// The values are indexes into the array from internAtoms(), so their order must match `names`
// there.
enum Atom { state, skipTaskbar, skipPager, windowType, notification, utility };

std::array<xcb_atom_t, 6> internAtoms(xcb_connection_t* c) {
    const std::array<const char*, 6> names = {
        "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR",       "_NET_WM_STATE_SKIP_PAGER",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_UTILITY"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // All requests go out before the first reply is awaited, which costs one round trip
        // instead of six.
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
}

void apply(xcb_connection_t* c, const std::array<xcb_atom_t, 6>& atoms, xcb_window_t window, bool notice) {
    std::vector<xcb_atom_t> states;
    // Qt adds its own states (above, for one) to those already set when it maps the window.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atoms[state], XCB_ATOM_ATOM, 0, 64), nullptr);
    // A window without the property answers with another type and format, and the list then starts
    // empty.
    if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes four: 8 bytes are two states.
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (const xcb_atom_t atom : {atoms[skipTaskbar], atoms[skipPager]}) {
        // A window can be shown again with the states still set; this keeps them from being listed
        // twice.
        if (std::find(states.begin(), states.end(), atom) == states.end()) {
            states.push_back(atom);
        }
    }
    // Replaces the whole list, which is why the states already there were read first.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[state], XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    if (notice) {
        // In order of preference: a window manager that does not know the notification type can
        // fall back on utility.
        const xcb_atom_t types[] = {atoms[notification], atoms[utility]};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[windowType], XCB_ATOM_ATOM, 32, 2, types);
    }
    // XCB only queues requests until they are flushed.
    xcb_flush(c);
}

} // namespace

OwnWindowHints::OwnWindowHints() {
    if (qApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr) {
        qApp->installEventFilter(this);
    }
}

bool OwnWindowHints::eventFilter(QObject* watched, QEvent* event) {
    // A widget's show event comes before its window maps.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        // internalWinId() is asked rather than winId(), which would create a native window where
        // there is none.
        if (widget->isWindow() && widget->windowType() == Qt::Tool && x11 != nullptr &&
            widget->internalWinId() != 0) {
            // A notice lets every click through and is no decoration over a tile.
            const bool notice = widget->windowFlags().testFlag(Qt::WindowTransparentForInput) &&
                                !OwnWindows::isDecoration(*widget);
            if (!atoms_) {
                atoms_ = internAtoms(x11->connection());
            }
            apply(x11->connection(), *atoms_, static_cast<xcb_window_t>(widget->internalWinId()), notice);
        }
    }
    // The event is only watched, and the base class lets it go on to the widget.
    return QObject::eventFilter(watched, event);
}

} // namespace brivola
