#pragma once

#include "TilerCore/LayoutStyle.h"

#include <QAbstractButton>
#include <functional>

namespace brivola {

// A layout picture on a framed plate with the style's name under it, as one button; the selected
// choice has its main tile, frame and name in the accent.
class LayoutChoice final : public QAbstractButton {
public:
    LayoutChoice(LayoutStyle style, int count, bool selected, std::function<void()> action,
                 QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    // The plate around the picture and the line of the name, for the current width.
    QRectF plate() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    double titleHeight() const;

    LayoutStyle style_;
    int count_;
    bool selected_;
};

} // namespace brivola
