#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerUI/Settings/SettingsModel.h"
#include "TilerUI/Settings/UpdateControlling.h"

#include <QWidget>
#include <memory>

namespace brivola {

class KeyRecorder;
class SettingsView;
class TilerController;

// The settings window: made on first use and kept for the life of the process (closing it only hides
// it), with its model kept in step with the controller and with the screen the window is on, the
// person's appearance, and the application-wide recorder of shortcut keys. Main thread only.
class SettingsController final {
public:
    SettingsController(Platform platform, TilerController& controller, UpdateControlling* updates);
    // For tests: where the report goes.
    SettingsController(Platform platform, TilerController& controller, UpdateControlling* updates,
                       SettingsModel::Outlets outlets);
    ~SettingsController();
    SettingsController(const SettingsController&) = delete;
    SettingsController& operator=(const SettingsController&) = delete;

    void show();
    void showAbout();
    void showKeyboard();
    // Cheap enough for every state change, whether or not the window is open.
    void refresh();

    SettingsModel& model() { return *model_; }
    // None before the first `show`.
    QWidget* window() const { return window_.get(); }
    SettingsView* view() const { return view_; }

    // The Qt clipboard and the desktop's handler of mail addresses.
    static SettingsModel::Outlets desktopOutlets();

private:
    // Its own size where the screen has room, else the usable area's, with the frame on the screen.
    void fitToScreen(bool place);
    void updateDisplay();
    void applyAppearance();
    void installRecorder();
    // While a shortcut is recorded in the open window, the global shortcuts are suspended and the window
    // holds the keyboard, so that every press reaches the recorder, also the keys another program holds.
    void followRecording();

    Platform platform_;
    // The desktop's appearance reaches the open window as it changes.
    Registration lookWatch_;
    TilerController& controller_;
    std::unique_ptr<QWidget> window_;
    SettingsView* view_ = nullptr;
    std::unique_ptr<SettingsModel> model_;
    std::unique_ptr<KeyRecorder> recorder_;
    std::unique_ptr<QObject> windowWatch_;
};

} // namespace brivola
