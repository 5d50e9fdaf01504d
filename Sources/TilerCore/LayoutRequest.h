#pragma once

#include "TilerCore/LayoutStyle.h"
#include "TilerCore/MainShare.h"
#include "TilerCore/ScreenTraits.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// What the layout engine (and the fit planner) is asked to lay out on one screen.
struct LayoutRequest {
    LayoutStyle style = LayoutStyle::grid;
    // The board's capacity, so that empty tiles keep their place.
    std::int64_t count = 0;
    ScreenTraits screen;
    MainShare mainShare = MainShare::half;
    double gap = 0;
    // Hand-set relative column or row sizes (columns and rows styles).
    std::optional<std::vector<double>> weights;
    // Hand-set main tile share (grid and side styles); takes the place of mainShare.
    std::optional<double> mainSplit;

    bool operator==(const LayoutRequest&) const = default;
};

} // namespace brivola
