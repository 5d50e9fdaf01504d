#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QVariantAnimation>

namespace brivola {

// An on/off switch: a 38 by 22 capsule with a knob that slides to the right end while on, in 0.12 s,
// or jumps there when the desktop asks for reduced motion. It draws no label of its own and no
// disabled look.
class LookToggle final : public QAbstractButton {
public:
    explicit LookToggle(bool on, QWidget* parent = nullptr);

    // The knob within the track, off at the left end and on at the right.
    static QRectF knob(bool on);
    // "On" or "Off", the switch's value for accessibility.
    QString value() const;
    // Whether the desktop asks for reduced motion, as its owner read it; a slide under way ends at once.
    void setReduceMotion(bool reduce);

    QSize sizeHint() const override { return {38, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void slide(bool on);

    // 0 off, 1 on, between the two while sliding.
    double position_;
    bool reduceMotion_ = false;
    QVariantAnimation animation_;
};

// Tells every switch under `root` whether the desktop asks for reduced motion.
void setReduceMotionOfToggles(QWidget& root, bool reduce);

} // namespace brivola
