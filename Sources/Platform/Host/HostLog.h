#pragma once

#include "Platform/LogStore.h"

#include <cstdio>
#include <deque>
#include <functional>

namespace brivola {

// The process's own log: kept in memory for the problem report and written to `echo` (stderr) as it comes.
class HostLog final : public LogStore {
public:
    using Clock = std::function<WallTime()>;

    explicit HostLog(
        std::FILE* echo = stderr, Clock clock = [] { return std::chrono::system_clock::now(); },
        std::size_t capacity = 20000, LogLevel echoFrom = LogLevel::info)
        : echo_(echo), clock_(std::move(clock)), capacity_(capacity), echoFrom_(echoFrom) {}

    void write(std::string_view subsystem, std::string_view category, LogLevel level,
               std::string_view message) override;
    std::optional<std::vector<LogEntry>> entries(WallTime since) const override;

private:
    std::FILE* echo_;
    Clock clock_;
    std::size_t capacity_;
    // Lines below this level are kept but not echoed.
    LogLevel echoFrom_;
    std::deque<LogEntry> entries_;
};

} // namespace brivola
