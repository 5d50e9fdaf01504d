#pragma once

#include "TilerCore/TileRect.h"
#include "TilerUI/Overlays/OverlayPlan.h"

#include <QRect>
#include <QRegion>
#include <QWidget>
#include <optional>

class QPainter;

namespace brivola {

// One overlay window: frameless, click-through, never focused, stacked among the ordinary windows (borders
// and veils) or kept below them (plain backdrops), and painting one style edge to edge.
class OverlayView final : public QWidget {
public:
    explicit OverlayView(OverlayStyle::Kind kind);

    OverlayStyle::Kind kind() const { return kind_; }
    const OverlayStyle& style() const { return style_; }

    // Moves the window onto the frame with the style and shows it. Composited, the window is translucent
    // with soft edges; otherwise it is cut to the pixels it paints, each of them solid.
    void place(const TileRect& frame, const OverlayStyle& style, bool composited = true);
    bool isComposited() const { return composited_; }

    static void paint(QPainter& painter, const QRectF& bounds, const OverlayStyle& style,
                      bool composited = true);
    // Without a compositor, the part of a window of that size the style paints, so that the clear rest
    // shows the windows below instead of black; none for a style that covers the whole window, and none
    // with a compositor, which blends the clear rest.
    static std::optional<QRegion> shape(const QSize& size, const OverlayStyle& style,
                                        bool composited = false);
    // Whole pixels; the edges round half away from zero.
    static QRect pixelFrame(const TileRect& frame);
    static QColor plainColour(CleanTone tone);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayStyle::Kind kind_;
    OverlayStyle style_ = OverlayStyle::veil(0);
    bool composited_ = true;
};

} // namespace brivola
