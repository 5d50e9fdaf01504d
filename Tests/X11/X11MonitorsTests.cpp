/*
 * Checks how monitors get a lasting key and how much of each one is left for windows. Most tests
 * call the static functions with rectangles and struts made up on the spot, so no server is
 * needed; the last one reads real monitors from a server and removes and re-creates one with
 * xrandr. Rectangles are x, y, width and height from the top left, and struts are measured from
 * the edges of the whole root, 1920 by 1080 throughout.
 */
#include "Platform/X11/X11Monitors.h"
#include "XServer.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

// Keys have to come out the same on each call, as a caller may compare one with a key it kept
// earlier.
TEST(X11Monitors, KeysAreStableUuidsFromEdidElseName) {
    const std::vector<std::uint8_t> edid = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x10, 0xac};
    // With no EDID bytes the output's name is all that can tell two monitors apart.
    std::string byName = X11Monitors::keyFor({}, "DP-1");
    EXPECT_EQ(byName, X11Monitors::keyFor({}, "DP-1"));
    EXPECT_NE(byName, X11Monitors::keyFor({}, "DP-2"));
    // The EDID names the screen wherever it is plugged in.
    EXPECT_EQ(X11Monitors::keyFor(edid, "DP-1"), X11Monitors::keyFor(edid, "HDMI-1"));
    EXPECT_NE(X11Monitors::keyFor(edid, "DP-1"), byName);
    ASSERT_EQ(byName.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) {
        EXPECT_EQ(byName[i], '-');
    }
    // Index 14 opens the third group, where a UUID carries its version; 8 is the version left for
    // custom schemes.
    EXPECT_EQ(byName[14], '8');
    // Hex digits must be upper case. Keys are compared as strings, so a change of case would make
    // a different key.
    EXPECT_EQ(byName.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
}

// A strut cuts a monitor if its span along the edge touches that monitor. The spans include their
// last pixel: 959 is the last column of the left monitor, and 960 would already be on the right
// one.
TEST(X11Monitors, VisibleFrameLeavesOutStrutsThatTouchTheMonitor) {
    const X11Rect left{0, 0, 960, 1080};
    const X11Rect right{960, 0, 960, 1080};
    X11Strut bottomPanelOnLeft;
    bottomPanelOnLeft.bottom = 30;
    bottomPanelOnLeft.bottomStartX = 0;
    bottomPanelOnLeft.bottomEndX = 959;
    X11Strut topBarEverywhere;
    topBarEverywhere.top = 25;
    topBarEverywhere.topEndX = 1919;
    const std::vector<X11Strut> struts = {bottomPanelOnLeft, topBarEverywhere};
    // The left monitor loses both: 1080 - 25 - 30 = 1025. The right one loses the top bar alone
    // and keeps 1055.
    EXPECT_EQ(X11Monitors::visibleFrame(left, struts, 1920, 1080, std::nullopt, false),
              (X11Rect{0, 25, 960, 1025}));
    EXPECT_EQ(X11Monitors::visibleFrame(right, struts, 1920, 1080, std::nullopt, false),
              (X11Rect{960, 25, 960, 1055}));
    // A lone monitor honours the work area; several monitors are cut by it too, where no strut explains it.
    const X11Rect workArea{0, 0, 1920, 1040};
    // The last argument says whether the monitor is the only one. The work area ends at 1040, so
    // 40 rows go in either case.
    EXPECT_EQ(X11Monitors::visibleFrame({0, 0, 1920, 1080}, {}, 1920, 1080, workArea, true),
              (X11Rect{0, 0, 1920, 1040}));
    EXPECT_EQ(X11Monitors::visibleFrame(right, {}, 1920, 1080, workArea, false),
              (X11Rect{960, 0, 960, 1040}));
    // Any client may write the root's work area: one past the end of the numbers leaves the monitor whole.
    const X11Rect farOff{2147480000, 2147480000, 2147480000, 2147480000};
    EXPECT_EQ(X11Monitors::visibleFrame({0, 0, 1920, 1080}, {}, 1920, 1080, farOff, true),
              (X11Rect{0, 0, 1920, 1080}));
}

// Some managers (icewm, fluxbox, jwm) publish their own panel only in the one work area over all monitors.
TEST(X11Monitors, SeveralMonitorsAreCutByTheSidesOfTheWorkAreaThatNoStrutExplains) {
    const X11Rect left{0, 0, 960, 1080};
    const X11Rect right{960, 0, 960, 1080};
    X11Strut dockOnLeft;
    // Takes 40 rows below columns 0 to 959, which is the left monitor and no part of the right.
    dockOnLeft.bottom = 40;
    dockOnLeft.bottomEndX = 959;
    // monitors and visible run in parallel: entry i of one belongs to entry i of the other.
    struct Case {
        const char* name;
        std::vector<X11Rect> monitors;
        std::vector<X11Strut> struts;
        X11Rect workArea;
        std::vector<X11Rect> visible;
    };
    // A side of the work area that a strut accounts for is left to that strut. With the dock
    // alone, the 40 rows missing below are the dock's and the right monitor stays whole. With a
    // bar as well, the 25 rows on top have no strut and come off both: 1080 - 25 = 1055 on the
    // right, 1015 on the left. Stacked monitors lose only what overlaps them: the area ends at
    // 1050, so the lower one keeps 510 rows and the upper all 540. A height of 400 is under half
    // of 1080 and is ignored.
    const std::vector<Case> cases = {
        {"the manager's panel along the bottom",
         {left, right},
         {},
         {0, 0, 1920, 1054},
         {{0, 0, 960, 1054}, {960, 0, 960, 1054}}},
        {"a dock's strut, which touches one monitor",
         {left, right},
         {dockOnLeft},
         {0, 0, 1920, 1040},
         {{0, 0, 960, 1040}, right}},
        {"the manager's bar at the top and a dock below",
         {left, right},
         {dockOnLeft},
         {0, 25, 1920, 1015},
         {{0, 25, 960, 1015}, {960, 25, 960, 1055}}},
        {"three monitors",
         {{0, 0, 640, 1080}, {640, 0, 640, 1080}, {1280, 0, 640, 1080}},
         {},
         {0, 0, 1920, 1050},
         {{0, 0, 640, 1050}, {640, 0, 640, 1050}, {1280, 0, 640, 1050}}},
        {"one above the other",
         {{0, 0, 1920, 540}, {0, 540, 1920, 540}},
         {},
         {0, 0, 1920, 1050},
         {{0, 0, 1920, 540}, {0, 540, 1920, 510}}},
        {"less than half of a monitor left", {left, right}, {}, {0, 0, 1920, 400}, {left, right}},
        {"past the end of the numbers",
         {left, right},
         {},
         {2147480000, 2147480000, 2147480000, 2147480000},
         {left, right}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.monitors.size(); ++i) {
            EXPECT_EQ(X11Monitors::visibleFrame(c.monitors[i], c.struts, 1920, 1080, c.workArea, false),
                      c.visible[i])
                << c.name << ", monitor " << i;
        }
    }
}

// The limit is 960 of 1920 columns and 540 of 1080 rows, and exactly half is still allowed.
TEST(X11Monitors, NoStrutOrWorkAreaLeavesLessThanHalfTheMonitor) {
    const X11Rect monitor{0, 0, 1920, 1080};
    // Builds a strut along the full bottom edge. The window number has no effect on the geometry
    // wanted here; it identifies the strut in the list of ignored ones.
    const auto bottom = [](std::int32_t height, std::uint32_t window) {
        X11Strut strut;
        strut.bottom = height;
        strut.bottomEndX = 1919;
        strut.window = window;
        return strut;
    };
    const auto left = [](std::int32_t width, std::uint32_t window) {
        X11Strut strut;
        strut.left = width;
        strut.leftEndY = 1079;
        strut.window = window;
        return strut;
    };
    const auto right = [](std::int32_t width, std::uint32_t window) {
        X11Strut strut;
        strut.right = width;
        strut.rightEndY = 1079;
        strut.window = window;
        return strut;
    };
    // Struts are applied in turn, and one that would leave too little is skipped while later ones
    // still count. Take the panel case: bottom 40 leaves 1040 rows, left 1000 would leave 920
    // columns and is skipped, left 100 leaves 1820. At the limit, bottom 540 passes and 541 does
    // not. A usable work area decides for a lone monitor, even over a strut of 300, but one 10
    // rows high falls back to the struts.
    const struct {
        const char* name;
        std::vector<X11Strut> struts;
        std::optional<X11Rect> workArea;
        X11Rect visible;
        std::vector<std::uint32_t> ignored;
    } cases[] = {
        {"a whole-height strut", {bottom(1080, 1)}, std::nullopt, monitor, {1}},
        {"one past half", {bottom(541, 1)}, std::nullopt, monitor, {1}},
        {"exactly half", {bottom(540, 1)}, std::nullopt, {0, 0, 1920, 540}, {}},
        {"a panel, then one too many",
         {bottom(40, 1), left(1000, 2), left(100, 3)},
         std::nullopt,
         {100, 0, 1820, 1040},
         {2}},
        {"each fine, together too much",
         {left(500, 1), left(1000, 2)},
         std::nullopt,
         {500, 0, 1420, 1080},
         {2}},
        {"docks on both sides", {left(400, 1), right(400, 2)}, std::nullopt, {400, 0, 1120, 1080}, {}},
        {"the manager's work area holds",
         {bottom(300, 1)},
         X11Rect{0, 30, 1920, 1050},
         {0, 30, 1920, 1050},
         {}},
        {"a work area of a sliver is passed over",
         {bottom(40, 1)},
         X11Rect{0, 0, 1920, 10},
         {0, 0, 1920, 1040},
         {}},
    };
    for (const auto& c : cases) {
        std::vector<X11Strut> ignored;
        // The optional last argument collects the struts that were passed over; it starts empty
        // for each case.
        EXPECT_EQ(X11Monitors::visibleFrame(monitor, c.struts, 1920, 1080, c.workArea, true, &ignored),
                  c.visible)
            << c.name;
        std::vector<std::uint32_t> windows;
        for (const X11Strut& strut : ignored) {
            windows.push_back(strut.window);
        }
        // Compared as a list, so the skipped struts must also come in the order they were given.
        EXPECT_EQ(windows, c.ignored) << c.name;
    }
}

TEST(X11Monitors, ReadsTwoMonitorsAndKeepsAKeyAcrossRemoval) {
    XServer server({.twoMonitors = true});
    auto monitors = X11Monitors::read(server.connection());
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "LEFT");
    EXPECT_EQ(monitors[0].frame, (X11Rect{0, 0, 960, 1080}));
    EXPECT_EQ(monitors[1].name, "RIGHT");
    EXPECT_EQ(monitors[1].frame, (X11Rect{960, 0, 960, 1080}));
    EXPECT_NE(monitors[0].key, monitors[1].key);
    // A copy, because monitors is replaced by the next read.
    const std::string rightKey = monitors[1].key;

    ASSERT_EQ(server.run({"xrandr", "--delmonitor", "RIGHT"}), 0);
    // A read is a snapshot, so the change made by xrandr shows up only after reading again.
    monitors = X11Monitors::read(server.connection());
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].name, "LEFT");

    // Puts the monitor back at the same place and under the same name, with "none" for its output.
    // No output means no EDID to draw on, so the equal key below has to come from the name.
    ASSERT_EQ(server.run({"xrandr", "--setmonitor", "RIGHT", "960/254x1080/286+960+0", "none"}), 0);
    monitors = X11Monitors::read(server.connection());
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[1].key, rightKey);
}

} // namespace
} // namespace brivola
