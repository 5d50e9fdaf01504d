#pragma once

#include "TilerCore/Modifiers.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

namespace brivola {

// A key with the modifiers held with it; the key code is the stored virtual key code.
struct KeyCombo {
    std::uint16_t keyCode = 0;
    Modifiers modifiers;

    // {"keyCode": 0...65535, "modifiers": any integer}; other members are ignored when reading.
    nlohmann::json toJson() const;
    static std::optional<KeyCombo> fromJson(const nlohmann::json& object);

    bool operator==(const KeyCombo&) const = default;
};

} // namespace brivola

template <> struct std::hash<brivola::KeyCombo> {
    std::size_t operator()(const brivola::KeyCombo& combo) const noexcept {
        return std::hash<std::int64_t>{}(combo.modifiers.rawValue) * 65537 + combo.keyCode;
    }
};

namespace brivola {

// Shortcuts someone else owns (the system's, an application's), by combination, with their names.
using ShortcutTable = std::unordered_map<KeyCombo, std::string>;

} // namespace brivola
