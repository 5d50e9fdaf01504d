#pragma once

#include "Platform/Registration.h"
#include "Platform/RunLoop.h"
#include "Platform/WindowRef.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

enum class ActivationPolicy {
    regular,    // a normal app with windows
    accessory,  // a menu-bar utility
    prohibited, // a background process
};

// A running application as the workspace lists it, at the moment of the call.
struct RunningApp {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> localizedName{};
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isTerminated = false;
    std::optional<WallTime> launchDate{};
    std::optional<std::string> bundlePath{};

    bool operator==(const RunningApp&) const = default;
};

// One of the desktop's spaces (a window manager's virtual desktops).
using SpaceId = std::uint32_t;
// The space of a window that shows on every space.
inline constexpr SpaceId allSpaces = 0xffffffff;

enum class WorkspaceEvent {
    appLaunched,
    appTerminated,
    activeSpaceChanged,
    didWake,
    // A window manager started, quit or was replaced by another: the windows' frames are its now.
    windowManagerChanged,
};

class Workspace {
public:
    virtual ~Workspace() = default;

    // In the workspace's own order; this process is listed too.
    virtual std::vector<RunningApp> runningApps() const = 0;
    virtual std::optional<RunningApp> frontmostApp() const = 0;

    // Brings an app to the front; false when it cannot be activated.
    virtual bool activate(std::int32_t pid) = 0;

    // Opens (or reopens) the app at a bundle path. `done` runs on the run loop when the request has been
    // handled, with the error text on failure.
    virtual void openApplication(const std::string& path,
                                 std::function<void(std::optional<std::string> error)> done) = 0;

    // The handler runs on the run loop for every such event while the registration is held.
    virtual Registration observe(WorkspaceEvent event, std::function<void()> handler) = 0;

    // Spaces: windows on a space that is not showing are hidden, not gone. Their elements keep answering,
    // but their app's window listing leaves them out until their space shows again.
    // The space showing now; absent when the desktop has no spaces.
    virtual std::optional<SpaceId> currentSpace() const = 0;
    // The space a window lives on (`allSpaces` for one shown on every space); absent when the element is
    // no window that is there, or the desktop has no spaces.
    virtual std::optional<SpaceId> spaceOf(const WindowRef& window) const = 0;

    // The name the running window manager gives itself; absent without a manager, or one that names none.
    virtual std::optional<std::string> windowManagerName() const = 0;
};

} // namespace brivola
