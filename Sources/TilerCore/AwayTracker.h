#pragma once

#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace brivola {

// Remembers the windows of screens that went away, so that a screen coming back soon gets them back.
class AwayTracker {
public:
    struct Away {
        std::vector<WindowId> windows;
        MonoTime since{};
        bool operator==(const Away&) const = default;
    };

    explicit AwayTracker(Duration keepFor) : keepFor(keepFor) {}

    Duration keepFor;

    const std::map<std::string, Away>& away() const { return away_; }

    // A screen that is already away keeps its first record, so the keeping time runs from its first
    // departure.
    void screenLeft(const std::string& key, const std::vector<WindowId>& windows, MonoTime now);
    // The still-open windows of a screen back within the keeping time, in the recorded order.
    std::vector<WindowId> screenReturned(const std::string& key, MonoTime now,
                                         const std::set<WindowId>& stillOpen);
    // Drops the records older than the keeping time and answers their keys.
    std::vector<std::string> expire(MonoTime now);
    std::set<std::string> awayScreens() const;

    bool operator==(const AwayTracker&) const = default;

private:
    std::map<std::string, Away> away_;
};

} // namespace brivola
