#include "Brivola/OwnWindowHints.h"

#include "TilerUI/Overlays/OwnWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace brivola {
namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void apply(xcb_connection_t* c, xcb_window_t window, bool notice) {
    const xcb_atom_t state = intern(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    // Qt adds its own states (above, for one) to those already set when it maps the window.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = intern(c, name);
        if (std::find(states.begin(), states.end(), atom) == states.end()) {
            states.push_back(atom);
        }
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    if (notice) {
        const xcb_atom_t types[] = {intern(c, "_NET_WM_WINDOW_TYPE_NOTIFICATION"),
                                    intern(c, "_NET_WM_WINDOW_TYPE_UTILITY")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                            32, 2, types);
    }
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
        if (widget->isWindow() && widget->windowType() == Qt::Tool && x11 != nullptr &&
            widget->internalWinId() != 0) {
            // A notice lets every click through and is no decoration over a tile.
            const bool notice = widget->windowFlags().testFlag(Qt::WindowTransparentForInput) &&
                                !OwnWindows::isDecoration(*widget);
            apply(x11->connection(), static_cast<xcb_window_t>(widget->internalWinId()), notice);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brivola
