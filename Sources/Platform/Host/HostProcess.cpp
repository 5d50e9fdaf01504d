/*
 * Answers questions about the running process and its machine from the environment block, /proc,
 * /sys, /etc/os-release and the user database, and starts detached child processes. The
 * constructor settles the executable's path, its folder and the parsed information file once, and
 * the bundle queries answer from that stored state. The other facts are read anew at each call. A
 * source that cannot be read leads to an absent value or a fallback, whereas a child that cannot
 * be started raises an exception.
 */
#include "Platform/Host/HostProcess.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/utsname.h>
#include <unistd.h>

extern char** environ;

namespace brivola {
namespace fs = std::filesystem;

namespace {

// An unreadable file gives an empty string, the same as a blank first line, so callers test only
// for emptiness.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// A value of /etc/os-release, without its quotes.
std::optional<std::string> osRelease(std::string_view key) {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        // The size test keeps the index in range, and the '=' must follow the key at once: "NAME"
        // matches "NAME=x" but not "NAME_OLD=x".
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            std::string value = line.substr(key.size() + 1);
            // With at least two characters required, a lone quote is not taken for both ends;
            // "Linux" in quotes has 7 characters and keeps the middle 5.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

HostProcess::HostProcess(fs::path executable) : executable_(std::move(executable)) {
    if (executable_.empty()) {
        std::error_code error;
        executable_ = fs::read_symlink("/proc/self/exe", error);
    }
    bundle_ = executable_.parent_path();
    std::ifstream in(bundle_ / infoFileName);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions switched off, malformed text parses to a discarded value, which is no
        // object; `info_` then stays the empty object that lookups by key rely on.
        nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
        if (parsed.is_object()) {
            info_ = std::move(parsed);
        }
    }
}

std::map<std::string, std::string> HostProcess::environment() const {
    std::map<std::string, std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        // The first '=' splits the entry, so "A=b=c" gives "A" the value "b=c"; entries without a
        // name are skipped, and the first of two equal names wins.
        if (equals != std::string_view::npos && equals > 0) {
            result.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
        }
    }
    return result;
}

std::int32_t HostProcess::pid() const {
    return static_cast<std::int32_t>(::getpid());
}

std::optional<std::string> HostProcess::hardwareModel() const {
    std::string product = firstLine("/sys/class/dmi/id/product_name");
    if (product.empty()) {
        return std::nullopt;
    }
    const std::string vendor = firstLine("/sys/class/dmi/id/sys_vendor");
    // Vendor "Acme" and product "X1" give "Acme X1", while a product already called "Acme X1" is
    // left alone.
    if (!vendor.empty() && !product.starts_with(vendor)) {
        product = vendor + " " + product;
    }
    return product;
}

std::string HostProcess::systemVersion() const {
    std::string text = osRelease("PRETTY_NAME").value_or("Linux");
    utsname names{};
    if (::uname(&names) == 0) {
        text += std::string(", ") + names.sysname + " " + names.release;
    }
    return text;
}

std::string HostProcess::homeDirectory() const {
    // An empty HOME counts as unset and falls through to the user database.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        return user->pw_dir;
    }
    return "/";
}

std::optional<std::string> HostProcess::bundleIdentifier() const {
    return bundleInfo("CFBundleIdentifier");
}

std::optional<std::string> HostProcess::bundleInfo(std::string_view key) const {
    auto found = info_.find(key);
    if (found == info_.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

void HostProcess::startChild(const std::string& executable, const std::vector<std::string>& arguments) {
    // The pointers borrow from the caller's strings, which outlive the spawn call; the list starts
    // with the program itself and must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the child outlives this process and whatever signal ends this one's group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int status = ::posix_spawn(&child, executable.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno, so the text is made from
    // `status`.
    if (status != 0) {
        throw std::runtime_error("could not start " + executable + ": " + std::strerror(status));
    }
}

} // namespace brivola
