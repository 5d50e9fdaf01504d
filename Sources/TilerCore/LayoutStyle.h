#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace brivola {

enum class LayoutStyle { grid, columns, rows, side };

// The order in which menus and settings list the styles.
inline constexpr std::array<LayoutStyle, 4> allLayoutStyles{LayoutStyle::grid, LayoutStyle::columns,
                                                            LayoutStyle::rows, LayoutStyle::side};

// The stored text, also the style's JSON form.
inline constexpr std::string_view toString(LayoutStyle style) {
    switch (style) {
    case LayoutStyle::grid:
        return "grid";
    case LayoutStyle::columns:
        return "columns";
    case LayoutStyle::rows:
        return "rows";
    case LayoutStyle::side:
        return "side";
    }
    return "grid";
}

// Only the four stored texts, exactly.
inline constexpr std::optional<LayoutStyle> layoutStyleFromString(std::string_view text) {
    for (const LayoutStyle style : allLayoutStyles) {
        if (text == toString(style)) {
            return style;
        }
    }
    return std::nullopt;
}

} // namespace brivola
