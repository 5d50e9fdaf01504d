#include "TiledControllerTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace brivola {
namespace {

constexpr double tick = 0.12;

class ControllerHoverTest : public TiledControllerTest {
protected:
    // Two windows in a screen of three tiles, hover on with half a second's delay, the first focused.
    void SetUp() override {
        TilerSettings settings;
        settings.activateOnHover = true;
        settings.hoverDelay = 0.5;
        writeSettings(settings);
        tileWindows(2);
        first_ = frontOf(0);
        second_ = frontOf(1);
        desk().focusWindow(first_);
        advance(0.2);
    }

    // Top-left desktop coordinates; the pointer itself is given bottom-left.
    void pointAt(double x, double y) { desk().movePointer({x, 900 - y}); }
    void pointInto(const PlatformRect& rect) { pointAt(rect.x + rect.width / 2, rect.y + rect.height / 2); }

    // How many ticks pass before the window gets the focus; 0 when it does not within `limit` ticks.
    int ticksUntilFocused(SimWindowId window, int limit = 12) {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            advance(tick);
            if (desk().focusedWindow() == window) {
                return ticks;
            }
        }
        return 0;
    }

    SimWindowId first_ = 0;
    SimWindowId second_ = 0;
};

TEST_F(ControllerHoverTest, RestingOnAWindowFocusesItAfterTheDelay) {
    pointInto(frame(second_));
    // The first tick finds the window, the sixth is the first at least 0.5 s later.
    EXPECT_EQ(ticksUntilFocused(second_), 6);
    EXPECT_EQ(ControllerProbe::hover(controller()).lastFocused(), idOf(second_));
}

TEST_F(ControllerHoverTest, AHeldButtonOrAMoveStartsTheDelayAgain) {
    pointInto(frame(second_));
    advance(3 * tick);
    desk().setMouseButtons(1);
    advance(tick);
    desk().setMouseButtons(0);
    EXPECT_EQ(ticksUntilFocused(second_), 6);

    // Part way through the delay, a stop on the focused window clears it.
    pointInto(frame(first_));
    advance(3 * tick);
    pointInto(frame(second_));
    advance(tick);
    pointInto(frame(first_));
    EXPECT_EQ(ticksUntilFocused(first_), 6);
}

TEST_F(ControllerHoverTest, RestingOnOurOwnWindowOverATileFocusesNothingBeneathIt) {
    // The menu panel (our process, kept above) over the second window's tile.
    const std::int32_t own = desk().system().facts().pid;
    const PlatformRect beneath = frame(second_);
    SimWindowSpec panel;
    panel.frame = {beneath.x + 20, beneath.y + 20, 360, 400};
    panel.layer = 3.0;
    desk().openWindow(own, panel);
    advance(0.2);
    pointAt(beneath.x + 100, beneath.y + 100);
    EXPECT_EQ(ticksUntilFocused(second_), 0) << "the window under the panel was focused";

    // Beside the panel the tile is the window's again, though our own overlay covers it whole.
    SimWindowSpec border;
    border.frame = beneath;
    border.layer = 101.0; // where X11 lists the windows beyond the manager's stacking
    desk().openWindow(own, border);
    advance(0.2);
    pointAt(beneath.x + beneath.width - 10, beneath.y + beneath.height - 10);
    EXPECT_EQ(ticksUntilFocused(second_), 6);
}

TEST_F(ControllerHoverTest, NothingIsFocusedOutsideFilledTilesOrWithTilingOff) {
    const PlatformRect left = frame(first_);
    const PlatformRect emptyTile = tileFrame(2);
    struct Place {
        const char* what;
        double x;
        double y;
    };
    const Place places[] = {
        {"the gap beside the first tile", left.x + left.width + 4, left.y + 100},
        {"the menu bar", 200, 10},
        {"an empty tile", emptyTile.x + emptyTile.width / 2, emptyTile.y + emptyTile.height / 2},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        pointAt(place.x, place.y);
        EXPECT_EQ(ticksUntilFocused(second_), 0);
        EXPECT_EQ(desk().focusedWindow(), first_);
    }

    controller().setEnabled(false);
    pointInto(frame(second_));
    EXPECT_EQ(ticksUntilFocused(second_), 0);
}

// The hover timer rests while hovering is off; switched on again it must act, and on the ticks it would have
// had without the rest.
TEST_F(ControllerHoverTest, SwitchedOffAndOnAgainItActsOnTheSameTicks) {
    auto focusedAfter = [&](SimWindowId window) {
        for (int step = 0; step < 1500 && desk().focusedWindow() != window; ++step) {
            advance(0.001);
        }
        return desk().focusedWindow() == window ? std::optional<double>(elapsed()) : std::nullopt;
    };
    pointInto(frame(second_));
    const std::optional<double> first = focusedAfter(second_);
    ASSERT_TRUE(first.has_value());

    controller().update([](TilerSettings& settings) { settings.activateOnHover = false; });
    advance(0.05);
    pointInto(frame(first_));
    EXPECT_EQ(ticksUntilFocused(first_), 0);

    controller().update([](TilerSettings& settings) { settings.activateOnHover = true; });
    const std::optional<double> again = focusedAfter(first_);
    ASSERT_TRUE(again.has_value());
    const double ticks = (*again - *first) / tick;
    EXPECT_NEAR(ticks, std::round(ticks), 0.02);
}

TEST_F(ControllerHoverTest, InFocusModeTheFocusWindowIsWhatThePointerRestsOn) {
    controller().perform(TilerAction::toggleFocus);
    ASSERT_EQ(frame(first_), focusFrame());

    // The second window's tile lies under the focus window: resting there wakes nothing hidden.
    pointInto(tileFrame(1));
    EXPECT_EQ(ticksUntilFocused(second_), 0);
    EXPECT_EQ(desk().focusedWindow(), first_);

    // With the focus on a floating window, resting anywhere on the focus window gives it the focus back.
    SimWindowSpec fixed;
    fixed.frame = {20, 780, 200, 100};
    fixed.isResizable = false;
    const SimWindowId floating = desk().openWindow(pid(), fixed);
    pointAt(200, 10); // the menu bar
    desk().focusWindow(floating);
    advance(0.3);
    ASSERT_EQ(ControllerProbe::hover(controller()).lastFocused(), idOf(floating));
    pointInto(tileFrame(2)); // an empty tile: the focus window lies over it too
    EXPECT_EQ(ticksUntilFocused(first_), 6);
    EXPECT_EQ(frame(first_), focusFrame());
}

} // namespace
} // namespace brivola
