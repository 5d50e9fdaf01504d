/*
 * Writes a width and height pair as a JSON object and reads it back.
 */
#include "TilerCore/TileSize.h"

#include "TilerCore/JsonRead.h"

#include <nlohmann/json.hpp>

namespace brivola {

nlohmann::json TileSize::toJson() const {
    return nlohmann::json{{"width", width}, {"height", height}};
}

// All or nothing, so a caller never gets a size with one axis left at its default; negative
// numbers are accepted as they are.
std::optional<TileSize> TileSize::fromJson(const nlohmann::json& value) {
    const auto* width = jsonread::member(value, "width");
    const auto* height = jsonread::member(value, "height");
    if (width == nullptr || height == nullptr) {
        return std::nullopt;
    }
    const auto w = jsonread::number(*width);
    const auto h = jsonread::number(*height);
    if (!w || !h) {
        return std::nullopt;
    }
    return TileSize{*w, *h};
}

} // namespace brivola
