#pragma once

#include "TilerUI/Look/AccessibleParts.h"

#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace brivola {

// A choice of one of a few values as a row of segments on a capsule track. The values stay with the
// caller: segments are known by position, and choosing one reports its position.
class PillSegments final : public QWidget, public AccessibleParts {
public:
    PillSegments(std::vector<QString> titles, std::optional<int> selection, const QString& label,
                 std::function<bool(int)> isEnabled, std::function<void(int)> onSelect,
                 QWidget* parent = nullptr);

    std::optional<int> selection() const { return selection_; }
    void setSelection(std::optional<int> selection);
    bool isSegmentEnabled(int index) const { return !isEnabled_ || isEnabled_(index); }
    // Each segment's capsule, left to right.
    std::vector<QRectF> segments() const;
    // Chooses the segment as a click would; a segment that is not enabled cannot be chosen.
    void choose(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Each segment a button of its own, the chosen one selected.
    std::vector<Part> accessibleParts() const override;
    void pressAccessiblePart(int index) override { choose(index); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<int> segmentAt(const QPointF& point) const;

    std::vector<QString> titles_;
    std::optional<int> selection_;
    std::function<bool(int)> isEnabled_;
    std::function<void(int)> onSelect_;
    // The segment under the last press of the left button, until its release.
    std::optional<int> pressed_;
};

} // namespace brivola
