#include "Platform/X11/X11Workspace.h"

#include "Platform/X11/X11Elements.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brivola {
namespace {

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The boot time in seconds since the epoch, from the one line of /proc/stat that says it.
std::optional<long long> bootTime() {
    std::ifstream system("/proc/stat");
    std::string line;
    while (std::getline(system, line)) {
        if (line.rfind("btime ", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return std::nullopt;
}

// The start of a process: its start tick after boot, plus the boot time.
std::optional<WallTime> startTime(std::int32_t pid, std::optional<long long> boot) {
    std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size()) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    // After the name come the state (field 3) and so on; the start time is field 22.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            ticks = std::stoull(field);
        }
    }
    long hertz = ::sysconf(_SC_CLK_TCK);
    if (!boot || hertz <= 0 || ticks == 0) {
        return std::nullopt;
    }
    auto since = std::chrono::duration_cast<WallTime::duration>(
        std::chrono::duration<double>(static_cast<double>(ticks) / static_cast<double>(hertz)));
    return WallTime(std::chrono::seconds(*boot)) + since;
}

// Read at every listing: readlink alone, without the lstat that std::filesystem::read_symlink adds.
std::optional<std::string> executable(std::int32_t pid) {
    std::array<char, 4096> buffer{};
    const ssize_t length =
        ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) == buffer.size()) {
        return std::nullopt;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

X11Workspace::X11Workspace(X11Desktop& desktop, X11CallbackQueue& callbacks)
    : desktop_(desktop), callbacks_(callbacks), ownPid_(static_cast<std::int32_t>(::getpid())),
      manager_(desktop.connection(), callbacks),
      managerChanges_(manager_.observeChanges([this] { notify(WorkspaceEvent::windowManagerChanged); })) {}

RunningApp X11Workspace::describe(std::int32_t pid) const {
    const auto& ewmh = desktop_.connection().ewmh();
    RunningApp app;
    app.pid = pid;
    app.activationPolicy = ActivationPolicy::accessory;
    for (const X11Window& w : desktop_.windows()) {
        if (w.client.pid != pid) {
            continue;
        }
        if (w.client.hasClass && !app.bundleIdentifier && !w.client.className.empty()) {
            app.bundleIdentifier = w.client.className;
            app.localizedName = w.client.className;
        }
        bool plain = (w.client.types.empty() && !w.client.isPanel(ewmh)) ||
                     w.client.hasType(ewmh._NET_WM_WINDOW_TYPE_NORMAL) ||
                     w.client.hasType(ewmh._NET_WM_WINDOW_TYPE_DIALOG);
        if (plain) {
            app.activationPolicy = ActivationPolicy::regular;
        }
    }
    const std::string proc = "/proc/" + std::to_string(pid);
    if (pid == ownPid_ && !own_) {
        own_.emplace(firstLine(proc + "/comm"), Facts{startTime(pid, booted()), executable(pid)});
    }
    app.isTerminated = pid != ownPid_ && ::access(proc.c_str(), F_OK) != 0;
    if (!app.localizedName) {
        std::string name = pid == ownPid_ ? own_->first : firstLine(proc + "/comm");
        if (!name.empty()) {
            app.localizedName = name;
        }
    }
    if (!app.isTerminated) {
        const Facts& facts = pid == ownPid_ ? own_->second : factsOf(pid);
        app.launchDate = facts.launchDate;
        app.bundlePath = facts.bundlePath;
    }
    return app;
}

std::optional<long long> X11Workspace::booted() const {
    if (!boot_) {
        boot_ = bootTime();
    }
    return *boot_;
}

// A process keeps its start for life. Its executable is read each time (one readlink): a program that
// replaces itself, or a later process given the same pid before the desktop saw the first one's windows
// go, shows there first, and then its start is read afresh too. The notice that a process left, or a
// listing without it, drops what was kept.
const X11Workspace::Facts& X11Workspace::factsOf(std::int32_t pid) const {
    std::optional<std::string> program = executable(pid);
    auto found = facts_.find(pid);
    if (found == facts_.end() || found->second.bundlePath != program) {
        found = facts_.insert_or_assign(pid, Facts{startTime(pid, booted()), std::move(program)}).first;
    }
    return found->second;
}

std::vector<RunningApp> X11Workspace::runningApps() const {
    const std::int32_t self = ownPid_;
    std::vector<RunningApp> apps;
    // This process shows no regular windows of its own to tile.
    RunningApp own = describe(self);
    own.activationPolicy = ActivationPolicy::accessory;
    apps.push_back(own);
    const std::vector<std::int32_t> processes = desktop_.processes();
    std::erase_if(facts_, [&](const auto& entry) {
        return entry.first != self &&
               std::find(processes.begin(), processes.end(), entry.first) == processes.end();
    });
    for (std::int32_t pid : processes) {
        if (pid != self) {
            apps.push_back(describe(pid));
        }
    }
    return apps;
}

std::optional<RunningApp> X11Workspace::frontmostApp() const {
    auto active = desktop_.frontWindow();
    if (!active) {
        return std::nullopt;
    }
    const X11Window* w = desktop_.window(*active);
    if (w == nullptr || w->client.pid <= 0) {
        return std::nullopt;
    }
    return describe(w->client.pid);
}

bool X11Workspace::activate(std::int32_t pid) {
    auto windows = desktop_.listedWindows(pid);
    if (windows.empty()) {
        return false;
    }
    return !desktop_.activate(windows.front()).has_value();
}

void X11Workspace::openApplication(const std::string& path,
                                   std::function<void(std::optional<std::string> error)> done) {
    std::optional<std::string> error;
    if (::access(path.c_str(), X_OK) != 0) {
        error = "could not open " + path + ": " + std::strerror(errno);
    } else {
        // Through a shell that leaves it running in the background, so the app is nobody's zombie.
        std::string shell = "/bin/sh";
        std::string flag = "-c";
        std::string script = "\"$0\" </dev/null >/dev/null 2>&1 &";
        std::string target = path;
        std::vector<char*> args = {shell.data(), flag.data(), script.data(), target.data(), nullptr};
        pid_t pid = -1;
        int failed = posix_spawn(&pid, shell.c_str(), nullptr, nullptr, args.data(), environ);
        if (failed != 0) {
            error = "could not open " + path + ": " + std::strerror(failed);
        } else {
            ::waitpid(pid, nullptr, 0);
        }
    }
    if (done) {
        callbacks_.post([done = std::move(done), error] { done(error); });
    }
}

Registration X11Workspace::observe(WorkspaceEvent event, std::function<void()> handler) {
    return handlers_[event].add(std::move(handler));
}

std::optional<SpaceId> X11Workspace::currentSpace() const {
    return desktop_.currentDesktop();
}

std::optional<SpaceId> X11Workspace::spaceOf(const WindowRef& window) const {
    if (X11Elements::kindOf(window) != X11Elements::Kind::window || !desktop_.currentDesktop()) {
        return std::nullopt;
    }
    const X11Window* known = desktop_.window(X11Elements::valueOf(window));
    if (known == nullptr) {
        return std::nullopt;
    }
    // A window that names no desktop shows on the current one, whichever that is.
    return known->client.desktop.value_or(allSpaces);
}

void X11Workspace::notify(WorkspaceEvent event) {
    auto it = handlers_.find(event);
    if (it != handlers_.end() && !it->second.empty()) {
        auto handlers = it->second;
        callbacks_.post([handlers] { handlers.call(); });
    }
}

void X11Workspace::appsChanged(const std::vector<std::int32_t>& launched,
                               const std::vector<std::int32_t>& gone) {
    for (std::int32_t pid : gone) {
        facts_.erase(pid);
    }
    if (!launched.empty()) {
        notify(WorkspaceEvent::appLaunched);
    }
    if (!gone.empty()) {
        notify(WorkspaceEvent::appTerminated);
    }
}

void X11Workspace::desktopSwitched() {
    notify(WorkspaceEvent::activeSpaceChanged);
}

} // namespace brivola
