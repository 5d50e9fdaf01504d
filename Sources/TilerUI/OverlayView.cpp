/*
 * One overlay window that lets input through and shows a border, a veil or a plain fill. `place`
 * is its driver: it sets the geometry, cuts the window to the style's shape, asks for a repaint
 * and shows it. `shape` and `paint` work out the same outline separately, one as a hard-edged mask
 * and one as smooth drawing, from the shared inset, radius and stroke width. A change to one of
 * these must suit both, or the mask cuts into the drawing.
 */
#include "TilerUI/OverlayView.h"

#include "TilerUI/LookNS.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

constexpr double cornerRadius = 8;
constexpr double borderInset = 1.5;

double strokeWidth(const OverlayStyle& style) {
    return style.active ? 3.0 : 1.5;
}

QRegion roundedRegion(const QRectF& rect, double radius) {
    // A rectangle with no area gives an empty region. For a border too small to have a hole,
    // nothing is then subtracted and the mask stays solid.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return {};
    }
    QPainterPath path;
    path.addRoundedRect(rect, std::max(radius, 0.0), std::max(radius, 0.0));
    // The polygon is rounded to whole pixels, so the region has no soft edges; callers leave room
    // for them where needed.
    return QRegion(path.toFillPolygon().toPolygon());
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
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window flag lets input through at the window system; this attribute does the same for
    // mouse events inside Qt.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
}

void OverlayView::place(const TileRect& frame, const OverlayStyle& style) {
    const QRect pixels = pixelFrame(frame);
    // Compared before the style and geometry are overwritten below. A mask is relative to the
    // window's own corner, so a mere move keeps it, and only a new style or size needs another.
    const bool reshape = style != style_ || pixels.size() != size();
    style_ = style;
    setGeometry(pixels);
    if (reshape) {
        if (std::optional<QRegion> region = shape(pixels.size(), style_)) {
            setMask(*region);
        } else {
            clearMask();
        }
    }
    update();
    // Shown last, so that the window first appears in its place and already cut to shape.
    if (!isVisible()) {
        show();
    }
}

void OverlayView::paint(QPainter& painter, const QRectF& bounds, const OverlayStyle& style) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (style.kind) {
    case OverlayStyle::Kind::border: {
        painter.setPen(QPen(style.active ? LookNS::accent() : LookNS::borderIdle(), strokeWidth(style)));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so an inset of 1.5 puts the active stroke of 3 from 0
        // to 3 pixels inside the edge, and the idle one of 1.5 from 0.75 to 2.25.
        const QRectF outline = bounds.adjusted(borderInset, borderInset, -borderInset, -borderInset);
        painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
        break;
    }
    case OverlayStyle::Kind::veil: {
        QColor veil = LookNS::veil();
        // Clamped because `setAlphaF` takes only 0 to 1.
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

std::optional<QRegion> OverlayView::shape(const QSize& size, const OverlayStyle& style) {
    const QRectF bounds(0, 0, size.width(), size.height());
    switch (style.kind) {
    case OverlayStyle::Kind::border: {
        // The stroke's band, a pixel wider on each side for its soft edges.
        const double half = strokeWidth(style) / 2;
        // Active: half is 1.5, so the band runs from 0 (-1 is raised to 0) to 4. Idle: half is
        // 0.75, and it runs from 0 to 3.25. The radii grow and shrink by the same half + 1, which
        // keeps the corners concentric with the stroke.
        const double outer = std::max(0.0, borderInset - half - 1);
        const double inner = borderInset + half + 1;
        return roundedRegion(bounds.adjusted(outer, outer, -outer, -outer), cornerRadius + half + 1) -
               roundedRegion(bounds.adjusted(inner, inner, -inner, -inner), cornerRadius - half - 1);
    }
    case OverlayStyle::Kind::veil:
        return roundedRegion(bounds, cornerRadius);
    case OverlayStyle::Kind::plain:
        // No region means no mask: the plain fill covers the full rectangle, square corners
        // included.
        return std::nullopt;
    }
    return std::nullopt;
}

QRect OverlayView::pixelFrame(const TileRect& frame) {
    // The edges are rounded, not the width, so that tiles sharing an edge still meet: one from 0
    // to 100.5 ends at 101, and the next, starting at 100.5, begins at 101. The size is at least
    // one pixel each way.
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
    // Reached only by a value outside the enumeration.
    return QColor(Qt::black);
}

void OverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode replaces the pixels. Blending a transparent fill over them would change nothing,
    // and a translucent veil would then build up over earlier paints.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(painter, QRectF(rect()), style_);
}

} // namespace brivola
