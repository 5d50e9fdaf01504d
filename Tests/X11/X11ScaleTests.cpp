/*
 * Checks how device pixels of the X server turn into points and back. The first tests feed
 * X11Scale resource text and screen rectangles directly, so they are plain arithmetic. The
 * X11Scaled tests then start a server with a given Xft.dpi and follow the same numbers through the
 * backend: screens, pointer, window frames, window list and size hints. There the expected pixels
 * are worked out in the test and compared with what the server reports, and the points with what
 * the backend answers.
 */
#include "Platform/X11/X11Scale.h"
#include "X11Harness.h"

#include <cmath>
#include <gtest/gtest.h>
#include <xcb/xtest.h>

namespace brivola {
namespace {

// A dpi below 96 is raised to a factor of 1.0, while text with no usable whole number under
// exactly that resource name gives none, so the caller can tell "no scaling" from "not set". For
// example 120 / 96 = 1.25, 72 / 96 = 0.75 becomes 1.0, and 144.5 is refused, not cut to 144.
TEST(X11Scale, TheDesktopScaleIsXftDpiOverNinetySixNeverBelowOne) {
    struct Case {
        const char* resources;
        std::optional<double> factor;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 2.0},
        {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 1.25},
        {"Xft.dpi: 144", 1.5},
        {"Xft.dpi:\t96\n", 1.0},
        {"Xft.dpi:\t72\n", 1.0},
        {"Xft.dpi:\t100\n", 100 / 96.0},
        {"", std::nullopt},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"Xft.dpi:\t144.5\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\tbig\n", std::nullopt},
        {"*dpi:\t192\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(X11Scale::factorFromResources(c.resources), c.factor);
    }
}

// With a factor of at least 1 two whole points cannot round to the same pixel, so the way back is
// unambiguous. At 1.25, point 7 is 8.75 and lands on pixel 9; 9 / 1.25 = 7.2 must still read as 7.
// Without this a window would drift a little each time its own frame is set again.
TEST(X11Scale, WholePointsLandOnWholePixelsAndReadBackUnchanged) {
    for (double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        SCOPED_TRACE(factor);
        const X11Scale scale({{X11Rect{0, 0, 1920, 1080}, factor}, {X11Rect{1920, 0, 1920, 1080}, factor}});
        // The screen's size in whole points, rounded down: 1920 / 1.75 = 1097.14 gives 1097.
        const double width = std::floor(1920 / factor);
        const double height = std::floor(1080 / factor);
        const double offsets[] = {0, 1, 7, 8, 333};
        const double lengths[] = {1, 3, 101, 217, 476};
        // The second screen begins at 1920 in points too, since its corner is not divided by the
        // factor.
        for (double screen : {0.0, 1920.0}) {
            for (double x : offsets) {
                for (double y : offsets) {
                    for (double w : lengths) {
                        for (double h : lengths) {
                            // Rectangles that run off their screen are left out. At factor 3 the
                            // height is 360 points, so y 333 goes with a height of 3 but not with
                            // 101.
                            if (x + w > width || y + h > height) {
                                continue;
                            }
                            const PlatformRect points{screen + x, y, w, h};
                            EXPECT_EQ(scale.toPoints(scale.toDevice(points)), points)
                                << points.x << "," << points.y << " " << points.width << "x" << points.height;
                        }
                    }
                }
            }
        }
    }
}

// The corner of a screen is the same number in pixels and in points; only the distance from it is
// scaled. So x 1001 on the right screen is 960 + 41 * 1.25 = 1011.25, pixel 1011.
TEST(X11Scale, EachScreenScalesFromItsOwnCornerAsQtLaysItsScreensOut) {
    const X11Scale scale({{X11Rect{0, 0, 960, 1080}, 2.0}, {X11Rect{960, 0, 960, 1080}, 1.25}});
    // The left screen ends at point 480 and the right one still begins at 960, which leaves a gap
    // in points that belongs to neither.
    EXPECT_EQ(scale.screenFrame({0, 0, 960, 1080}), (PlatformRect{0, 0, 480, 540}));
    EXPECT_EQ(scale.screenFrame({960, 0, 960, 1080}), (PlatformRect{960, 0, 768, 864}));
    // Qt's own rounding: halves up, the corner and the size each on its own.
    EXPECT_EQ(scale.toDevice({1001, 51, 301, 201}), (X11Rect{1011, 64, 376, 251}));
    EXPECT_EQ(scale.toDevice({101, 51, 301, 201}), (X11Rect{202, 102, 602, 402}));
    EXPECT_EQ(scale.toPoints(X11Rect{202, 102, 602, 402}), (PlatformRect{101, 51, 301, 201}));
    // A device pixel that no whole point lands on stays where it is, in points.
    EXPECT_EQ(scale.toPoints(X11Rect{1011, 63, 377, 251}), (PlatformRect{1001, 50, 301.6, 201}));
    // One pixel into the right screen is 1 / 1.25 = 0.8 points from its corner, hence 960.8.
    EXPECT_EQ(scale.toPoints(961, 10), (PlatformPoint{960.8, 8}));
    EXPECT_EQ(scale.toPoints(101, 10), (PlatformPoint{50.5, 5}));
    // A window parked beyond every screen goes with the screen it is parked beside.
    EXPECT_EQ(scale.toDevice({1727, 863, 400, 300}), (X11Rect{1919, 1079, 500, 375}));
    // The usable part rounds inwards, so that tiles keep clear of a panel.
    EXPECT_EQ(scale.visibleFrame({0, 25, 960, 1055}, {0, 0, 960, 1080}), (PlatformRect{0, 13, 480, 527}));
    // The far edge rounds down, 957 / 1.25 = 765.6 to 765, while in the call above the near edge
    // went up, 25 / 2 = 12.5 to 13, which leaves 540 - 13 = 527.
    EXPECT_EQ(scale.visibleFrame({960, 0, 957, 1080}, {960, 0, 960, 1080}), (PlatformRect{960, 0, 765, 864}));
}

// The backend at the desktop's scale, Xft.dpi set before it connects, on one monitor or two.
struct Scaled {
    int dpi;
    bool twoMonitors;
};

// GoogleTest finds this by argument lookup and prints a failing parameter with it instead of its
// raw bytes.
void PrintTo(const Scaled& scaled, std::ostream* out) {
    *out << "Xft.dpi " << scaled.dpi << (scaled.twoMonitors ? ", two monitors" : ", one monitor");
}

class X11Scaled : public testing::TestWithParam<Scaled> {
protected:
    // No floor at 1 is needed, as the lowest dpi in the suite below is 96.
    double factor() const { return GetParam().dpi / 96.0; }

    // In device pixels and asked of the server, so that a check does not lean on the conversion it
    // is testing.
    X11Rect deviceFrame(xcb_window_t window) { return x.server.outerGeometry(window); }

    // GoogleTest sets the parameter before it constructs the fixture, so a member initializer may
    // read it.
    X11Harness x{{.twoMonitors = GetParam().twoMonitors, .xftDpi = GetParam().dpi}};
};

TEST_P(X11Scaled, ScreensAndThePointerAreInPoints) {
    const double f = factor();
    const std::vector<ScreenRecord> screens = x.backend->screens().screens();
    const double width = GetParam().twoMonitors ? 960 : 1920;
    ASSERT_EQ(screens.size(), GetParam().twoMonitors ? 2u : 1u);
    // The dpis in the suite divide these sizes evenly, for example 1920 / 1.25 = 1536 and 1080 /
    // 1.5 = 720, so exact comparison holds.
    EXPECT_EQ(screens[0].frame, (PlatformRect{0, 0, std::floor(width / f + 0.5), 1080 / f}));
    EXPECT_EQ(screens[0].visibleFrame, screens[0].frame);
    if (GetParam().twoMonitors) {
        EXPECT_EQ(screens[1].frame, (PlatformRect{960, 0, std::floor(960 / f + 0.5), 1080 / f}));
    }

    // Bottom-left, flipped with the first screen's height in points.
    X11Connection& c = x.server.connection();
    xcb_test_fake_input(c.xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, c.root(), 1500, 300, 0);
    // The motion has to have reached the server before the backend asks for the pointer.
    c.sync();
    const PlatformPoint pointer = x.backend->input().pointerLocation();
    const double origin = GetParam().twoMonitors ? 960 : 0;
    // At 192 dpi with two monitors this is 960 + 540 / 2 = 1230, and y is 540 - 150 = 390.
    EXPECT_NEAR(pointer.x, origin + (1500 - origin) / f, 1e-9);
    EXPECT_NEAR(pointer.y, 1080 / f - 300 / f, 1e-9);
}

TEST_P(X11Scaled, AFrameSetInPointsLandsOnScaledPixelsAndReadsBackInPoints) {
    const double f = factor();
    const pid_t pid = x.start({"xlogo", "-geometry", "200x200+100+100"});
    const WindowRef window = x.windowsOf(pid).at(0);
    WindowAccess& access = x.backend->windowAccess();
    // On the right screen when there are two: it scales from that screen's corner.
    const double origin = GetParam().twoMonitors ? 960 : 0;
    // Odd numbers, so that most factors leave a fraction to round: at 1.25 the width 301 is
    // 376.25, pixel 376, and the height 203 is 253.75, pixel 254.
    const PlatformRect target{origin + 101, 57, 301, 203};
    ASSERT_TRUE(access.setSize(window, {target.width, target.height}));
    ASSERT_TRUE(access.setPosition(window, {target.x, target.y}));

    const auto id = static_cast<xcb_window_t>(window.token);
    const auto halfUp = [](double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); };
    // The screen's corner is added after rounding, unscaled.
    const X11Rect expected{static_cast<std::int32_t>(origin) + halfUp(101 * f), halfUp(57 * f),
                           halfUp(301 * f), halfUp(203 * f)};
    ASSERT_TRUE(x.waitUntil([&] { return deviceFrame(id) == expected; }))
        << deviceFrame(id).x << "," << deviceFrame(id).y << " " << deviceFrame(id).width << "x"
        << deviceFrame(id).height;
    EXPECT_EQ(x.frameOf(window), target);

    const auto list = x.backend->windowList().onScreenWindows();
    ASSERT_TRUE(list);
    // Without this flag a list that lacks the window would pass, as the loop would compare
    // nothing.
    bool listed = false;
    for (const WindowListEntry& entry : *list) {
        if (entry.ownerPid == pid) {
            listed = true;
            EXPECT_EQ(entry.bounds, target);
        }
    }
    EXPECT_TRUE(listed);
}

// The client states its hint in pixels: 240x180 at 1.25 is 192x144 points.
TEST_P(X11Scaled, AWindowsMinimumSizeIsInPoints) {
    const double f = factor();
    const pid_t pid = x.startTestClient({"--min", "240x180"});
    const std::optional<WindowFacts> facts = x.backend->windowAccess().facts(x.windowsOf(pid).at(0));
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->minimumSize, (PlatformSize{240 / f, 180 / f}));
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Scaled,
                         testing::Values(Scaled{96, false}, Scaled{120, false}, Scaled{144, false},
                                         Scaled{192, false}, Scaled{120, true}, Scaled{192, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so a case
                             // reads as Dpi120TwoMonitors.
                             return "Dpi" + std::to_string(info.param.dpi) +
                                    (info.param.twoMonitors ? "TwoMonitors" : "OneMonitor");
                         });

} // namespace
} // namespace brivola
