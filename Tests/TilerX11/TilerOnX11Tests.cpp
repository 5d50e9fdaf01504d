/*
 * Runs a TilerController on a real X server with real client programs and checks where their
 * frames end up, with a window manager and without one. A test calls start(), which saves settings
 * to a file and hands the controller a store on it, then opens windows with startClient(). The
 * frames the server reports are compared with the rectangles LayoutEngine gives for the same
 * screen. Effects arrive some time after their cause, so the tests wait on conditions. Where
 * something must stay put, they let passes_, raised at each state change of the controller, go up
 * before looking again.
 */
#include "Platform/Sim/SimSystem.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Elements.h"
#include "TileFit.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "X11Harness.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <unistd.h>

namespace brivola {
namespace {

// The tiler as it runs for real: the controller on the X11 backend of a server of the test's own, tiling
// real clients. The stores are in memory; the settings file lives in a folder of the test's own.
class TilerOnX11 : public testing::TestWithParam<bool> {
protected:
    TilerOnX11() {
        // The process id keeps test programs running side by side apart, the counter keeps the
        // tests of one process apart: process 4321 uses folders ending in 4321-0, 4321-1 and so
        // on.
        static std::atomic<int> counter{0};
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("brivola-x11-tiler-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a folder left by an earlier run could still hold a
        // settings file.
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
    }

    ~TilerOnX11() override {
        // Null when a test is skipped before start(). Otherwise the controller is stopped and
        // destroyed here, while the backend still exists and before its settings folder is
        // removed.
        if (controller_) {
            controller_->stop();
        }
        controller_.reset();
        // With an error code a failed removal is dropped; the other overload would throw out of a
        // destructor and end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    void start(const TilerSettings& settings = {}) {
        // The settings reach the controller only through the file: one store writes it, a second
        // store on the same path is given to the controller.
        SettingsStore(dataDir_ / "settings.json").save(settings);
        controller_ = std::make_unique<TilerController>(platform_, SettingsStore(dataDir_ / "settings.json"));
        // Set before the controller starts, so that state changes during its start are counted
        // too.
        controller_->onStateChange = [this] { ++passes_; };
        controller_->start();
    }

    // The tiles of the only screen for the settings' style and a count.
    std::vector<TileRect> tiles(LayoutStyle style, std::int64_t count) {
        // The display is read anew on each call, so after a change of screen size the same call
        // gives the new tiles.
        const std::vector<DisplayInfo> displays = Displays::all(platform_);
        EXPECT_EQ(displays.size(), 1u);
        LayoutRequest request;
        request.style = style;
        request.count = count;
        request.screen = ScreenTraits{displays.front().usable};
        // Has to agree with the gap the controller lays out with, as its frames are measured
        // against these rectangles.
        request.gap = 8;
        return LayoutEngine::tiles(request);
    }

    bool inTile(const WindowRef& window, const TileRect& tile) {
        // The token of a window is its X window id. A window without a frame, or one the backend's
        // desktop does not know, counts as outside the tile, so a wait simply goes on until both
        // are there.
        const std::optional<PlatformRect> frame = x_.frameOf(window);
        const X11Window* known = x_.backend->desktop().window(static_cast<xcb_window_t>(window.token));
        if (!frame || known == nullptr) {
            return false;
        }
        return frameFitsTile(*frame, known->client, tile);
    }

    // Waits until every window is in its tile; tells which is not when the time is up.
    void expectTiled(const std::vector<WindowRef>& windows, const std::vector<TileRect>& rects) {
        // The two lists go in step: window i belongs in rects[i]. There may be more rectangles
        // than windows, never fewer.
        const bool done = x_.waitUntil([&] {
            for (std::size_t i = 0; i < windows.size(); ++i) {
                if (!inTile(windows[i], rects[i])) {
                    return false;
                }
            }
            return true;
        });
        if (!done) {
            // After a time-out every window is listed with its frame and tile, those in place
            // included. These failures do not end the test.
            for (std::size_t i = 0; i < windows.size(); ++i) {
                const auto frame = x_.frameOf(windows[i]);
                ADD_FAILURE() << "window " << i << " at "
                              << (frame
                                      ? std::to_string(frame->x) + "," + std::to_string(frame->y) + " " +
                                            std::to_string(frame->width) + "x" + std::to_string(frame->height)
                                      : std::string("?"))
                              << ", tile " << rects[i].x << "," << rects[i].y << " " << rects[i].width << "x"
                              << rects[i].height;
            }
        }
    }

    WindowRef startClient(const std::vector<std::string>& argv, std::size_t windows = 1) {
        const pid_t pid = x_.start(argv, windows);
        // Kept in the order of starting, so pids_[1] is the second client a test started.
        pids_.push_back(pid);
        return x_.windowsOf(pid).back();
    }

    std::vector<std::vector<std::string>> threeClients() {
        // cat waits for input and so keeps the xterm open. An xterm asks to be sized in whole
        // character cells, so its window may not fill a tile to the pixel.
        return {{"xterm", "-geometry", "80x24+30+30", "-e", "cat"},
                {"xlogo", "-geometry", "250x250+500+300"},
                {"xclock", "-geometry", "200x200+900+500"}};
    }

    // The client windows from the bottom of the stacking to its top, by the order of their frames.
    std::vector<xcb_window_t> stackingOrder(const std::vector<WindowRef>& windows) {
        X11Connection& c = x_.server.connection();
        std::vector<xcb_window_t> clients;
        for (const WindowRef& window : windows) {
            clients.push_back(static_cast<xcb_window_t>(window.token));
        }
        // A window manager puts a client inside a frame of its own, and then the root's children
        // are frames, not clients. frames[i] is the top level window that holds clients[i].
        const std::vector<xcb_window_t> frames = X11Clients::topLevels(c, clients);
        std::vector<xcb_window_t> order;
        // Walking the root's children gives the order. A client whose frame is not among them is
        // left out, so the result can be shorter than the input.
        for (const xcb_window_t top : X11Clients::rootChildren(c)) {
            for (std::size_t i = 0; i < frames.size(); ++i) {
                if (frames[i] == top) {
                    order.push_back(clients[i]);
                }
            }
        }
        return order;
    }

    // The tile a window is in, if any.
    std::optional<std::size_t> tileOf(const WindowRef& window, const std::vector<TileRect>& rects) {
        // The lowest index wins should a frame fit more than one tile.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (inTile(window, rects[i])) {
                return i;
            }
        }
        return std::nullopt;
    }

    // A pager's request to the window manager, as wmctrl sends it.
    void askWindowManager(xcb_window_t window, xcb_atom_t type, std::uint32_t value) {
        X11Connection& c = x_.server.connection();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        message.data.data32[0] = value;
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = 2;
        // The message goes to the root window with the two substructure masks, which is where a
        // window manager listens for such requests. Without a manager nobody acts on it.
        xcb_send_event(c.xcb(), 0, c.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        c.sync();
    }

    void showDesktop(std::uint32_t desktop) {
        X11Connection& c = x_.server.connection();
        askWindowManager(c.root(), c.ewmh()._NET_CURRENT_DESKTOP, desktop);
        // Waits for the backend's own view of the current desktop, since that is what the tiler
        // goes by. Desktops count from 0.
        ASSERT_TRUE(x_.waitUntil([&] { return x_.backend->desktop().currentDesktop() == desktop; }));
    }

    // Gives a window the focus the way a click would, and waits until the desktop says so.
    void focus(const WindowRef& window) {
        // A test calls this before an action such as swapRight, which works on the focused window;
        // the server's news of the focus comes later than the request.
        ASSERT_TRUE(platform_.windows.focus(window));
        ASSERT_TRUE(x_.waitUntil([&] { return WindowCatalog::focusedWindow(platform_) == window; }));
    }

    // The order of these members matters: system_ needs the loop of x_, and platform_ needs its
    // backend and system_. They are destroyed the other way round.
    X11Harness x_{{.windowManager = GetParam()}};
    SimSystem system_{x_.loop};
    Platform platform_ = x_.backend->platform(system_, system_, system_, system_);
    std::filesystem::path dataDir_;
    std::unique_ptr<TilerController> controller_;
    std::vector<pid_t> pids_;
    // Waits ask for at least two more than the count they saw: the first may end a pass already
    // under way, the second began afterwards.
    int passes_ = 0;
};

TEST_P(TilerOnX11, ClientsStartedOneAfterAnotherFillTheTilesAndClosingOneClosesTheGap) {
    start();
    // The tiles are those for three windows from the start: the first client alone takes grid[0],
    // and the other two stay empty until their clients come.
    const auto grid = tiles(LayoutStyle::grid, 3);
    std::vector<WindowRef> windows;
    for (const auto& argv : threeClients()) {
        SCOPED_TRACE(argv.front());
        windows.push_back(startClient(argv));
        expectTiled(windows, grid);
    }

    x_.server.stop(pids_[1]); // xlogo goes
    // The clock moves up from grid[2] to grid[1], and the terminal keeps grid[0].
    expectTiled({windows[0], windows[2]}, {grid[0], grid[1]});
}

TEST_P(TilerOnX11, ClientsFollowTheirScreenWhenItChangesSize) {
    // A monitor of its own name on the screen's one output, so that it keeps its key as it changes.
    const auto monitor = [&](int width) {
        // Pixels and millimetres for each side, then the position: "1920/500x1080/286+0+0" is 1920
        // x 1080 pixels on 500 x 286 mm at the origin. Only the pixel width varies.
        const std::string geometry = std::to_string(width) + "/500x1080/286+0+0";
        // The result is not looked at, because on the first call there is no such monitor to
        // delete.
        x_.server.run({"xrandr", "--delmonitor", "PANEL"}); // xrandr does not redefine a monitor in place
        ASSERT_EQ(x_.server.run({"xrandr", "--setmonitor", "PANEL", geometry, "screen"}), 0);
        ASSERT_TRUE(x_.waitUntil([&] {
            const std::vector<DisplayInfo> displays = Displays::all(platform_);
            return displays.size() == 1 && displays.front().full.width == width;
        }));
    };
    // Named before the controller starts, so that it knows the monitor by this key from its first
    // pass.
    monitor(1920);
    start();
    std::vector<WindowRef> windows;
    for (const auto& argv : threeClients()) {
        windows.push_back(startClient(argv));
    }
    expectTiled(windows, tiles(LayoutStyle::grid, 3));
    const std::string key = Displays::all(platform_).front().key;

    // A new mode, or a panel turned on its side, gives the same monitor another size.
    monitor(1200);
    ASSERT_EQ(Displays::all(platform_).front().key, key);
    expectTiled(windows, tiles(LayoutStyle::grid, 3));
}

TEST_P(TilerOnX11, ASettingsFileWithAnotherLayoutLaysTheSameClientsOutByIt) {
    TilerSettings settings;
    settings.memory.defaults.style = LayoutStyle::columns;
    // Four columns for three clients: the last column stays empty, and its rectangle is not
    // compared.
    settings.memory.defaults.count = 4;
    start(settings);
    std::vector<WindowRef> windows;
    for (const auto& argv : threeClients()) {
        windows.push_back(startClient(argv));
    }
    expectTiled(windows, tiles(LayoutStyle::columns, 4));
}

TEST_P(TilerOnX11, ATransientDialogFloatsWhereItOpened) {
    start();
    const pid_t pid = x_.startTestClient({"--transient", "--geometry", "600x400+200+200"}, 2);
    pids_.push_back(pid);
    const std::vector<WindowRef> windows = x_.windowsOf(pid);
    ASSERT_EQ(windows.size(), 2u);
    std::optional<WindowRef> main;
    std::optional<WindowRef> dialog;
    for (const WindowRef& window : windows) {
        // The condition picks which of the two variables is assigned. A window without facts goes
        // to main; if both windows landed in one variable, the other would be empty and the next
        // check would fail.
        const std::optional<WindowFacts> facts = AXWindow{window}.facts(platform_);
        (facts && facts->kind == WindowKind::dialog ? dialog : main) = window;
    }
    ASSERT_TRUE(main && dialog);
    // Read before the main window is waited for, so that a later move of the dialog would show.
    const auto opened = x_.frameOf(*dialog);
    ASSERT_TRUE(opened);
    expectTiled({*main}, {tiles(LayoutStyle::grid, 3)[0]});
    // Two more complete passes leave it alone.
    const int seen = passes_;
    ASSERT_TRUE(x_.server.waitUntil([&] { return passes_ >= seen + 2; }));
    const auto now = x_.frameOf(*dialog);
    ASSERT_TRUE(now);
    EXPECT_TRUE(near(*now, *opened, 2));
}

TEST_P(TilerOnX11, AWindowFocusedBehindOthersInItsTileComesToTheFrontAtOnce) {
    TilerSettings settings;
    settings.memory.defaults.count = 3;
    start(settings);
    const std::vector<TileRect> grid = tiles(LayoutStyle::grid, 3);
    std::vector<WindowRef> windows;
    // Five windows on three tiles, so at least one tile must hold two or more. They open at x =
    // 40, 130, 220, 310 and 400.
    for (int i = 0; i < 5; ++i) {
        windows.push_back(
            startClient({"xlogo", "-geometry", "300x300+" + std::to_string(40 + 90 * i) + "+60"}));
    }
    ASSERT_TRUE(x_.waitUntil([&] {
        return std::all_of(windows.begin(), windows.end(),
                           [&](const WindowRef& window) { return tileOf(window, grid).has_value(); });
    }));
    // Among the windows of the fullest tile, the one at the bottom of the stacking.
    std::map<std::size_t, std::vector<WindowRef>> byTile;
    for (const WindowRef& window : windows) {
        byTile[*tileOf(window, grid)].push_back(window);
    }
    const auto fullest = std::max_element(byTile.begin(), byTile.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
    });
    ASSERT_GE(fullest->second.size(), 2u);
    const std::vector<xcb_window_t> before = stackingOrder(fullest->second);
    // stackingOrder leaves out windows it cannot place; with one missing, the front of the list
    // might not be the real bottom.
    ASSERT_EQ(before.size(), fullest->second.size());
    const xcb_window_t hidden = before.front();

    // The keyboard goes to it without anyone raising it.
    X11Connection& c = x_.server.connection();
    // Sent straight to the server rather than through the platform's focus call, so the tiler has
    // to notice the change and raise the window itself.
    xcb_set_input_focus(c.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, hidden, XCB_CURRENT_TIME);
    c.sync();
    const WindowRef element = X11Elements::window(hidden);
    // It must be topmost among the windows of its tile and still in that tile: moving it to
    // another one would not count.
    const auto shownOnTop = [&] {
        const std::vector<xcb_window_t> order = stackingOrder(fullest->second);
        return !order.empty() && order.back() == hidden && inTile(element, grid[fullest->first]);
    };
    // By the pass after the focus moved (the one running then may have missed it), not some later layout;
    // the manager's restack is in once it answers.
    const int seen = passes_;
    // The wait also ends when two passes are over without success, so it is the check at the end
    // that decides. A window raised only by a later pass fails it.
    ASSERT_TRUE(x_.waitUntil([&] { return shownOnTop() || passes_ >= seen + 2; })) << "two passes";
    if (GetParam()) {
        ASSERT_TRUE(x_.server.syncWindowManager());
    }
    EXPECT_TRUE(shownOnTop());
}

TEST_P(TilerOnX11, TheWindowManagersOtherDesktopHidesWindowsThatComeBackToTheTilesTheyHad) {
    if (!GetParam()) {
        GTEST_SKIP() << "desktops are the window manager's";
    }
    TilerSettings settings;
    settings.memory.defaults.count = 3;
    start(settings);
    const std::vector<TileRect> grid = tiles(LayoutStyle::grid, 3);
    std::vector<WindowRef> windows;
    // Four windows on three tiles, so one tile is shared.
    for (int i = 0; i < 4; ++i) {
        windows.push_back(
            startClient({"xlogo", "-geometry", "300x300+" + std::to_string(40 + 90 * i) + "+60"}));
    }
    const auto allTiled = [&](const std::vector<WindowRef>& these) {
        return std::all_of(these.begin(), these.end(),
                           [&](const WindowRef& window) { return tileOf(window, grid).has_value(); });
    };
    ASSERT_TRUE(x_.waitUntil([&] { return allTiled(windows); }));
    // A swapped pair, and a window floated by hand and put somewhere of the user's choosing.
    std::optional<WindowRef> inFirst, inSecond;
    for (const WindowRef& window : windows) {
        if (tileOf(window, grid) == 0u) {
            inFirst = window;
        }
    }
    ASSERT_TRUE(inFirst);
    focus(*inFirst);
    controller_->perform(TilerAction::swapRight);
    ASSERT_TRUE(x_.waitUntil([&] {
        for (const WindowRef& window : windows) {
            // The swap is complete once another window is in tile 0 and the first one is in a tile
            // other than 0. While it is between tiles, tileOf gives nothing, value_or turns that
            // into 0, and the wait goes on.
            if (window != *inFirst && tileOf(window, grid) == 0u && tileOf(*inFirst, grid).value_or(0) != 0) {
                inSecond = window;
                return true;
            }
        }
        return false;
    }));
    focus(*inSecond);
    // Floated before it is moved, since a window still in the layout belongs in its tile and not
    // at a place of its own.
    controller_->perform(TilerAction::toggleFloat);
    ASSERT_TRUE(AXWindow{*inSecond}.setFrame(platform_, TileRect{700, 500, 320, 280}));
    std::vector<WindowRef> tiled;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(tiled),
                 [&](const WindowRef& window) { return window != *inSecond; });
    ASSERT_TRUE(x_.waitUntil([&] { return allTiled(tiled); }));
    // Two more passes let the layout come to rest after the float, so the tiles noted below are
    // the lasting ones.
    const int settled = passes_;
    ASSERT_TRUE(x_.waitUntil([&] { return passes_ >= settled + 2; }));
    std::map<std::uint64_t, std::size_t> tileBefore;
    for (const WindowRef& window : tiled) {
        tileBefore[window.token] = *tileOf(window, grid);
    }
    // The frame is read back rather than taken as the one asked for, because a window manager may
    // place it a little differently.
    const std::optional<PlatformRect> floatedAt = x_.frameOf(*inSecond);
    ASSERT_TRUE(floatedAt);

    showDesktop(1);
    // The other desktop's windows share the screen among themselves.
    const std::vector<WindowRef> there = {startClient({"xlogo", "-geometry", "200x200+100+100"}),
                                          startClient({"xlogo", "-geometry", "200x200+400+100"})};
    // Tiles 0 and 1 are given out as on an empty screen, though windows of the first desktop hold
    // them there.
    ASSERT_TRUE(x_.waitUntil([&] { return tileOf(there[0], grid) == 0u && tileOf(there[1], grid) == 1u; }));
    // Long past the grace a window missing from its listing gets.
    const int away = passes_;
    ASSERT_TRUE(x_.waitUntil([&] { return passes_ >= away + 3; })) << "three passes";

    showDesktop(0);
    EXPECT_TRUE(x_.waitUntil([&] {
        return std::all_of(tiled.begin(), tiled.end(), [&](const WindowRef& window) {
            // A window in no tile yet gives an empty optional, which equals no index, so the wait
            // continues.
            return tileOf(window, grid) == tileBefore[window.token];
        });
    }));
    // Being back once is not enough: two passes later the floated window and each tiled one are
    // checked again, in case a pass moved them after their return.
    const int back = passes_;
    ASSERT_TRUE(x_.waitUntil([&] { return passes_ >= back + 2; }));
    const std::optional<PlatformRect> floatedNow = x_.frameOf(*inSecond);
    ASSERT_TRUE(floatedNow);
    EXPECT_TRUE(near(*floatedNow, *floatedAt, 2)) << "the floated window stays where the user put it";
    for (const WindowRef& window : tiled) {
        EXPECT_EQ(tileOf(window, grid), tileBefore[window.token]);
    }
}

// The parameter says whether a window manager runs. The test about desktops skips itself for
// false.
INSTANTIATE_TEST_SUITE_P(Desktop, TilerOnX11, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
