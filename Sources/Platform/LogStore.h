#pragma once

#include "Platform/RunLoop.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brivola {

enum class LogLevel {
    debug,
    info,
    notice, // the default level
    error,
    fault,
};

struct LogEntry {
    WallTime date{};
    std::string subsystem{};
    std::string category{};
    LogLevel level = LogLevel::notice;
    std::string message{};

    bool operator==(const LogEntry&) const = default;
};

// The log lines of this process, its libraries' included.
class LogStore {
public:
    virtual ~LogStore() = default;

    virtual void write(std::string_view subsystem, std::string_view category, LogLevel level,
                       std::string_view message) = 0;

    // Entries dated at or after `since`, oldest first; absent when the store cannot be read.
    virtual std::optional<std::vector<LogEntry>> entries(WallTime since) const = 0;
};

} // namespace brivola
