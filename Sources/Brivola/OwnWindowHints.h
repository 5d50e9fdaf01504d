#pragma once

#include <QObject>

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
};

} // namespace brivola
