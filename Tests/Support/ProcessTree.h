#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

namespace brivola {

// The processes whose parent is `parent`, read from /proc; those whose command starts with `skip` left out.
inline std::vector<pid_t> childrenOf(pid_t parent, const std::string& skip = {}) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parentOf = 0;
        const std::string command = line.substr(open + 1, close - open - 1);
        if (rest >> state >> parentOf && parentOf == parent &&
            (skip.empty() || command.rfind(skip, 0) != 0)) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

// Neither ended nor a zombie.
inline bool isRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Asked of a child of ours without reaping it, so that whoever started it can still end it by its pid.
inline bool hasExited(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid != 0;
}

// A program run under a session bus wrapper (dbus-run-session) is ended first, with SIGTERM, so that it
// never outlives its display; the wrapper then ends by itself and takes its bus with it. Returns the
// processes signalled, for the caller to wait on `hasExited(wrapper)` and check they are gone.
inline std::vector<pid_t> endUnderSessionBus(pid_t wrapper) {
    const std::vector<pid_t> processes = childrenOf(wrapper, "dbus-daemon");
    for (const pid_t pid : processes) {
        ::kill(pid, SIGTERM);
    }
    return processes;
}

} // namespace brivola
