#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace brivola {

// A rectangle in points, top-left origin, y growing downwards. Never rounded or clamped here: rounding
// happens only when a frame is written to a window.
struct TileRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const TileRect&) const = default;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double area() const { return width * height; }

    // Shrinks each axis by d on both sides, but never past its centre line; a negative d grows it.
    TileRect inset(double d) const;
    // More than 0.001 points shared along both axes: touching edges do not overlap.
    bool overlaps(const TileRect& other) const;
    // The other rectangle lies inside this one, with 0.001 points of slack on every side.
    bool contains(const TileRect& other) const;
    // One slice per weight, left to right; weights are normalised first.
    std::vector<TileRect> columns(const std::vector<double>& weights) const;
    // One slice per weight, top to bottom; weights are normalised first.
    std::vector<TileRect> rows(const std::vector<double>& weights) const;

    nlohmann::json toJson() const;
    // Needs all four keys as numbers.
    static std::optional<TileRect> fromJson(const nlohmann::json& value);
};

} // namespace brivola

template <> struct std::hash<brivola::TileRect> {
    std::size_t operator()(const brivola::TileRect& rect) const noexcept;
};
