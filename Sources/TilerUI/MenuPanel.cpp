/*
 * Sets up a frameless, translucent panel that stays on top, and turns its closing keys into a call
 * to onEscape. The panel does not hide itself; that is left to the callback.
 */
#include "TilerUI/MenuPanel.h"

#include <QKeyEvent>
#include <QPainterPath>

namespace brivola {

namespace {

constexpr double cornerRadius = 20;

} // namespace

MenuPanel::MenuPanel() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

bool MenuPanel::closesOn(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        return true;
    }
    // The keypad flag is dropped before the exact comparison, so it cannot block a match, while
    // Ctrl+Shift+Q still fails it.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    return held == Qt::ControlModifier && (key == Qt::Key_Q || key == Qt::Key_W);
}

void MenuPanel::keyPressEvent(QKeyEvent* event) {
    if (closesOn(event->key(), event->modifiers())) {
        if (onEscape) {
            onEscape();
        }
        // Accepted even with no callback set, so a closing key does not travel on to a parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a compositor the clear corners would show black.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace brivola
