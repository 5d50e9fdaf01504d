/*
 * Checks how WindowFit shrinks a window to the usable area and places it there.
 */
#include "TilerUI/Look/WindowFit.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(WindowFitTest, AWindowKeepsItsSizeWhereThereIsRoomAndItsTitleBarOnTheScreen) {
    const QMargins frame{1, 20, 1, 5};
    const struct {
        const char* name;
        QRect usable;
        QSize size;
        QPoint corner;
    } cases[] = {
        {"room to spare", {0, 25, 1440, 875}, {780, 580}, {330, 173}},
        {"1280 x 720 points", {0, 0, 1280, 720}, {780, 580}, {250, 70}},
        {"960 x 540 points: shorter, its frame inside", {0, 0, 960, 540}, {780, 515}, {90, 0}},
        {"a panel at the top", {0, 32, 960, 508}, {780, 483}, {90, 32}},
        {"narrower than the window", {100, 0, 600, 540}, {598, 515}, {100, 0}},
    };
    for (const auto& c : cases) {
        // The frame counts towards the limit: a height of 540 less 20 and 5 leaves 515. The
        // position centres the size alone, (1440 - 780) / 2 = 330, and moves back where the frame
        // would stick out.
        const QSize size = WindowFit::size({780, 580}, c.usable, frame);
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(WindowFit::centred(size, c.usable, frame), c.corner) << c.name;
    }
}

} // namespace
} // namespace brivola
