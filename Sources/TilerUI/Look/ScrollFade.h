#pragma once

#include <QColor>
#include <QWidget>

class QAbstractScrollArea;

namespace brivola {

// Fades the edges of a scroll area's view into a colour where more lies beyond that edge, so that a
// view cut short shows that it scrolls. It lies over the view and lets every press through.
class ScrollFade final : public QWidget {
public:
    static constexpr int depth = 28;

    ScrollFade(QAbstractScrollArea& area, QColor colour);

    // Whether more lies above and below what shows.
    bool fadesTop() const;
    bool fadesBottom() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractScrollArea& area_;
    QColor colour_;
};

} // namespace brivola
