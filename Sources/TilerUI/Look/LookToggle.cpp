#include "TilerUI/Look/LookToggle.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"

#include <QPainter>

namespace brivola {

namespace {

QColor mix(const QColor& from, const QColor& to, double t) {
    const auto blend = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace

LookToggle::LookToggle(bool on, QWidget* parent)
    : QAbstractButton(parent), position_(on ? 1 : 0), animation_(this) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    setCheckable(true);
    setChecked(on);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_.setDuration(120);
    animation_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { slide(checked); });
}

QRectF LookToggle::knob(bool on) {
    return {on ? 19.0 : 3.0, 3, 16, 16};
}

QString LookToggle::value() const {
    return isChecked() ? QStringLiteral("On") : QStringLiteral("Off");
}

void LookToggle::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    if (reduce && animation_.state() != QAbstractAnimation::Stopped) {
        slide(isChecked());
    }
}

void LookToggle::slide(bool on) {
    animation_.stop();
    const double target = on ? 1 : 0;
    // Nothing on screen to slide, or no motion wanted: go straight to the end.
    if (!isVisible() || reduceMotion_) {
        position_ = target;
        update();
        return;
    }
    animation_.setStartValue(position_);
    animation_.setEndValue(target);
    animation_.start();
}

void LookToggle::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    // Dimmed as a disabled button is, so a switch that cannot be flipped does not look live.
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF track(0, 0, 38, 22);
    const double t = position_;
    QColor offKnob = palette.text;
    offKnob.setAlphaF(0.5F * offKnob.alphaF());
    // The ring fades with the off state.
    QColor ring = palette.hairlineStrong;
    ring.setAlphaF(static_cast<float>((1 - t) * ring.alphaF()));
    const QColor fill = mix(palette.plate, palette.accent, t);
    if (t >= 1) {
        paintCapsule(painter, track, fill);
    } else {
        paintPill(painter, track, fill, ring);
    }
    const QRectF from = knob(false);
    const QRectF knobRect = from.translated((knob(true).x() - from.x()) * t, 0);
    paintCapsule(painter, knobRect, mix(offKnob, palette.onAccent, t));
}

void setReduceMotionOfToggles(QWidget& root, bool reduce) {
    // The switch has no meta-object of its own, so it is told apart by its C++ type.
    for (QObject* child : root.findChildren<QObject*>()) {
        if (auto* toggle = dynamic_cast<LookToggle*>(child)) {
            toggle->setReduceMotion(reduce);
        }
    }
}

} // namespace brivola
