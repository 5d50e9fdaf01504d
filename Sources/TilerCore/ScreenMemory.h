#pragma once

#include "TilerCore/ScreenPrefs.h"

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// Shared default preferences and an own entry for every screen the user changed, by display key.
// An own entry, once made, stays: a screen plugged in again finds it under the same key.
struct ScreenMemory {
    // Only the settings file sets these; every change goes into `perScreen`.
    ScreenPrefs defaults;
    std::map<std::string, ScreenPrefs> perScreen;

    bool operator==(const ScreenMemory&) const = default;

    ScreenPrefs prefs(const std::string& key) const;

    // A style or count the screen already has changes nothing; another one drops the hand-set sizes.
    void setStyle(LayoutStyle style, const std::string& key);
    void setCount(std::int64_t count, const std::string& key);
    // Always writes; keeps the weights and drops the main split.
    void setMainShare(MainShare share, const std::string& key);
    // Always write, unless the value holds a number that is not finite, which is refused.
    void setWeights(std::optional<std::vector<double>> weights, const std::string& key);
    void setMainSplit(std::optional<double> split, const std::string& key);
    // Drops the hand-set sizes of the screen's own entry; a screen without one is left alone.
    void resetSizes(const std::string& key);

    nlohmann::json toJson() const;
    // Strict: one bad screen entry rejects the whole object.
    static std::optional<ScreenMemory> fromJson(const nlohmann::json& value);
};

} // namespace brivola
