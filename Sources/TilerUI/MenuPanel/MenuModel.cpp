/*
 * Keeps a copy of the controller's state and tells dependants when that copy changes. Each setter
 * goes through store, which compares first and calls changed on a difference; refresh wraps the
 * setters in a batch so that many differences lead to one notification. The display key is not
 * reloaded, so it has to be set before refresh, which reads the preferences and apps for that key.
 */
#include "TilerUI/MenuPanel/MenuModel.h"

#include "TilerSystem/Controller/TilerController.h"

namespace brivola {

MenuModel::MenuModel(TilerController& controller)
    : controller_(controller), settings_(controller.settings()), prefs_(controller.prefs(std::nullopt)) {}

template <typename Value> void MenuModel::store(Value& field, const Value& value) {
    if (field == value) {
        return;
    }
    field = value;
    changed();
}

void MenuModel::setSettings(const TilerSettings& value) {
    store(settings_, value);
}
void MenuModel::setPrefs(const ScreenPrefs& value) {
    store(prefs_, value);
}
void MenuModel::setDisplayKey(const std::optional<std::string>& value) {
    store(displayKey_, value);
}
void MenuModel::setWorkspaces(const std::vector<std::string>& value) {
    store(workspaces_, value);
}
void MenuModel::setCurrentWorkspace(std::int64_t value) {
    store(currentWorkspace_, value);
}
void MenuModel::setCanAddWorkspace(bool value) {
    store(canAddWorkspace_, value);
}
void MenuModel::setNeedsPermission(bool value) {
    store(needsPermission_, value);
}

void MenuModel::setUnregisteredShortcuts(std::int64_t value) {
    store(unregisteredShortcuts_, value);
}

void MenuModel::setCanDim(bool value) {
    store(canDim_, value);
}
void MenuModel::setApps(const std::vector<ScreenApp>& value) {
    store(apps_, value);
}

void MenuModel::changed() {
    // Inside a batch a change is only noted; refresh sends the notification once all fields agree
    // with each other.
    if (batchDepth_ > 0) {
        pendingChange_ = true;
        return;
    }
    // A dependant may drop its registration (or another's) while it runs.
    const auto dependants = dependants_;
    // Iterating over a copy keeps the loop and the running callback valid if the map changes. A
    // dependant added meanwhile is not in the copy and first hears of the next change.
    for (const auto& [id, dependant] : dependants) {
        if (dependants_.contains(id)) {
            dependant();
        }
    }
}

void MenuModel::refresh() {
    ++batchDepth_;
    setSettings(controller_.settings());
    setPrefs(controller_.prefs(displayKey_));
    setWorkspaces(controller_.workspaceNames());
    setCurrentWorkspace(controller_.currentWorkspace());
    setCanAddWorkspace(controller_.canAddWorkspace());
    setNeedsPermission(!controller_.isAccessibilityGranted());
    setUnregisteredShortcuts(static_cast<std::int64_t>(controller_.unregisteredActions().size()));
    setCanDim(controller_.platform().compositing.isActive());
    setApps(controller_.apps(displayKey_));
    --batchDepth_;
    // The flag is cleared before the dependants run, so a refresh started by one of them begins
    // with a clean state.
    if (batchDepth_ == 0 && std::exchange(pendingChange_, false)) {
        changed();
    }
}

std::string MenuModel::screenName() const {
    return displayKey_ ? controller_.displayName(*displayKey_) : "This screen";
}

void MenuModel::newWorkspace() {
    // With three workspaces the proposed name is "Workspace 4". The refresh afterwards shows
    // whatever the controller made of it.
    controller_.addWorkspace("Workspace " + std::to_string(controller_.workspaceNames().size() + 1));
    refresh();
}

void MenuModel::setSame(bool on) {
    controller_.update([on](TilerSettings& settings) { settings.sameOnEveryScreen = on; });
    refresh();
}

// Ids count upwards and are not reused, so dropping an old registration cannot remove a newer
// dependant. The registration refers to this model by address, so its callback must not run after
// the model is gone.
Registration MenuModel::observe(std::function<void()> dependant) {
    const int id = nextDependant_++;
    dependants_.emplace(id, std::move(dependant));
    return Registration([this, id] { dependants_.erase(id); });
}

} // namespace brivola
