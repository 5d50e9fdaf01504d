#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <set>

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

    // Whether a press at this time went to a window of this program: the card or one of its menus,
    // which may reach beyond the card and may already be gone when the desktop tells of the press.
    bool tookPress(std::uint64_t time) const { return pressTimes_.contains(time); }

    // Whether a compositor blends the card's clear corners; without one the window is cut to the card.
    void setComposited(bool composited);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isOwn(const QWidget* widget) const;

    bool composited_ = false;
    std::set<std::uint64_t> pressTimes_;
};

} // namespace brivola
