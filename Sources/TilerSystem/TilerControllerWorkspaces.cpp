#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholders until the workspace operations land.

std::vector<std::string> TilerController::workspaceNames() const {
    std::vector<std::string> names;
    for (const auto& workspace : workspaces_.workspaces()) {
        names.push_back(workspace.name);
    }
    return names;
}

std::int64_t TilerController::currentWorkspace() const {
    return workspaces_.current();
}

bool TilerController::canAddWorkspace() const {
    return workspaces_.canAdd();
}

void TilerController::addWorkspace(std::string_view) {}

void TilerController::switchWorkspace(std::int64_t) {}

void TilerController::sendFocusedToWorkspace(std::int64_t) {}

void TilerController::deleteWorkspace(std::int64_t) {}

void TilerController::renameWorkspace(std::int64_t, std::string_view) {}

void TilerController::apply(const WorkspaceSet::Switch&) {}

void TilerController::park(WindowId) {}

void TilerController::syncParking() {}

void TilerController::unparkAll() {}

} // namespace brivola
