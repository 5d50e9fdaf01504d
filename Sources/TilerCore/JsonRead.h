#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Strict readers for decoding stored JSON: nlohmann's own conversions coerce true to 1, truncate 3.7 to 3
// and wrap -1 into unsigned types, which would let a damaged file pass as valid.
namespace brivola::jsonread {

// A JSON integer (or a real with no fraction) within [low, high]; booleans are not numbers.
inline std::optional<std::int64_t> integer(const nlohmann::json& value, std::int64_t low, std::int64_t high) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(INT64_MAX)) {
                return std::nullopt;
            }
            const auto s = static_cast<std::int64_t>(v);
            return s >= low && s <= high ? std::optional(s) : std::nullopt;
        }
        const auto v = value.get<std::int64_t>();
        return v >= low && v <= high ? std::optional(v) : std::nullopt;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double past the range; INT64_MAX as a double rounds up to it.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0) {
            return std::nullopt;
        }
        const auto v = static_cast<std::int64_t>(d);
        return v >= low && v <= high ? std::optional(v) : std::nullopt;
    }
    return std::nullopt;
}

// A finite JSON number; booleans are not numbers.
inline std::optional<double> number(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double d = value.get<double>();
    return std::isfinite(d) ? std::optional(d) : std::nullopt;
}

inline std::optional<bool> boolean(const nlohmann::json& value) {
    return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
}

inline std::optional<std::string> string(const nlohmann::json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

// The member `key` of an object, or null when the object lacks it.
inline const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace brivola::jsonread
