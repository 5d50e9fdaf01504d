#pragma once

#include "TilerCore/TileRect.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace brivola {

// A screen as the layout engine sees it: its usable frame (without menu bar and dock).
struct ScreenTraits {
    TileRect frame;

    bool operator==(const ScreenTraits&) const = default;

    // Strictly more than 1.1 times as high as wide.
    bool isTall() const { return frame.width * 1.1 < frame.height; }
    // At least twice as wide as high; a height of at most 1 counts as 1.
    bool isUltrawide() const { return frame.width / (frame.height <= 1 ? 1.0 : frame.height) >= 2; }

    nlohmann::json toJson() const;
    // Needs "frame" holding a full rectangle.
    static std::optional<ScreenTraits> fromJson(const nlohmann::json& value);
};

} // namespace brivola

template <> struct std::hash<brivola::ScreenTraits> {
    std::size_t operator()(const brivola::ScreenTraits& traits) const noexcept {
        return std::hash<brivola::TileRect>{}(traits.frame);
    }
};
