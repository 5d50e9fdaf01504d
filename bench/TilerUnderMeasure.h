#pragma once

#include "TilerCore/SettingsStore.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brivola {

// A home of the run's own for a tiler under measure, `name` telling runs apart: data, config and runtime
// folders, tiling on and the welcome done.
inline std::filesystem::path tilerHome(const std::string& name) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("brivola-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    for (const char* sub : {"data", "config", "runtime"}) {
        std::filesystem::create_directories(home / sub);
    }
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    TilerSettings settings;
    settings.hasCompletedWelcome = true;
    SettingsStore(home / "data" / "settings.json").save(settings);
    return home;
}

// Asks `done` every `step` until it holds or `limit` has passed.
inline bool pollUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit,
                      std::chrono::steady_clock::duration step = std::chrono::milliseconds(1)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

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
