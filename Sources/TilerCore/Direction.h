#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace brivola {

// Up is toward smaller y: desktop coordinates grow downwards.
enum class Direction { left, right, up, down };

inline constexpr std::array<Direction, 4> allDirections{Direction::left, Direction::right, Direction::up,
                                                        Direction::down};

// The stored text, also the direction's JSON form.
inline constexpr std::string_view toString(Direction direction) {
    switch (direction) {
    case Direction::left:
        return "left";
    case Direction::right:
        return "right";
    case Direction::up:
        return "up";
    case Direction::down:
        return "down";
    }
    return "left";
}

// Only the four stored texts, exactly.
inline constexpr std::optional<Direction> directionFromString(std::string_view text) {
    for (const Direction direction : allDirections) {
        if (text == toString(direction)) {
            return direction;
        }
    }
    return std::nullopt;
}

} // namespace brivola
