/*
 * Checks which screens the backend reports on a real X server: the frame of each monitor, the part
 * of it that panels leave visible, and a key that tells monitors apart. Space can be taken by a
 * dock's strut or by the work area a window manager writes on the root, and several tests set one
 * against the other to see which counts. Monitors are added, removed and resized with xrandr while
 * the backend is connected. News of a change arrives in its own time, so the tests poll with
 * waitUntil or count calls to an observer, setting the count back to zero before the step whose
 * change they wait for. Frames have their origin at the bottom left, with y measured up from the
 * lower edge of the first screen.
 */
#include "Platform/Sim/SimClock.h"
#include "Platform/Sim/SimSystem.h"
#include "X11Harness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// The root's work area for the first desktop, in bottom-left coordinates of the 1080 high screen.
std::optional<PlatformRect> rootWorkArea(XServer& server) {
    // Read over the test's own connection, so the result does not depend on what the backend has
    // picked up. Four 32-bit values are asked for, which is one desktop's x, y, width and height
    // even if the property holds more desktops.
    xcb_connection_t* c = server.connection().xcb();
    auto* reply = xcb_get_property_reply(c,
                                         xcb_get_property(c, 0, server.connection().root(),
                                                          server.connection().ewmh()._NET_WORKAREA,
                                                          XCB_ATOM_CARDINAL, 0, 4),
                                         nullptr);
    std::optional<PlatformRect> area;
    // Four values of 4 bytes. A property that is not there, or has another type, comes back with
    // no value bytes and so gives none.
    if (reply && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The property counts y from the top: {0, 0, 1920, 1040} has its lower edge 1080 - 0 -
        // 1040 = 40 above the bottom. The 1080 is fixed, so this helper only fits a root of that
        // height.
        area = PlatformRect{double(v[0]), 1080.0 - v[1] - v[3], double(v[2]), double(v[3])};
    }
    // xcb hands over replies allocated with malloc. The values point into the reply, so it is
    // freed only after they are copied; freeing null does nothing.
    std::free(reply);
    return area;
}

// Each monitor's key has to stay the same while another one goes, and has to come back when the
// same monitor is set up again, so that what is stored under it can be found.
TEST(X11Screens, TwoMonitorsWithKeysThatSurviveRemoval) {
    X11Harness x{{.windowManager = true, .twoMonitors = true}};
    Screens& screens = x.backend->screens();
    int changes = 0;
    Registration watch = screens.observeParameters([&] { ++changes; });

    auto records = screens.screens();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].frame, (PlatformRect{0, 0, 960, 1080}));
    EXPECT_EQ(records[1].frame, (PlatformRect{960, 0, 960, 1080}));
    EXPECT_EQ(records[0].visibleFrame, records[0].frame);
    ASSERT_TRUE(records[0].screenNumber && records[1].screenNumber);
    auto left = screens.displayUUID(*records[0].screenNumber);
    auto right = screens.displayUUID(*records[1].screenNumber);
    ASSERT_TRUE(left && right);
    EXPECT_NE(*left, *right);
    // A number that belongs to no screen gives none, not a made-up key.
    EXPECT_EQ(screens.displayUUID(12345678), std::nullopt);

    ASSERT_EQ(x.server.run({"xrandr", "--delmonitor", "RIGHT"}), 0);
    ASSERT_TRUE(x.waitUntil([&] { return changes > 0; }));
    records = screens.screens();
    ASSERT_EQ(records.size(), 1u);
    // The screen number is taken from the new records, since only the key is expected to last.
    EXPECT_EQ(screens.displayUUID(*records[0].screenNumber), left);

    // Set back first, or the wait below would end at once on the removal's change.
    changes = 0;
    // The same name, size and place as before; "none" ties the monitor to no output.
    ASSERT_EQ(x.server.run({"xrandr", "--setmonitor", "RIGHT", "960/254x1080/286+960+0", "none"}), 0);
    ASSERT_TRUE(x.waitUntil([&] { return changes > 0; }));
    records = screens.screens();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(screens.displayUUID(*records[1].screenNumber), right);
}

TEST(X11Screens, AMonitorBelowTheFirstFlipsBackToRootCoordinates) {
    X11Harness x{{}};
    // TOP takes over the output named "screen", so RandR stops making a monitor of its own for it
    // and just these two remain.
    ASSERT_EQ(x.server.run({"xrandr", "--setmonitor", "TOP", "1920/508x540/143+0+0", "screen"}), 0);
    ASSERT_EQ(x.server.run({"xrandr", "--setmonitor", "BOTTOM", "1920/508x540/143+0+540", "none"}), 0);
    // Read without a wait: screens() has to answer with the monitors as they stand once xrandr has
    // ended.
    auto records = x.backend->screens().screens();
    ASSERT_EQ(records.size(), 2u);
    // Flipping with the first screen's height, as the tiler does, gives the root's own y of 540.
    const double height = records[0].frame.height;
    EXPECT_EQ(records[1].frame, (PlatformRect{0, -540, 1920, 540}));
    // The second screen spans 540 to 1080 from the top, so its lower edge is at 540 - 1080 = -540.
    // Flipped back, 540 - (-540 + 540) = 540.
    EXPECT_EQ(height - (records[1].frame.y + records[1].frame.height), 540);
}

TEST(X11Screens, OnlyADockKeepsSpaceAndNoneTakesMostOfTheScreen) {
    X11Harness x{{}};
    // The simulated system serves as the backend's log here, and its entries are read back below.
    SimClock clock(WallTime{});
    SimSystem system(clock);
    // Building the platform hands the backend its log.
    [[maybe_unused]] const Platform platform = x.backend->platform(system, system, system, system);
    const PlatformRect whole{0, 0, 1920, 1080};

    // A window of an application that claims the whole height keeps nothing.
    x.startTestClient({"--geometry", "1920x40+0+1040", "--strut-bottom", "1080"});
    // No window manager runs, so there is no work area and the struts alone could shrink the
    // frame.
    EXPECT_EQ(x.backend->screens().screens().at(0).visibleFrame, whole);

    // A dock that would take most of the screen is passed over, and the log says so; a panel still counts.
    x.server.spawn(
        {BRIVOLA_TEST_CLIENT, "--type", "DOCK", "--geometry", "1920x40+0+0", "--strut-bottom", "1000"});
    // Counts over the whole log from its start, so a second line at a later point would show.
    const auto told = [&] {
        const auto entries = system.entries(WallTime{}).value_or(std::vector<LogEntry>{});
        return std::count_if(entries.begin(), entries.end(), [](const LogEntry& entry) {
            return entry.subsystem == "app.brivola.Brivola" &&
                   entry.message.find("passed over the strut of window") != std::string::npos;
        });
    };
    // The screens are read on each pass, for their effect on the log and not for the result.
    EXPECT_TRUE(x.waitUntil([&] {
        x.backend->screens().screens();
        return told() == 1;
    }));
    x.server.spawn(
        {BRIVOLA_TEST_CLIENT, "--type", "DOCK", "--geometry", "1920x40+0+1040", "--strut-bottom", "40"});
    const PlatformRect panelLeft{0, 40, 1920, 1040};
    // The large dock still runs. Had its 1000 counted, only 80 of the 1080 would be left; with the
    // panel's 40 alone it is 1040.
    EXPECT_TRUE(x.waitUntil([&] { return x.backend->screens().screens().at(0).visibleFrame == panelLeft; }));
    // The strut was looked at again with each read of the screens above, and still has a single
    // line in the log.
    EXPECT_EQ(told(), 1) << "told once";
}

// openbox counts any window's strut, but never lets the struts take more than half of the screen.
TEST(X11Screens, UnderAManagerItsWorkAreaHolds) {
    X11Harness x{{.windowManager = true}};
    // The same window that keeps nothing when no manager runs. Here the manager has taken it into
    // account, and its word is followed.
    x.startTestClient({"--geometry", "1920x40+0+1040", "--strut-bottom", "1080"});
    const auto workArea = [&] { return rootWorkArea(x.server); };
    // The manager first has to take the window on and write a new work area, until when the old
    // height of 1080 stands.
    EXPECT_TRUE(x.waitUntil([&] { return workArea() && workArea()->height < 1080; }));
    const auto area = workArea();
    ASSERT_TRUE(area);
    // Half of the screen's 1080.
    EXPECT_GE(area->height, 540);
    EXPECT_TRUE(x.waitUntil([&] { return x.backend->screens().screens().at(0).visibleFrame == *area; }));
}

} // namespace
} // namespace brivola

namespace brivola {
namespace {

// The parameter says whether openbox runs. With it a work area is published as well, without it
// the strut is the only source, and both have to lead to the same frames.
class X11VisibleFrames : public testing::TestWithParam<bool> {};

TEST_P(X11VisibleFrames, APanelsStrutLeavesTheVisibleFrameOfItsMonitorOnly) {
    X11Harness x{{.windowManager = GetParam(), .twoMonitors = true}};
    int changes = 0;
    Registration watch = x.backend->screens().observeParameters([&] { ++changes; });
    pid_t panel = x.server.spawn(
        {BRIVOLA_TEST_CLIENT, "--type", "DOCK", "--geometry", "960x40+0+1040", "--strut-bottom", "40"});
    // Bottom-left coordinates: the panel takes the lowest 40 of the left screen.
    const PlatformRect expected{0, 40, 960, 1040};
    // Kept outside the lambda so that the checks after the wait look at the very records that
    // ended it.
    std::vector<ScreenRecord> records;
    EXPECT_TRUE(x.waitUntil([&] {
        records = x.backend->screens().screens();
        return records.size() == 2 && records[0].visibleFrame == expected;
    }));
    // Stops the test before records[1] is read from a list that is too short.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].visibleFrame, records[1].frame);
    // The observer is waited for separately: polling screens() can show the new frame before the
    // change is announced.
    EXPECT_TRUE(x.waitUntil([&] { return changes > 0; }));
    // A dock is no window of an application.
    auto entries = x.backend->windowList().onScreenWindows().value();
    // Only layer 0 is ruled out, so the list may still hold the dock on another layer.
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const WindowListEntry& e) {
        return e.layer == 0.0 && e.bounds && e.bounds->height == 40;
    }));

    changes = 0;
    x.server.stop(panel);
    EXPECT_TRUE(x.waitUntil([&] { return changes > 0; }));
    // Read once, with no wait: when the observer has been called the new frame must already be
    // there to read.
    EXPECT_EQ(x.backend->screens().screens().at(0).visibleFrame, (PlatformRect{0, 0, 960, 1080}));
}

// A bottom strut is a distance from the lower edge of the root. On a root of 900 a strut of 40
// begins at 860; measured from the former 1080 it would begin at 1040, below the monitor, and cut
// nothing.
TEST(X11Screens, AStrutIsMeasuredFromTheRootAsItIsNowAfterItShrank) {
    X11Harness x{{.twoMonitors = true}};
    int changes = 0;
    Registration watch = x.backend->screens().observeParameters([&] { ++changes; });
    // The root shrinks at once; the output keeps its mode, which xrandr then reports as an error.
    x.server.run({"xrandr", "--fb", "1600x900"});
    // The old monitors were laid out for 1920x1080 and would reach past the smaller root, so both
    // are replaced: 960 + 640 = 1600 wide, 900 high.
    ASSERT_EQ(x.server.run({"xrandr", "--delmonitor", "RIGHT"}), 0);
    ASSERT_EQ(x.server.run({"xrandr", "--delmonitor", "LEFT"}), 0);
    ASSERT_EQ(x.server.run({"xrandr", "--setmonitor", "LEFT", "960/254x900/238+0+0", "none"}), 0);
    ASSERT_EQ(x.server.run({"xrandr", "--setmonitor", "RIGHT", "640/169x900/238+960+0", "none"}), 0);
    ASSERT_TRUE(x.waitUntil([&] { return changes > 0; }));
    x.server.spawn(
        {BRIVOLA_TEST_CLIENT, "--type", "DOCK", "--geometry", "960x40+0+860", "--strut-bottom", "40"});
    const PlatformRect expected{0, 40, 960, 860};
    std::vector<ScreenRecord> records;
    EXPECT_TRUE(x.waitUntil([&] {
        records = x.backend->screens().screens();
        // The frame is part of the condition, so that records from before the resize do not end
        // the wait.
        return records.size() == 2 && records[0].frame == PlatformRect{0, 0, 960, 900} &&
               records[0].visibleFrame == expected;
    }));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].visibleFrame, expected);
    EXPECT_EQ(records[1].visibleFrame, records[1].frame);
}

// icewm keeps its taskbar out of the work area only: no strut tells of it.
TEST(X11Screens, TwoMonitorsUnderIcewmLeaveItsTaskbarOutOfBoth) {
    X11Harness x{{.twoMonitors = true}};
    const pid_t icewm = x.server.spawn({"icewm"});
    std::optional<PlatformRect> area;
    // The taskbar's height depends on the theme, so it is not written down here; the work area
    // icewm publishes gives it.
    ASSERT_TRUE(x.waitUntil([&] {
        area = rootWorkArea(x.server);
        return area && area->height < 1080;
    }));
    // The expected frames below hold only if the work area spans both monitors from edge to edge.
    ASSERT_EQ(area->x, 0);
    ASSERT_EQ(area->width, 1920);
    std::vector<ScreenRecord> records;
    EXPECT_TRUE(x.waitUntil([&] {
        records = x.backend->screens().screens();
        // The cut must reach the left screen in full; as no strut accounts for it, the right one
        // loses the same height.
        return records.size() == 2 && records[0].visibleFrame.height == area->height;
    }));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].visibleFrame, (PlatformRect{0, area->y, 960, area->height}));
    EXPECT_EQ(records[1].visibleFrame, (PlatformRect{960, area->y, 960, area->height}));
    x.server.stop(icewm);
}

// The test plays the manager: it names a check window and writes the work area itself, a dock's cut a
// moment after the dock comes and its own panel's later.
TEST(X11Screens, AWorkAreaTheManagerHasNotYetCaughtUpWithKeepsItsSidesWithTheStruts) {
    X11Harness x{{.twoMonitors = true}};
    X11Connection& connection = x.server.connection();
    xcb_connection_t* c = connection.xcb();
    // EWMH has a manager show that it runs with a small window, named by a property on the root
    // and again on the window itself. Both are set below, as a reader may compare them to rule out
    // one left behind by a manager that ended.
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, 0, check, connection.root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    for (const xcb_window_t on : {connection.root(), check}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, connection.ewmh()._NET_SUPPORTING_WM_CHECK,
                            XCB_ATOM_WINDOW, 32, 1, &check);
    }
    // The work area starts at the top left, so a smaller height is a cut at the bottom:
    // publish(1040) leaves out the lowest 40.
    const auto publish = [&](std::uint32_t height) {
        const std::uint32_t area[] = {0, 0, 1920, height};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection.root(), connection.ewmh()._NET_WORKAREA,
                            XCB_ATOM_CARDINAL, 32, 4, area);
        // No reply is waited for, so the request would otherwise stay in xcb's buffer.
        xcb_flush(c);
    };
    publish(1080);
    const auto visible = [&] {
        std::vector<PlatformRect> frames;
        for (const ScreenRecord& record : x.backend->screens().screens()) {
            frames.push_back(record.visibleFrame);
        }
        return frames;
    };
    const PlatformRect left{0, 0, 960, 1080};
    const PlatformRect right{960, 0, 960, 1080};

    // An empty list is written as a property of length zero, which says that the manager has no
    // clients, and not that there is no manager.
    const auto list = [&](std::vector<xcb_window_t> clients) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection.root(), connection.ewmh()._NET_CLIENT_LIST,
                            XCB_ATOM_WINDOW, 32, static_cast<std::uint32_t>(clients.size()), clients.data());
        xcb_flush(c);
    };
    const pid_t dock = x.server.spawn({BRIVOLA_TEST_CLIENT, "--class", "TestDock", "--type", "DOCK",
                                       "--geometry", "960x40+0+1040", "--strut-bottom", "40"});
    ASSERT_TRUE(x.waitUntil([&] { return x.server.findClient("TestDock") != XCB_WINDOW_NONE; }));
    // Taken on, as a manager does it.
    const xcb_window_t taken = x.server.findClient("TestDock");
    // ICCCM's normal state, with no icon window.
    const std::uint32_t normal[] = {1, XCB_WINDOW_NONE};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, taken, connection.atoms().wmState,
                        connection.atoms().wmState, 32, 2, normal);
    list({taken});
    // The work area still says 1080, so the left screen's cut has to come from the strut alone.
    EXPECT_TRUE(x.waitUntil([&] {
        return visible() == std::vector<PlatformRect>{{0, 40, 960, 1040}, right};
    }));
    publish(1040);
    // The frames were already right before the publish, so the wait also asks for the new work
    // area; otherwise it would end at once and test nothing. The work area now loses 40 across
    // both monitors, but the dock's strut accounts for it, so the right screen stays whole.
    EXPECT_TRUE(x.waitUntil([&] {
        return rootWorkArea(x.server) == PlatformRect{0, 40, 1920, 1040} &&
               visible() == std::vector<PlatformRect>{{0, 40, 960, 1040}, right};
    }));
    // The dock is gone; the work area still has its cut.
    x.server.stop(dock);
    list({});
    // The work area is still 1040 high. Taken at its word it would cut 40 from both screens, for a
    // dock that no longer exists.
    EXPECT_TRUE(x.waitUntil([&] { return visible() == std::vector<PlatformRect>{left, right}; }));
    // A panel of the manager's own, which no strut tells of.
    publish(1054);
    // 1080 - 1054 = 26, and with no strut at the bottom to account for it the cut applies to both
    // screens.
    EXPECT_TRUE(x.waitUntil([&] {
        return visible() == std::vector<PlatformRect>{{0, 26, 960, 1054}, {960, 26, 960, 1054}};
    }));
}

// A caller that takes the first screen must still find one, so the root stands in for the missing
// monitor, with a number and a key like any other.
TEST(X11Screens, WithEveryOutputOffTheWholeRootIsOneScreenWithAKeyAndTheLogSaysSo) {
    X11Harness x{{}};
    SimClock clock(WallTime{});
    SimSystem system(clock);
    [[maybe_unused]] const Platform platform = x.backend->platform(system, system, system, system);
    Screens& screens = x.backend->screens();
    int changes = 0;
    Registration watch = screens.observeParameters([&] { ++changes; });
    const auto told = [&] {
        const auto entries = system.entries(WallTime{}).value_or(std::vector<LogEntry>{});
        return std::count_if(entries.begin(), entries.end(), [](const LogEntry& entry) {
            return entry.message.find("no RandR monitor is active") != std::string::npos;
        });
    };
    // The monitor is still on, so a line in the log at this point would be false.
    ASSERT_EQ(told(), 0);

    // xrandr reports an error as it cannot shrink the root to nothing; the output is off all the same.
    x.server.run({"xrandr", "--output", "screen", "--off"});
    ASSERT_TRUE(x.waitUntil([&] { return changes > 0; }));
    const auto records = screens.screens();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].frame, (PlatformRect{0, 0, 1920, 1080}));
    ASSERT_TRUE(records[0].screenNumber);
    const auto key = screens.displayUUID(*records[0].screenNumber);
    ASSERT_TRUE(key);
    // The screens are read anew here, so the key has to come out the same from one read to the
    // next.
    EXPECT_EQ(screens.displayUUID(*screens.screens().at(0).screenNumber), key) << "the same key each time";
    // At least two reads have met the missing monitor by now, and one line is expected for both.
    EXPECT_EQ(told(), 1) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11VisibleFrames, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
