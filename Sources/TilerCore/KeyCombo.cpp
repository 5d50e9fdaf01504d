/*
 * Writes a key combination to JSON and reads it back, giving nothing when either member is absent
 * or not an integer in range.
 */
#include "TilerCore/KeyCombo.h"

#include "TilerCore/JsonRead.h"

#include <limits>

namespace brivola {

nlohmann::json KeyCombo::toJson() const {
    return nlohmann::json{{"keyCode", keyCode}, {"modifiers", modifiers.rawValue}};
}

std::optional<KeyCombo> KeyCombo::fromJson(const nlohmann::json& object) {
    const auto* code = jsonread::member(object, "keyCode");
    const auto* modifiers = jsonread::member(object, "modifiers");
    if (code == nullptr || modifiers == nullptr) {
        return std::nullopt;
    }
    // The bounds make the narrowing cast below lossless: 65536 is refused here, where the cast
    // alone would turn it into 0.
    const auto keyCode = jsonread::integer(*code, 0, std::numeric_limits<std::uint16_t>::max());
    const auto raw = jsonread::integer(*modifiers, std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max());
    if (!keyCode || !raw) {
        return std::nullopt;
    }
    return KeyCombo{static_cast<std::uint16_t>(*keyCode), Modifiers(*raw)};
}

} // namespace brivola
