#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace brivola {

// A width and a height in points. As a learned minimum, an axis of 0 carries no minimum.
struct TileSize {
    double width = 0;
    double height = 0;

    bool operator==(const TileSize&) const = default;

    nlohmann::json toJson() const;
    // Needs both keys as numbers.
    static std::optional<TileSize> fromJson(const nlohmann::json& value);
};

} // namespace brivola

template <> struct std::hash<brivola::TileSize> {
    std::size_t operator()(const brivola::TileSize& size) const noexcept {
        // +0.0 folds -0 into 0 so that equal sizes hash alike.
        const std::size_t h = std::hash<double>{}(size.width + 0.0);
        return h ^ (std::hash<double>{}(size.height + 0.0) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
