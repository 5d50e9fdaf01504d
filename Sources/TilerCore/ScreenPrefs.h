#pragma once

#include "TilerCore/LayoutStyle.h"
#include "TilerCore/MainShare.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace brivola {

// One screen's layout preferences.
struct ScreenPrefs {
    LayoutStyle style = LayoutStyle::grid;
    // 1 to 5 when set by the system; a count read from the settings file stays as stored.
    std::int64_t count = 3;
    MainShare mainShare = MainShare::half;
    // Hand-set relative sizes of the columns or rows, left by dragging a divider.
    std::optional<std::vector<double>> weights;
    // Hand-set share of the main tile, left by dragging the main divider.
    std::optional<double> mainSplit;

    ScreenPrefs() = default;
    // Brings `count` into 1...5.
    ScreenPrefs(LayoutStyle style, std::int64_t count, MainShare mainShare,
                std::optional<std::vector<double>> weights = std::nullopt,
                std::optional<double> mainSplit = std::nullopt);

    bool operator==(const ScreenPrefs&) const = default;

    static std::int64_t clampedCount(std::int64_t count);

    nlohmann::json toJson() const;
    // Strict: a missing or ill-typed key, or a main share other than the three stored values, rejects it.
    static std::optional<ScreenPrefs> fromJson(const nlohmann::json& value);
};

} // namespace brivola
