/*
 * Answers preference, login, log and process calls from plain members, so a read returns what the
 * last write left there. Lookups hand out copies and give nullopt for a missing key. Log dates
 * come from the run loop's clock, and a preset description makes the login and child-process calls
 * throw.
 */
#include "Platform/Sim/SimSystem.h"

#include <stdexcept>

namespace brivola {

std::optional<nlohmann::json> SimSystem::value(std::string_view key) const {
    auto found = defaults_.find(key);
    if (found == defaults_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SimSystem::setValue(std::string_view key, nlohmann::json value) {
    defaults_.insert_or_assign(std::string(key), std::move(value));
}

void SimSystem::removeValue(std::string_view key) {
    if (auto found = defaults_.find(key); found != defaults_.end()) {
        defaults_.erase(found);
    }
}

std::optional<nlohmann::json> SimSystem::foreignValue(std::string_view domain, std::string_view key) const {
    auto inDomain = foreign_.find(domain);
    if (inDomain == foreign_.end()) {
        return std::nullopt;
    }
    auto found = inDomain->second.find(key);
    if (found == inDomain->second.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SimSystem::setForeignValue(const std::string& domain, const std::string& key, nlohmann::json value) {
    // The first key set for a domain creates that domain's map; setting the same key again
    // replaces its value.
    foreign_[domain].insert_or_assign(key, std::move(value));
}

void SimSystem::registerItem() {
    // Tested before the status changes, so a throwing call leaves status() as it was.
    if (loginFailure_) {
        throw std::runtime_error(*loginFailure_);
    }
    loginStatus_ = LoginItemStatus::enabled;
}

void SimSystem::unregisterItem() {
    if (loginFailure_) {
        throw std::runtime_error(*loginFailure_);
    }
    loginStatus_ = LoginItemStatus::notRegistered;
}

void SimSystem::write(std::string_view subsystem, std::string_view category, LogLevel level,
                      std::string_view message) {
    log_.push_back(LogEntry{clock_.wallNow(), std::string(subsystem), std::string(category), level,
                            std::string(message)});
}

std::optional<std::vector<LogEntry>> SimSystem::entries(WallTime since) const {
    // Nullopt means the log can't be read, while an empty vector means nothing is recent enough.
    // Writes are still recorded meanwhile.
    if (!logReadable_) {
        return std::nullopt;
    }
    std::vector<LogEntry> result;
    for (const LogEntry& entry : log_) {
        // The bound is inclusive: an entry dated exactly `since` is returned.
        if (entry.date >= since) {
            result.push_back(entry);
        }
    }
    return result;
}

std::optional<std::string> SimSystem::bundleInfo(std::string_view key) const {
    auto found = facts_.bundleInfo.find(key);
    if (found == facts_.bundleInfo.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SimSystem::startChild(const std::string& executable, const std::vector<std::string>& arguments) {
    // A start that throws is not recorded in `children_`.
    if (childFailure_) {
        throw std::runtime_error(*childFailure_);
    }
    children_.push_back(SimChildProcess{executable, arguments});
}

} // namespace brivola
