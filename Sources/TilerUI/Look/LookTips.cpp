#include "TilerUI/Look/LookTips.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/RoundedShape.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHintReturnMask>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>

namespace brivola::LookTips {

namespace {

constexpr double radius = 6;
constexpr const char* installedProperty = "brivolaLookTips";

// The tip's card, drawn from the tip's own palette; everything else as the style would.
class TipStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelTipLabel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintCard(*painter, QRectF(option->rect), radius, option->palette.color(QPalette::ToolTipBase),
                  option->palette.color(QPalette::Mid));
        painter->restore();
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // Without a compositor the corners outside the card would show: the window is cut to it.
        if (hint == SH_ToolTip_Mask && option != nullptr) {
            if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returned)) {
                mask->region = RoundedShape::region(QRectF(option->rect), radius);
            }
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Puts the next tip in the palette of the window that asks for it, just before Qt shows it.
class TipWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(watched);
            QToolTip::setPalette(colours(look(widget)));
            QToolTip::setFont(LookFont::font(LookFont::inter, 12));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPalette colours(const LookPalette& palette) {
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, palette.panel);
    tip.setColor(QPalette::ToolTipText, palette.text);
    tip.setColor(QPalette::Window, palette.panel);
    tip.setColor(QPalette::WindowText, palette.text);
    tip.setColor(QPalette::Mid, palette.hairlineStrong);
    return tip;
}

void install(QApplication& app) {
    if (app.property(installedProperty).toBool()) {
        return;
    }
    app.setProperty(installedProperty, true);
    // The proxy takes the style in use, so nothing but the tips changes.
    QApplication::setStyle(new TipStyle(QApplication::style()->name()));
    app.installEventFilter(new TipWatch(&app));
    QToolTip::setPalette(colours(LookPalette::dark()));
}

} // namespace brivola::LookTips
