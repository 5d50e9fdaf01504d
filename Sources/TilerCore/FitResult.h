#pragma once

#include "TilerCore/WindowId.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// What the fit planner found for one screen: shares to use in place of the hand-set ones, and the windows
// that still do not fit.
struct FitResult {
    // The tiles considered.
    std::int64_t count = 0;
    // Windows still bigger than their tile in the returned arrangement, in tile order.
    std::vector<WindowId> overlapping;
    // In place of the hand-set column or row shares; absent brings the hand-set ones back.
    std::optional<std::vector<double>> weights;
    // In place of the hand-set main-tile share; absent brings the hand-set one back.
    std::optional<double> mainSplit;
    // Windows whose learned minimum held a hand-set divider back.
    std::vector<WindowId> heldLineBack;

    bool operator==(const FitResult&) const = default;
};

} // namespace brivola
