#pragma once

#include "TilerCore/WindowId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brivola {

// Which window belongs to which named workspace, and which workspace is shown. It moves no window: the
// changes that alter what is visible answer with the windows to park and to bring back.
class WorkspaceSet {
public:
    struct Workspace {
        std::string name;
        std::vector<WindowId> windows; // in the order they joined
        bool operator==(const Workspace&) const = default;
    };

    struct Switch {
        std::vector<WindowId> hide;
        std::vector<WindowId> show;
        bool operator==(const Switch&) const = default;
    };

    static constexpr std::int64_t maximum = 4;

    // The first name is kept as given.
    explicit WorkspaceSet(std::string firstName);

    const std::vector<Workspace>& workspaces() const { return workspaces_; }
    std::int64_t current() const { return current_; }

    bool canAdd() const;
    // A blank name becomes "Workspace N" after the new count; answers the new index.
    std::optional<std::int64_t> add(std::string_view name);
    void rename(std::int64_t index, std::string_view name);
    // Deletes a workspace, handing its windows to the one before it (or after, for the first).
    void remove(std::int64_t index);

    void windowOpened(WindowId window);
    std::optional<std::int64_t> owner(WindowId window) const;
    void windowClosed(WindowId window);

    // Absent when nothing moved, or when the window moved between two workspaces that are not shown.
    std::optional<Switch> send(WindowId window, std::int64_t to);
    Switch switchTo(std::int64_t index);

    bool operator==(const WorkspaceSet&) const = default;

private:
    bool isValid(std::int64_t index) const;

    std::vector<Workspace> workspaces_;
    std::int64_t current_ = 0;
};

} // namespace brivola
