#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>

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

    // Whether the press at this time and place (top-left desktop coordinates) went to a window of this
    // program: the card or one of its menus, which may reach beyond the card and may already be gone when
    // the desktop tells of the press. Another window's press may share the millisecond, never the place.
    bool tookPress(std::uint64_t time, QPointF at) const;

    // Whether a compositor blends the card's clear corners; without one the window is cut to the card.
    void setComposited(bool composited);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isOwn(const QWidget* widget) const;

    bool composited_ = false;
    std::multimap<std::uint64_t, QPointF> presses_;
};

} // namespace brivola
