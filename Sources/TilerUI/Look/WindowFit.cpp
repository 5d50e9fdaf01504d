/*
 * Fits a window's content and its frame into a screen's usable area. The frame from frameOf feeds
 * size, and the resulting size then feeds centred, so both reckon with the same margins.
 */
#include "TilerUI/Look/WindowFit.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace brivola::WindowFit {

// With the assumed frame, a usable area of 800 by 600 leaves at most 796 by 566. The floor of 1
// keeps the size valid when the frame alone fills the area.
QSize size(QSize wanted, const QRect& usable, const QMargins& frame) {
    const int width = usable.width() - frame.left() - frame.right();
    const int height = usable.height() - frame.top() - frame.bottom();
    return {std::max(1, std::min(wanted.width(), width)), std::max(1, std::min(wanted.height(), height))};
}

QPoint centred(QSize size, const QRect& usable, const QMargins& frame) {
    // Centred as the content, as every card of the program is; pulled in where the frame would leave.
    int x = static_cast<int>(std::lround(usable.x() + usable.width() / 2.0 - size.width() / 2.0));
    int y = static_cast<int>(std::lround(usable.y() + usable.height() / 2.0 - size.height() / 2.0));
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    // The outer max wins when the window is too large, keeping its left and top edges on the area.
    x = std::max(usable.x(), std::min(x, usable.x() + usable.width() - outerWidth));
    y = std::max(usable.y(), std::min(y, usable.y() + usable.height() - outerHeight));
    return {x, y};
}

QMargins frameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (handle != nullptr) {
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull()) {
            return frame;
        }
    }
    return assumedFrame;
}

} // namespace brivola::WindowFit
