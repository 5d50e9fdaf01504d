#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace brivola {

// Windows of one app that always float: all of them, or those whose title starts with the prefix.
struct FloatRule {
    std::string app;
    // Absent and empty both match every window of the app, yet they are different rules.
    std::optional<std::string> titlePrefix;

    bool operator==(const FloatRule&) const = default;
};

} // namespace brivola

template <> struct std::hash<brivola::FloatRule> {
    std::size_t operator()(const brivola::FloatRule& rule) const noexcept {
        std::size_t h = std::hash<std::string>{}(rule.app);
        const std::size_t p = rule.titlePrefix ? std::hash<std::string>{}(*rule.titlePrefix) + 1 : 0;
        return h ^ (p + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
