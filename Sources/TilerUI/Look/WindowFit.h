#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Titled windows on screens that are small in points (a small screen at a high scale): the window keeps
// its own size where the usable area has room and shrinks to it where not, its frame and title bar on
// the screen.
namespace brivola::WindowFit {

// The frame a window manager adds, while the window's own is not known yet: a title bar and thin edges.
inline constexpr QMargins assumedFrame{2, 30, 2, 4};

// The size of the window's content: `wanted`, or less in either direction where the usable area cannot
// hold it with its frame.
QSize size(QSize wanted, const QRect& usable, const QMargins& frame);

// The top-left corner that centres the window on the usable area, pulled in where its frame would leave
// it, the title bar winning.
QPoint centred(QSize size, const QRect& usable, const QMargins& frame);

// The frame the window manager gave the window, else the assumed one.
QMargins frameOf(const QWidget& window);

} // namespace brivola::WindowFit
