#pragma once

#include "TilerCore/FloatRule.h"
#include "TilerCore/TilingDecision.h"
#include "TilerCore/WindowTraits.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brivola {

// The user's say over which windows tile: apps left alone and float rules. Saved in the settings.
struct TilingPolicy {
    // App identities whose windows always float.
    std::set<std::string> excludedApps;
    // In the order they were added.
    std::vector<FloatRule> rules;

    bool operator==(const TilingPolicy&) const = default;

    // Minimised and full-screen windows are passed over first, then the user's exclusions and rules win
    // over the window's own kind.
    TilingDecision decide(const WindowTraits& window) const;

    // A rule for the window's app, narrowed to its whole current title when asked; false when an equal
    // rule is already there.
    bool addRule(const WindowTraits& window, bool narrowedToTitle);
    // Removes every rule equal to this one; the others keep their order.
    void removeRule(const FloatRule& rule);

    // The desktop's own small tools, left alone from the start; the settings reader merges them in once.
    static const std::set<std::string>& startingLeftAlone();

    nlohmann::json toJson() const;
    // Strict: a missing key, a wrong type or a rule without a text "app" rejects the whole object.
    static std::optional<TilingPolicy> fromJson(const nlohmann::json& value);
};

} // namespace brivola
