/*
 * Writes a screen's traits as an object with the single key `frame` and reads them back, giving
 * nothing when that key is missing or `TileRect` rejects its value.
 */
#include "TilerCore/ScreenTraits.h"

#include "TilerCore/JsonRead.h"

#include <nlohmann/json.hpp>

namespace brivola {

nlohmann::json ScreenTraits::toJson() const {
    return {{"frame", frame.toJson()}};
}

std::optional<ScreenTraits> ScreenTraits::fromJson(const nlohmann::json& value) {
    const nlohmann::json* member = jsonread::member(value, "frame");
    if (!member) {
        return std::nullopt;
    }
    const std::optional<TileRect> frame = TileRect::fromJson(*member);
    if (!frame) {
        return std::nullopt;
    }
    return ScreenTraits{*frame};
}

} // namespace brivola
