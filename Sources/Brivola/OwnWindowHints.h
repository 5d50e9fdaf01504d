#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <optional>

namespace brivola {

// Keeps the program's panels, notices and overlays (its tool windows) out of taskbars and pagers, and names
// the notices as notifications, on every window before it maps: a window manager reads these hints once, as
// it takes the window on. The settings and the welcome stay ordinary windows that a taskbar lists.
class OwnWindowHints final : public QObject {
public:
    // Watches every window of the application from now on; does nothing off X11.
    OwnWindowHints();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // _NET_WM_STATE, its skip-taskbar and skip-pager states, _NET_WM_WINDOW_TYPE and the notification and
    // utility types: asked of the server once, at the first window shown, rather than at every show.
    std::optional<std::array<std::uint32_t, 6>> atoms_;
};

} // namespace brivola
