/*
 * Stamps each message with the injected clock, prints it if its level is high enough, then stores
 * it in a bounded queue from which queries copy.
 */
#include "Platform/Host/HostLog.h"

#include <ctime>

namespace brivola {

namespace {

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::notice:
        return "notice";
    case LogLevel::error:
        return "error";
    case LogLevel::fault:
        return "fault";
    }
    return "notice";
}

} // namespace

void HostLog::write(std::string_view subsystem, std::string_view category, LogLevel level,
                    std::string_view message) {
    LogEntry entry{clock_(), std::string(subsystem), std::string(category), level, std::string(message)};
    // A null `echo_` turns printing off; the entry is stored either way.
    if (echo_ && level >= echoFrom_) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(entry.date);
        std::tm local{};
        localtime_r(&seconds, &local);
        char time[16];
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        std::fprintf(echo_, "%s %s [%s] %s: %s\n", time, entry.subsystem.c_str(), entry.category.c_str(),
                     levelName(level), entry.message.c_str());
        std::fflush(echo_);
    }
    entries_.push_back(std::move(entry));
    // Trimming follows the append, so the newest entry pushes out the oldest, and a capacity of 0
    // keeps nothing.
    while (entries_.size() > capacity_) {
        entries_.pop_front();
    }
}

std::optional<std::vector<LogEntry>> HostLog::entries(WallTime since) const {
    std::vector<LogEntry> result;
    // Looks at every entry instead of stopping early, since a wall clock can be set back and leave
    // dates out of order. An entry dated exactly `since` is included, and no match gives an empty
    // vector, not nullopt.
    for (const LogEntry& entry : entries_) {
        if (entry.date >= since) {
            result.push_back(entry);
        }
    }
    return result;
}

} // namespace brivola
