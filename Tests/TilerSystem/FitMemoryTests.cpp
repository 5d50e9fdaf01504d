/*
 * Checks that the shares kept for a screen override the matching values of its layout request, and
 * that a new fit replaces the earlier one whole.
 */
#include "TilerSystem/Controller/FitMemory.h"

#include <gtest/gtest.h>
#include <vector>

namespace brivola {
namespace {

TEST(FitMemory, AScreensFittedSharesStandInForTheHandSetOnesUntilAFitWithoutThem) {
    LayoutRequest handSet;
    handSet.weights = std::vector<double>{1, 1};
    handSet.mainSplit = 0.5;

    FitMemory fits;
    EXPECT_EQ(fits.fitted("left", handSet), handSet);

    FitResult fit;
    fit.weights = std::vector<double>{2, 1};
    fits.keepFit("left", fit);
    LayoutRequest fitted = handSet;
    fitted.weights = fit.weights;
    EXPECT_EQ(fits.fitted("left", handSet), fitted);
    EXPECT_EQ(fits.fitted("right", handSet), handSet) << "each screen has its own fit";

    fit = FitResult{};
    fit.mainSplit = 0.7;
    fits.keepFit("left", fit);
    // This fit has no weights, so they return to the hand-set {1, 1} instead of staying at {2, 1}.
    fitted = handSet;
    fitted.mainSplit = 0.7;
    EXPECT_EQ(fits.fitted("left", handSet), fitted) << "the weights of the earlier fit are gone";

    fits.keepFit("left", FitResult{});
    EXPECT_EQ(fits.fitted("left", handSet), handSet);
}

} // namespace
} // namespace brivola
