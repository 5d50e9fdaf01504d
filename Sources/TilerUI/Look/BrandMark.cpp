/*
 * Draws the mark from strokes on an 18-unit grid, so it scales to any square. One paint routine
 * serves both the stand-alone image, always black, and the widget, which takes its root's text
 * colour at each paint.
 */
#include "TilerUI/Look/BrandMark.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookRoot.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace brivola::BrandMark {

void paint(QPainter& painter, const QRectF& square, const QColor& colour) {
    // In a square 36 wide a unit is 2, so grid point (4, 3) lands at (8, 30) from the top left.
    const double u = square.width() / 18.0;
    // The mark is drawn on an 18-unit grid with y growing upwards from the bottom edge.
    auto at = [&](double x, double y) { return QPointF(square.left() + x * u, square.top() + (18 - y) * u); };
    auto stroke = [&](const QPainterPath& path, double width) {
        painter.setPen(QPen(colour, width * u, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    auto line = [&](QPointF from, QPointF to) {
        QPainterPath path(from);
        path.lineTo(to);
        return path;
    };

    // The caller gets its pen, brush and render hints back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arch(at(4, 3));
    // The leg stops where the arc starts, so arcTo adds no joining line. Qt counts angles
    // anticlockwise from three o'clock: 180 is the left end, and a sweep of -180 runs clockwise
    // over the top.
    arch.lineTo(at(4, 11));
    // Centre (9, 11), radius 5, from the left over the top to the right.
    arch.arcTo(QRectF(at(4, 16), at(14, 6)), 180, -180);
    arch.lineTo(at(14, 3));
    stroke(arch, 1.6);
    stroke(line(at(9, 3), at(9, 16)), 1.1);
    stroke(line(at(4, 7), at(14, 7)), 1.1);
    stroke(line(at(4, 11), at(14, 11)), 1.1);
    // Centred on 2.6 and 1.8 thick, the base covers 1.7 to 3.5 and so overlaps the feet of the
    // strokes ending at 3.
    stroke(line(at(2, 2.6), at(16, 2.6)), 1.8);
    painter.restore();
}

QImage image(double size, double devicePixelRatio) {
    // Size 18 at ratio 2 gives 36 pixels; a tiny size still gives 1, as an empty image could not
    // be painted on.
    const int side = std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
    QImage mark(side, side, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    {
        // The ratio is set only after the painter is gone, so painting here is in plain pixels and
        // `side` spans the image.
        QPainter painter(&mark);
        paint(painter, QRectF(0, 0, side, side), Qt::black);
    }
    mark.setDevicePixelRatio(devicePixelRatio);
    mark.setText(QStringLiteral("Description"), QString::fromUtf8(description));
    return mark;
}

} // namespace brivola::BrandMark

namespace brivola {

BrandMarkView::BrandMarkView(double size, QWidget* parent) : QWidget(parent), size_(size) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    const int side = static_cast<int>(std::lround(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BrandMarkView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    BrandMark::paint(painter, QRectF(0, 0, size_, size_), look(this).text);
}

} // namespace brivola
