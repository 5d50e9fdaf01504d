#include "TilerUI/MenuPanel/MenuPanel.h"

#include "TilerUI/Look/RoundedShape.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

constexpr double cornerRadius = 20;

} // namespace

MenuPanel::MenuPanel() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The program watches every window for its quit key; while the panel lives, its close keys reach it
    // first, since the filter installed last runs first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MenuPanel::closesOn(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        return true;
    }
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    return held == Qt::ControlModifier && (key == Qt::Key_Q || key == Qt::Key_W);
}

bool MenuPanel::isOwn(const QWidget* widget) const {
    // A menu is a window of its own, held by a button of the card.
    for (const QWidget* window = widget->window(); window != nullptr;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == this) {
            return true;
        }
    }
    return false;
}

bool MenuPanel::tookPress(std::uint64_t time, QPointF at) const {
    const auto [first, last] = presses_.equal_range(time);
    // The desktop's points and Qt's may round a device pixel apart.
    return std::any_of(first, last, [at](const auto& entry) {
        return std::abs(entry.second.x() - at.x()) <= 1 && std::abs(entry.second.y() - at.y()) <= 1;
    });
}

bool MenuPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        isOwn(static_cast<QWidget*>(watched))) {
        const auto* press = static_cast<QMouseEvent*>(event);
        presses_.emplace(press->timestamp(), press->globalPosition());
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (closesOn(key->key(), key->modifiers())) {
            if (onEscape) {
                onEscape();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RoundedShape::apply(*this, QRectF(rect()), cornerRadius, composited_);
}

void MenuPanel::setComposited(bool composited) {
    if (composited != composited_) {
        composited_ = composited;
        RoundedShape::apply(*this, QRectF(rect()), cornerRadius, composited_);
    }
}

} // namespace brivola
