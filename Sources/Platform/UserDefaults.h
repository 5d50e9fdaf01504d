#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace brivola {

// Stored preferences as JSON values: the app's own domain read and written, other domains read only.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<nlohmann::json> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, nlohmann::json value) = 0;
    virtual void removeValue(std::string_view key) = 0;

    // A key of another domain; absent when the domain or the key does not exist.
    virtual std::optional<nlohmann::json> foreignValue(std::string_view domain,
                                                       std::string_view key) const = 0;
};

} // namespace brivola
