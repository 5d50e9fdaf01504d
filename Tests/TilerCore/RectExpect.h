/*
 * Lets tests compare TileRects with a tolerance and print them readably when they differ.
 */
#pragma once

#include "TilerCore/TileRect.h"

#include <gtest/gtest.h>
#include <ostream>

namespace brivola {

inline std::ostream& operator<<(std::ostream& out, const TileRect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// Figures quoted to two decimals need a tolerance of 0.01; exact ones 1e-9.
inline ::testing::AssertionResult rectNear(const TileRect& actual, const TileRect& expected,
                                           double tolerance = 1e-9) {
    // The limit is inclusive and applies to each of the four figures alone, so errors don't add
    // up. A NaN is near nothing, as comparisons with it are false.
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.width, expected.width) &&
        near(actual.height, expected.height)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

} // namespace brivola
