#pragma once

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace brivola {

// What a tiler under measure starts with: a home, folders and data of its own, on `display`.
inline std::vector<std::string> tilerEnvironment(const std::string& display,
                                                 const std::filesystem::path& home) {
    return {
        "DISPLAY=" + display,
        "HOME=" + home.string(),
        "PATH=/usr/bin:/bin",
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        "BRIVOLA_DATA_DIR=" + (home / "data").string(),
        "QT_QPA_PLATFORM=xcb",
    };
}

// Starts `argv` (its first word looked up on PATH) with only `environment`, its output thrown away, so that
// a tiler's log does not mix with the figures.
inline pid_t spawnQuiet(std::vector<std::string> argv, std::vector<std::string> environment) {
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv.front());
    }
    return pid;
}

} // namespace brivola
