#pragma once

#include <array>
#include <optional>

namespace brivola {

// The share of the main tile.
enum class MainShare { half, sixty, twoThirds };

// Grow-main and shrink-main step one place along this order.
inline constexpr std::array<MainShare, 3> allMainShares{MainShare::half, MainShare::sixty,
                                                        MainShare::twoThirds};

// The stored value, also the share's JSON form (a number).
inline constexpr double mainShareValue(MainShare share) {
    switch (share) {
    case MainShare::half:
        return 0.5;
    case MainShare::sixty:
        return 0.6;
    case MainShare::twoThirds:
        return 0.6667;
    }
    return 0.5;
}

// Only the three stored values, exactly (0.6667, not two thirds).
inline constexpr std::optional<MainShare> mainShareFromValue(double value) {
    for (const MainShare share : allMainShares) {
        if (value == mainShareValue(share)) {
            return share;
        }
    }
    return std::nullopt;
}

} // namespace brivola
