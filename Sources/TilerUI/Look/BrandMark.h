#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QPainter;

// The product's mark: an arch with a centre line and two bars inside, standing on a wider base line.
namespace brivola::BrandMark {

inline constexpr const char* description = "Brivola";

// Strokes the mark into the square in one colour.
void paint(QPainter& painter, const QRectF& square, const QColor& colour);

// A square image of side `size` points, black on clear: only its alpha counts, and whoever shows it
// tints it. It carries the description "Brivola" under the text key "Description".
QImage image(double size, double devicePixelRatio = 1.0);

} // namespace brivola::BrandMark

namespace brivola {

// The mark as a view, in its root's text colour; it has no accessible name of its own.
class BrandMarkView : public QWidget {
public:
    explicit BrandMarkView(double size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
};

} // namespace brivola
