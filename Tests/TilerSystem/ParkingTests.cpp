#include "TilerSystem/Controller/Parking.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

// A window the desktop kept on a screen is minimised instead of parked; its mark must say so for as long as
// it stays minimised, or a later copy would put it back without restoring it.
TEST(Parking, AWindowMinimisedAsItParkedStaysMarkedSoUntilItIsRestored) {
    const TileRect was{100, 100, 800, 600};
    const TileRect later{200, 150, 640, 480};
    Parking parking;
    parking.park(1, was);
    EXPECT_EQ(parking.mark(1), (ParkMark{{100, 100, 800, 600}, false}));
    parking.minimizedInPlace(1);
    EXPECT_EQ(parking.mark(1), (ParkMark{{100, 100, 800, 600}, true}));

    // Back on its workspace while its desktop is away: it waits there, still minimised.
    EXPECT_EQ(parking.take(1), was);
    EXPECT_TRUE(parking.release(1));
    parking.waitForReturn(1);
    EXPECT_FALSE(parking.mark(1));

    // Parked again before its desktop showed.
    parking.park(1, later);
    EXPECT_FALSE(parking.isWaiting(1));
    EXPECT_EQ(parking.mark(1), (ParkMark{{200, 150, 640, 480}, true}));
    EXPECT_EQ(parking.take(1), later);
    EXPECT_TRUE(parking.release(1));
    EXPECT_FALSE(parking.release(1));

    parking.waitForReturn(1);
    EXPECT_TRUE(parking.returned(1));
    EXPECT_FALSE(parking.returned(1));
    EXPECT_FALSE(parking.take(1));
}

} // namespace
} // namespace brivola
