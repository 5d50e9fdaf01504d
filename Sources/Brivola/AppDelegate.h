#pragma once

#include "Brivola/Dialogs.h"
#include "Brivola/InstanceChannel.h"
#include "Brivola/Quit.h"
#include "Brivola/StatusItem.h"
#include "Brivola/Updates.h"
#include "Platform/Platform.h"
#include "TilerSystem/Adapters/FileManager.h"
#include "TilerSystem/Adapters/Logger.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/Notices/CheatSheetController.h"
#include "TilerUI/Notices/FloatHUD.h"
#include "TilerUI/Notices/SwitcherController.h"
#include "TilerUI/Overlays/OverlayManager.h"
#include "TilerUI/Overlays/TileControlsManager.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Welcome/WelcomeController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace brivola {

// What the shell is given by the process entry: the platform and the pieces of the desktop toolkit.
struct ShellServices {
    Platform platform;
    // None when no private place for the channel exists: then no copy looks for another.
    InstanceChannel* instance = nullptr;
    Dialogs& dialogs;
    FileManager& files;
    UpdaterFactory makeUpdater;
    // None when the desktop has no status area.
    std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
    // Installs the editing keys and the quit shortcut, which calls its argument.
    std::function<void(std::function<void()> quitShortcut)> installMainMenu;
    // Leaves the application's loop; the process then ends.
    std::function<void()> exitLoop;
    // Calls its argument whenever a status area appears or goes away (a tray that starts after the program
    // or quits before it); none where nothing tells.
    std::function<void(std::function<void()> changed)> watchStatusArea;
};

// The composition root: creates the controller and the interface, runs the launch steps, routes the
// controller's signals and records why the process quit. Main thread only.
class AppDelegate {
public:
    // Throws std::invalid_argument when BRIVOLA_DATA_DIR names no usable folder.
    AppDelegate(ShellServices services, Quit& quit, Logger lifecycleLog);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();
    // The person opened the running program again; always answers false.
    bool applicationShouldHandleReopen();
    // Chooses and records the quit's reason; quitting is never cancelled.
    bool applicationShouldTerminate(const QuitCause& cause);
    void applicationWillTerminate();

    // Asks the application to terminate, as a task on the main thread.
    void requestTerminate(QuitCause cause = {});
    // Records the quit and stops the controller, once, then leaves the loop; for a loop that is ending
    // anyway.
    void terminateNow(QuitCause cause);
    // Records a quit that nothing can clean up after any more (the display is gone), once.
    void recordQuitOnly(std::string_view reason);
    void togglePanel();

    // What the menu panel's callbacks do: its Quit, "allow the permission", "show the shortcuts" and "open
    // the settings".
    void panelQuit();
    void panelPermission();
    void panelShortcuts();
    void panelSettings();
    void panelKeyboard();

    TilerController& controller() { return *controller_; }
    Updates& updates() { return *updates_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    bool hasStatusItem() const { return statusItem_ != nullptr; }

private:
    // Puts the status item into a status area that is there, and takes it away from one that is gone.
    // Puts the status item in the status area, when there is one; answers whether it is there.
    bool makeStatusItem();
    void followStatusArea();
    void handle(const UIRequest& request);
    void stateChanged();
    void renameWorkspace();

    // Launch steps; true ends the launch.
    bool stepAsideForEarlierCopy();
    bool adoptNewFileName();
    void restoreOpenAtLogin();
    bool offerMoveToApplications();
    void tellOfWaylandSession();
    void installMainMenu();

    // Where the interface's windows attach.
    void showWelcome(bool atPermissionStep);
    void showMenuPanel();
    void showSettingsWindow();
    void toggleCheatSheet();
    void showFloatNotice(const std::string& title, const std::string& detail, const std::string& display);
    void beginSwitcher(bool forward);
    void updateOverlaysAndHandles();
    void hideOverlaysAndHandles();

    bool hasOnlyBundleFilter() const;

    ShellServices services_;
    Quit& quit_;
    Logger log_;
    std::filesystem::path dataFolder_;

    // The fields in the order their owner keeps them.
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<TilerController> controller_;
    std::unique_ptr<OverlayManager> overlays_;
    std::unique_ptr<TileControlsManager> tileControls_;
    std::unique_ptr<FloatHUD> floatHUD_;
    std::unique_ptr<CheatSheetController> cheatSheet_;
    std::unique_ptr<SwitcherController> switcher_;
    std::unique_ptr<SettingsController> settingsWindow_;
    std::unique_ptr<WelcomeController> welcome_;
    std::unique_ptr<MenuPanelController> menuPanel_;
    std::unique_ptr<Updates> updates_;

    bool terminated_ = false;
    // The running copy answered this copy's request to open, and this copy steps aside for it.
    bool handOverAnswered_ = false;
    bool steppingAside_ = false;
    Registration terminateWork_;
    // A compositing manager starting or stopping changes what the overlays and windows can show.
    Registration compositingWatch_;
};

} // namespace brivola
