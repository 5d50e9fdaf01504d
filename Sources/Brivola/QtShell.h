#pragma once

#include "Brivola/Dialogs.h"
#include "Brivola/FeedUpdater.h"
#include "Brivola/StatusItem.h"
#include "Platform/DesktopLook.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

namespace brivola {

// The shell's alerts as Qt message boxes.
class QtDialogs final : public Dialogs {
public:
    // Open dialogs follow the desktop's appearance as it changes.
    explicit QtDialogs(DesktopLook& desktopLook) : desktopLook_(desktopLook) {}

    MoveAnswer offerMove() override;
    void couldNotMove() override;
    std::optional<std::string> renameWorkspace(const std::string& current,
                                               std::function<LookPalette()> palette,
                                               QWidget* openedFrom) override;
    void tellX11Only(std::function<void(bool dontTellAgain)> answered) override;

    // Tells what an update check found; `current` is the running version.
    static void tellUpdate(const UpdateNews& news, const std::string& current);

private:
    DesktopLook& desktopLook_;
    std::unique_ptr<QMessageBox> x11Notice_;
};

// The status item as a tray icon; none when the desktop has no tray.
class TrayStatusItem final : public StatusItem {
public:
    static std::unique_ptr<StatusItem> make();
    std::optional<QRect> anchor() const override;
    bool hasStatusArea() const override;

private:
    TrayStatusItem();
    QSystemTrayIcon icon_;
};

// Tells when a status area appears or goes away. Qt's X11 integration follows the owner of the tray's
// selection for its own icons and says so through its native interface, which has no public header: the
// signal is reached by its name.
class StatusAreaWatch final {
public:
    explicit StatusAreaWatch(std::function<void()> changed);

private:
    // Runs `changed` from the loop, once for a burst of changes (a tray that replaces another).
    QTimer relay_;
};

// The application's menus with the standard editing keys, and the quit shortcut in every window of the
// program.
class MainMenu final : public QObject {
public:
    explicit MainMenu(std::function<void()> quitShortcut);

    QMenuBar& bar() { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar bar_;
    std::function<void()> quitShortcut_;
};

} // namespace brivola
