#pragma once

#include "Platform/LogStore.h"

#include <string>
#include <string_view>
#include <utility>

namespace brivola {

// One named log of the process: every line goes to the platform's log store under a subsystem and a
// category.
class Logger {
public:
    Logger(LogStore& store, std::string subsystem, std::string category)
        : store_(&store), subsystem_(std::move(subsystem)), category_(std::move(category)) {}

    void log(LogLevel level, std::string_view message) const {
        store_->write(subsystem_, category_, level, message);
    }
    void notice(std::string_view message) const { log(LogLevel::notice, message); }
    void error(std::string_view message) const { log(LogLevel::error, message); }

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

private:
    LogStore* store_;
    std::string subsystem_;
    std::string category_;
};

} // namespace brivola
