#pragma once

#include <QWidget>
#include <functional>

namespace brivola {

// The window of the menu panel: frameless, on top, never a window of its own in the task list. It takes
// the keyboard while open, so that Esc and the close and quit keys dismiss it instead of reaching the
// application.
class MenuPanel final : public QWidget {
public:
    MenuPanel();

    // Esc, or Ctrl with Q or W and no other modifier (this desktop's command key is Ctrl).
    static bool closesOn(int key, Qt::KeyboardModifiers modifiers);

    std::function<void()> onEscape;

    // Whether a compositor blends the card's clear corners; without one the window is cut to the card.
    void setComposited(bool composited);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool composited_ = false;
};

} // namespace brivola
