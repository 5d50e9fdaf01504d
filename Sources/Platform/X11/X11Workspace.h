#pragma once

#include "Platform/HandlerList.h"
#include "Platform/Workspace.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11WindowManagerWatch.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brivola {

// Running applications as the processes that have client windows, in the order they were first seen, with
// this process first. An app is regular when it has a normal or dialog window. Its bundle identifier is
// the class of its windows; launch date and bundle path come from /proc, read once for each process.
class X11Workspace final : public Workspace {
public:
    X11Workspace(X11Desktop& desktop, X11CallbackQueue& callbacks);

    std::vector<RunningApp> runningApps() const override;
    std::optional<RunningApp> frontmostApp() const override;
    bool activate(std::int32_t pid) override;
    void openApplication(const std::string& path,
                         std::function<void(std::optional<std::string> error)> done) override;
    Registration observe(WorkspaceEvent event, std::function<void()> handler) override;
    // The window manager's desktops.
    std::optional<SpaceId> currentSpace() const override;
    std::optional<SpaceId> spaceOf(const WindowRef& window) const override;
    std::optional<std::string> windowManagerName() const override { return manager_.name(); }

    void appsChanged(const std::vector<std::int32_t>& launched, const std::vector<std::int32_t>& gone);
    void desktopSwitched();

private:
    // What /proc says of a process that stays true while it runs one program.
    struct Facts {
        std::optional<WallTime> launchDate;
        std::optional<std::string> bundlePath;
    };

    RunningApp describe(std::int32_t pid) const;
    // The boot time in seconds since the epoch, read once.
    std::optional<long long> booted() const;
    const Facts& factsOf(std::int32_t pid) const;
    void notify(WorkspaceEvent event);

    X11Desktop& desktop_;
    X11CallbackQueue& callbacks_;
    std::int32_t ownPid_ = 0;
    // This process's name and facts, read once: it runs its one program for as long as it is here.
    mutable std::optional<std::pair<std::string, Facts>> own_;
    mutable std::optional<std::optional<long long>> boot_;
    std::map<WorkspaceEvent, HandlerList<>> handlers_;
    mutable std::map<std::int32_t, Facts> facts_;
    X11WindowManagerWatch manager_;
    Registration managerChanges_;
};

} // namespace brivola
