#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerCore/Time.h"
#include "TilerUI/MenuPanel/MenuModel.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brivola {

class MenuPanel;
class MenuPanelView;
class TilerController;

// The panel that drops down from the status item. A new window for each opening, one model for the
// process. It closes on Esc, Ctrl-Q and Ctrl-W, on a mouse press outside it, and before any of its
// buttons opens another window. Main thread only.
class MenuPanelController final {
public:
    // The status item's frame in desktop coordinates (top-left), when the desktop tells it.
    using Anchor = std::optional<QRect>;

    MenuPanelController(TilerController& controller, std::function<void()> onSettings,
                        std::function<void()> onShortcuts, std::function<void()> onRename,
                        std::function<void()> onPermission, std::function<void()> onQuit,
                        std::function<void()> onKeyboard = {});
    ~MenuPanelController();
    MenuPanelController(const MenuPanelController&) = delete;
    MenuPanelController& operator=(const MenuPanelController&) = delete;

    // Closes an open panel; otherwise opens one, except right after a close: the press that just
    // closed the panel does not open it again.
    void toggle(const Anchor& anchor);
    // Opens a new panel under the anchor, for the screen that holds it (else the one under the pointer,
    // else the first); with a note, the panel shows it under its header.
    void show(const Anchor& anchor, const std::optional<std::string>& note = std::nullopt);
    void close();
    // Only while the panel shows; the next opening refreshes anyway.
    void refresh();
    bool isShowing() const;

    MenuModel& model() { return model_; }
    // The open window, for whoever needs its geometry; none while closed.
    QWidget* panel() const;
    // The window that has just closed, until it is deleted once the current event is over: a window
    // that one of its buttons opens stands over it.
    QWidget* closedPanel() const { return closed_.data(); }

private:
    void watchOutsidePresses();
    // Puts the open panel in the palette and motion of now, rebuilt when the palette changed.
    void followLook();

    Platform platform_;
    std::unique_ptr<MenuPanel> panel_;
    QPointer<QWidget> closed_;
    MenuPanelView* view_ = nullptr;
    Registration monitor_;
    Registration lookWatch_;
    std::optional<MonoTime> closedAt_;
    MenuModel model_;
    bool closing_ = false;
};

} // namespace brivola
