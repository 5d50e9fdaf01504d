/*
 * Overlays a scroll area's viewport and paints a gradient at the top or bottom edge while the
 * scroll bar can still move that way. Scroll bar signals trigger the repaints, and an event filter
 * on the viewport keeps the overlay's size in step.
 */
#include "TilerUI/Look/ScrollFade.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

namespace brivola {

ScrollFade::ScrollFade(QAbstractScrollArea& area, QColor colour)
    : QWidget(area.viewport()), area_(area), colour_(std::move(colour)) {
    setObjectName("scrollFade");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(area.viewport()->rect());
    // A child widget does not follow its parent's size by itself, so the viewport's resizes are
    // watched.
    area.viewport()->installEventFilter(this);
    QScrollBar* bar = area.verticalScrollBar();
    const auto repaint = [this] {
        // Content added to the viewport later would otherwise lie above the fade.
        raise();
        update();
    };
    connect(bar, &QScrollBar::valueChanged, this, repaint);
    // Content can grow or shrink without the value moving, which also changes whether more lies
    // below.
    connect(bar, &QScrollBar::rangeChanged, this, repaint);
    raise();
}

bool ScrollFade::fadesTop() const {
    const QScrollBar* bar = area_.verticalScrollBar();
    return bar->value() > bar->minimum();
}

bool ScrollFade::fadesBottom() const {
    const QScrollBar* bar = area_.verticalScrollBar();
    return bar->value() < bar->maximum();
}

bool ScrollFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_.viewport() && event->type() == QEvent::Resize) {
        setGeometry(area_.viewport()->rect());
        raise();
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ScrollFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor clear = colour_;
    clear.setAlpha(0);
    const auto fade = [&](int from, int to) {
        QLinearGradient gradient(0, from, 0, to);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, colour_);
        // The gradient runs from clear to full colour towards the edge, upwards at the top, so the
        // smaller end is the strip's top: 0 for the top fade, 272 for the bottom one at a height
        // of 300.
        painter.fillRect(QRect(0, std::min(from, to), width(), depth), gradient);
    };
    if (fadesTop()) {
        fade(depth, 0);
    }
    if (fadesBottom()) {
        fade(height() - depth, height());
    }
}

} // namespace brivola
