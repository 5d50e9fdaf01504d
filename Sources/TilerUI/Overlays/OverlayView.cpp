/*
 * Paints one overlay style into a frameless Qt window, with or without a compositor. With one, the
 * window stays translucent and its edges are drawn soft; without one, place also cuts the window
 * to a mask of the pixels a border or veil covers. The mask and the painter share the same stroke
 * widths and corner radius, so the cut and the drawing agree. place stores the style and the mode
 * in members, and the paint event that follows reads them back.
 */
#include "TilerUI/Overlays/OverlayView.h"

#include "TilerUI/Look/LookNS.h"
#include "TilerUI/Look/RoundedShape.h"
#include "TilerUI/Overlays/OwnWindows.h"

#include <QBitmap>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

constexpr double cornerRadius = 8;
// The outline is the centre line of the stroke. 1.5 is half of the active width of 3, so that
// stroke covers 0 to 3 from the window's edge with nothing clipped; the idle one covers 0.75 to
// 2.25.
constexpr double borderInset = 1.5;

double strokeWidth(const OverlayStyle& style) {
    return style.active ? 3.0 : 1.5;
}

QColor borderColour(const OverlayStyle& style) {
    return style.active ? LookNS::accent() : LookNS::borderIdle();
}

QRectF borderOutline(const QRectF& bounds) {
    return bounds.adjusted(borderInset, borderInset, -borderInset, -borderInset);
}

// The pixels a hard-edged stroke of the border covers: the same stroke the window then fills in.
QRegion borderRegion(const QSize& size, const OverlayStyle& style) {
    // A bitmap without pixels cannot be painted on, so an empty size gives an empty region.
    if (size.isEmpty()) {
        return {};
    }
    QBitmap bits(size);
    bits.fill(Qt::color0);
    // No antialiasing is asked for, so each pixel is either in the stroke (color1) or out of it
    // (color0), and the region takes the color1 pixels.
    QPainter painter(&bits);
    painter.setPen(QPen(Qt::color1, strokeWidth(style)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(borderOutline(QRectF(QPointF(0, 0), QSizeF(size))), cornerRadius, cornerRadius);
    painter.end();
    return QRegion(bits);
}

} // namespace

OverlayView::OverlayView(OverlayStyle::Kind kind) : QWidget(nullptr), kind_(kind) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                            Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                            // Under a window manager only an unmanaged window lets clicks through.
                            Qt::X11BypassWindowManagerHint;
    // Borders and veils are stacked right above the windows they mark, not kept above every window.
    if (kind == OverlayStyle::Kind::plain) {
        flags |= Qt::WindowStaysOnBottomHint;
    }
    // Set before the window is first shown, since changing the flags of a visible widget hides it.
    // place never revisits them, so the kind given here settles the stacking.
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    OwnWindows::markDecoration(*this);
}

void OverlayView::place(const TileRect& frame, const OverlayStyle& style, bool composited) {
    const QRect pixels = pixelFrame(frame);
    // Compared before the members are overwritten below. A mere move keeps the mask, which is
    // relative to the window's own corner.
    const bool reshape = style != style_ || pixels.size() != size() || composited != composited_;
    style_ = style;
    composited_ = composited;
    setGeometry(pixels);
    if (reshape) {
        if (std::optional<QRegion> region = shape(pixels.size(), style_, composited_)) {
            setMask(*region);
        } else {
            // Going back to a compositor or to a plain style must drop the earlier cut, or the
            // window would stay clipped to it.
            clearMask();
        }
    }
    update();
    if (!isVisible()) {
        show();
    }
}

void OverlayView::paint(QPainter& painter, const QRectF& bounds, const OverlayStyle& style, bool composited) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, composited);
    switch (style.kind) {
    case OverlayStyle::Kind::border: {
        if (!composited) {
            // The window is cut to the stroke: fill it solid, so that no half-clear pixel shows black.
            QColor solid = borderColour(style);
            solid.setAlpha(255);
            painter.fillRect(bounds, solid);
            break;
        }
        painter.setPen(QPen(borderColour(style), strokeWidth(style)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(borderOutline(bounds), cornerRadius, cornerRadius);
        break;
    }
    case OverlayStyle::Kind::veil: {
        QColor veil = LookNS::veil();
        // The given alpha replaces that of the look's veil colour. It is clamped because Qt
        // accepts only 0 to 1: 1.4 paints as 1.
        veil.setAlphaF(static_cast<float>(std::clamp(style.alpha, 0.0, 1.0)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(veil);
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
        break;
    }
    case OverlayStyle::Kind::plain:
        painter.fillRect(bounds, plainColour(style.tone));
        break;
    }
    painter.restore();
}

// None means that no mask is wanted, which differs from an empty region.
std::optional<QRegion> OverlayView::shape(const QSize& size, const OverlayStyle& style, bool composited) {
    if (composited) {
        return std::nullopt;
    }
    const QRectF bounds(0, 0, size.width(), size.height());
    switch (style.kind) {
    case OverlayStyle::Kind::border:
        return borderRegion(size, style);
    case OverlayStyle::Kind::veil:
        return RoundedShape::region(bounds, cornerRadius);
    case OverlayStyle::Kind::plain:
        return std::nullopt;
    }
    return std::nullopt;
}

// Rounds the edges rather than the width, so tiles that share an edge meet without a gap. With x
// 10.4 and width 20.3 the edges 10.4 and 30.7 become 10 and 31, a width of 21. A frame whose edges
// round to the same pixel still gets a size of 1.
QRect OverlayView::pixelFrame(const TileRect& frame) {
    const long left = std::lround(frame.x);
    const long top = std::lround(frame.y);
    const long right = std::lround(frame.maxX());
    const long bottom = std::lround(frame.maxY());
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(right - left, 1L)),
                 static_cast<int>(std::max(bottom - top, 1L)));
}

QColor OverlayView::plainColour(CleanTone tone) {
    switch (tone) {
    case CleanTone::dark:
        return QColor(Qt::black);
    case CleanTone::gray:
        return QColor::fromRgbF(0.16f, 0.17f, 0.19f);
    case CleanTone::light:
        return QColor::fromRgbF(0.96f, 0.96f, 0.97f);
    }
    return QColor(Qt::black);
}

void OverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode replaces the old pixels with clear ones; blending a transparent colour over them
    // would change nothing. The style is then blended on top as usual.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(painter, QRectF(rect()), style_, composited_);
}

} // namespace brivola
