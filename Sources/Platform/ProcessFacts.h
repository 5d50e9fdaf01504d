#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brivola {

// Facts about this process and the machine, and starting child processes.
class ProcessFacts {
public:
    virtual ~ProcessFacts() = default;

    virtual std::map<std::string, std::string> environment() const = 0;
    virtual std::int32_t pid() const = 0;
    // The machine's model name; absent when the system gives none.
    virtual std::optional<std::string> hardwareModel() const = 0;
    // The operating system's name and version, such as "Debian GNU/Linux 12 (bookworm), Linux 6.1.0".
    virtual std::string systemVersion() const = 0;
    virtual std::string homeDirectory() const = 0;

    // The application bundle this process runs from.
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    virtual std::string bundlePath() const = 0;
    // A string entry of the bundle's information, such as "CFBundleShortVersionString".
    virtual std::optional<std::string> bundleInfo(std::string_view key) const = 0;

    // Starts `executable` with `arguments` and does not wait for it; throws std::runtime_error when it
    // cannot be started.
    virtual void startChild(const std::string& executable, const std::vector<std::string>& arguments) = 0;
};

} // namespace brivola
