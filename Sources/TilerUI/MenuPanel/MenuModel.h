#pragma once

#include "Platform/Registration.h"
#include "TilerCore/ScreenPrefs.h"
#include "TilerCore/TilerSettings.h"
#include "TilerSystem/Controller/ScreenApp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

class TilerController;

// What the menu panel shows, copied from the controller. It never changes a setting itself: the panel
// calls the controller and then `refresh`. Dependants hear of a change only when a stored value really
// differs, so a refresh that finds nothing new redraws nothing. Main thread only.
class MenuModel final {
public:
    explicit MenuModel(TilerController& controller);
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    TilerController& controller() const { return controller_; }

    const TilerSettings& settings() const { return settings_; }
    const ScreenPrefs& prefs() const { return prefs_; }
    const std::optional<std::string>& displayKey() const { return displayKey_; }
    const std::vector<std::string>& workspaces() const { return workspaces_; }
    std::int64_t currentWorkspace() const { return currentWorkspace_; }
    bool canAddWorkspace() const { return canAddWorkspace_; }
    bool needsPermission() const { return needsPermission_; }
    // How many shortcuts the last registration could not set up.
    std::int64_t unregisteredShortcuts() const { return unregisteredShortcuts_; }
    // Whether a compositing manager runs, without which there is no dimming.
    bool canDim() const { return canDim_; }
    const std::vector<ScreenApp>& apps() const { return apps_; }

    void setSettings(const TilerSettings& value);
    void setPrefs(const ScreenPrefs& value);
    void setDisplayKey(const std::optional<std::string>& value);
    void setWorkspaces(const std::vector<std::string>& value);
    void setCurrentWorkspace(std::int64_t value);
    void setCanAddWorkspace(bool value);
    void setNeedsPermission(bool value);
    void setUnregisteredShortcuts(std::int64_t value);
    void setCanDim(bool value);
    void setApps(const std::vector<ScreenApp>& value);

    // Reloads everything but the display key from the controller; dependants hear once at the end.
    void refresh();

    // "This screen" without a display key, else the controller's name for it.
    std::string screenName() const;

    // Proposes the next number after the existing count; the controller decides whether it fits.
    void newWorkspace();
    void setSame(bool on);

    // Runs `dependant` after every real change until the registration is dropped.
    Registration observe(std::function<void()> dependant);

    std::function<void()> onSettings = [] {};
    std::function<void()> onShortcuts = [] {};
    std::function<void()> onRename = [] {};
    std::function<void()> onQuit = [] {};
    std::function<void()> onPermission = [] {};
    // The Keyboard page of the settings, where the shortcuts that could not be set up are marked.
    std::function<void()> onKeyboard = [] {};

private:
    template <typename Value> void store(Value& field, const Value& value);
    void changed();

    TilerController& controller_;
    TilerSettings settings_;
    ScreenPrefs prefs_;
    std::optional<std::string> displayKey_;
    std::vector<std::string> workspaces_;
    std::int64_t currentWorkspace_ = 0;
    bool canAddWorkspace_ = false;
    bool needsPermission_ = false;
    std::int64_t unregisteredShortcuts_ = 0;
    bool canDim_ = true;
    std::vector<ScreenApp> apps_;

    std::map<int, std::function<void()>> dependants_;
    int nextDependant_ = 0;
    int batchDepth_ = 0;
    bool pendingChange_ = false;
};

} // namespace brivola
