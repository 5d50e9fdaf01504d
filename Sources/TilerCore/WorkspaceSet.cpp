/*
 * Keeps a list of one to four workspaces, each with its windows, and the index of the one shown. A
 * window enters through windowOpened, belongs to at most one workspace, and is moved by send or by
 * the removal of its workspace. The list is never empty and the current index stays valid, which
 * lets the code index with it unchecked.
 */
#include "TilerCore/WorkspaceSet.h"

#include "TilerCore/Text.h"

#include <algorithm>

namespace brivola {

WorkspaceSet::WorkspaceSet(std::string firstName) : workspaces_{{std::move(firstName), {}}} {}

bool WorkspaceSet::canAdd() const {
    return static_cast<std::int64_t>(workspaces_.size()) < maximum;
}

std::optional<std::int64_t> WorkspaceSet::add(std::string_view name) {
    if (!canAdd())
        return std::nullopt;
    auto trimmed = text::trimmedBlanks(name);
    // The new entry is counted in advance: with two workspaces the name is "Workspace 3" and the
    // index answered is 2.
    if (trimmed.empty())
        trimmed = "Workspace " + std::to_string(workspaces_.size() + 1);
    workspaces_.push_back({std::move(trimmed), {}});
    return static_cast<std::int64_t>(workspaces_.size()) - 1;
}

void WorkspaceSet::rename(std::int64_t index, std::string_view name) {
    auto trimmed = text::trimmedBlanks(name);
    if (isValid(index) && !trimmed.empty())
        workspaces_[static_cast<std::size_t>(index)].name = std::move(trimmed);
}

void WorkspaceSet::remove(std::int64_t index) {
    if (workspaces_.size() < 2 || !isValid(index))
        return;
    // The windows are taken out before the erase, which destroys their workspace and shifts the
    // later ones down by one.
    auto gone = std::move(workspaces_[static_cast<std::size_t>(index)].windows);
    workspaces_.erase(workspaces_.begin() + index);
    const auto receiver = std::max<std::int64_t>(index - 1, 0);
    auto& into = workspaces_[static_cast<std::size_t>(receiver)].windows;
    into.insert(into.end(), gone.begin(), gone.end());
    // The current index follows the shift: with index 2 shown, removing 1 makes it 1, and removing
    // 2 shows the receiver, also 1. Removing 0 while it is shown leaves 0, now the former second
    // workspace.
    if (index == current_)
        current_ = receiver;
    else if (index < current_)
        --current_;
}

void WorkspaceSet::windowOpened(WindowId window) {
    // A repeated report of a known window changes nothing, even if its workspace is hidden.
    if (!owner(window))
        workspaces_[static_cast<std::size_t>(current_)].windows.push_back(window);
}

std::optional<std::int64_t> WorkspaceSet::owner(WindowId window) const {
    for (std::size_t i = 0; i < workspaces_.size(); ++i)
        if (std::ranges::find(workspaces_[i].windows, window) != workspaces_[i].windows.end())
            return static_cast<std::int64_t>(i);
    return std::nullopt;
}

void WorkspaceSet::windowClosed(WindowId window) {
    for (auto& workspace : workspaces_)
        std::erase(workspace.windows, window);
}

std::optional<WorkspaceSet::Switch> WorkspaceSet::send(WindowId window, std::int64_t to) {
    if (!isValid(to))
        return std::nullopt;
    const auto from = owner(window);
    if (!from || *from == to)
        return std::nullopt;
    std::erase(workspaces_[static_cast<std::size_t>(*from)].windows, window);
    workspaces_[static_cast<std::size_t>(to)].windows.push_back(window);
    if (*from == current_)
        return Switch{{window}, {}};
    if (to == current_)
        return Switch{{}, {window}};
    return std::nullopt;
}

WorkspaceSet::Switch WorkspaceSet::switchTo(std::int64_t index) {
    if (!isValid(index) || index == current_)
        return {};
    // Both lists are copies, so the answer stays valid when the workspaces change later.
    Switch change{workspaces_[static_cast<std::size_t>(current_)].windows,
                  workspaces_[static_cast<std::size_t>(index)].windows};
    current_ = index;
    return change;
}

bool WorkspaceSet::isValid(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(workspaces_.size());
}

} // namespace brivola
