// The tiler beside each common window manager, on the same end-to-end cases, measured on what the user
// sees: each client's rectangle grown by the frame its manager draws around it.
#include "Platform/Sim/SimSystem.h"
#include "Platform/X11/X11Desktop.h"
#include "Support/ProcessTree.h"
#include "TileFit.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "X11Harness.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace brivola {
namespace {

namespace fs = std::filesystem;

// How one manager is started on a server of the test's own, as Debian 12 packages it.
struct ManagerDescription {
    std::string name;
    std::vector<std::string> command;
    bool needsSessionBus = false; // the GNOME family and KWin want a D-Bus session of their own
    std::string packages;         // scripts/packages-managers.txt lists them
    bool setsCheckWindow = true;  // twm names itself nowhere
    // The server's second monitor is a RandR monitor without an output, which a manager that learns its
    // monitors from GDK (xfwm4) does not see: its work area ends at the first, and it pulls every window
    // placed beyond back onto it. GDK sees only the first of two real outputs (Xorg's dummy driver) too.
    bool seesMonitorsWithoutOutput = true;
};

std::ostream& operator<<(std::ostream& out, const ManagerDescription& manager) {
    return out << manager.name;
}

const std::vector<ManagerDescription>& managers() {
    static const std::vector<ManagerDescription> all = {
        {"mutter", {"mutter", "--x11", "--replace", "--sm-disable"}, true, "mutter"},
        {"muffin", {"muffin", "--replace", "--sm-disable"}, true, "muffin cinnamon-settings-daemon"},
        {"marco", {"marco", "--composite"}, true, "marco mate-settings-daemon-common"},
        {"metacity", {"metacity", "--composite"}, true, "metacity"},
        {"kwin", {"kwin_x11", "--replace"}, true, "kwin-x11 kwin-style-breeze"},
        {"xfwm4", {"xfwm4", "--compositor=off"}, true, "xfwm4", true, false},
        {"icewm", {"icewm"}, false, "icewm"},
        {"fluxbox", {"fluxbox"}, false, "fluxbox"},
        {"jwm", {"jwm"}, false, "jwm"},
        {"fvwm", {"fvwm"}, false, "fvwm"},
        {"wmaker", {"wmaker"}, false, "wmaker"},
        {"twm", {"twm"}, false, "twm", false},
    };
    return all;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((fs::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

class BesideManager : public testing::TestWithParam<ManagerDescription> {
protected:
    BesideManager() {
        static std::atomic<int> counter{0};
        folder_ = fs::temp_directory_path() /
                  ("brivola-managers-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }

    void TearDown() override {
        if (manager_ > 0) {
            stopManager();
        }
    }

    ~BesideManager() override {
        if (controller_) {
            controller_->stop();
        }
        controller_.reset();
        platform_.reset();
        system_.reset();
        x_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void SetUp() override {
        if (std::getenv("BRIVOLA_MANAGERS") == nullptr) {
            GTEST_SKIP() << "the window manager table runs with scripts/test --managers";
        }
        if (!onPath(GetParam().command.front())) {
            GTEST_SKIP() << GetParam().name << " is not installed (" << GetParam().packages << ")";
        }
    }

    // A server with the manager running and taking clients on, and the tiler on it.
    void begin(const TilerSettings& settings, bool twoMonitors = false) {
        x_ = std::make_unique<X11Harness>(XServer::Options{.twoMonitors = twoMonitors});
        system_ = std::make_unique<SimSystem>(x_->loop);
        platform_ = std::make_unique<Platform>(x_->backend->platform(*system_, *system_, *system_, *system_));
        const ManagerDescription& manager = GetParam();
        // Placed at random, twm does not wait for the user to drop each new window by hand.
        std::ofstream(folder_ / ".twmrc") << "RandomPlacement\nNoGrabServer\n";
        std::vector<std::string> command = {"env", "HOME=" + folder_.string(),
                                            "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string()};
        if (manager.needsSessionBus) {
            command.insert(command.end(), {"dbus-run-session", "--"});
        }
        command.insert(command.end(), manager.command.begin(), manager.command.end());
        manager_ = x_->server.spawn(command);
        ASSERT_TRUE(x_->server.waitUntil([&] { return managerRuns(); }, std::chrono::seconds(30)))
            << manager.name << " did not start";
        fs::create_directories(folder_ / "data");
        SettingsStore(folder_ / "data" / "settings.json").save(settings);
        controller_ =
            std::make_unique<TilerController>(*platform_, SettingsStore(folder_ / "data" / "settings.json"));
        controller_->onStateChange = [this] {
            ++passes_;
            lastPass_ = x_->loop.now();
        };
        controller_->start();
    }

    // An EWMH manager names its check window; twm only takes the root's redirection, which a client that
    // asks for it then is refused.
    bool managerRuns() {
        if (GetParam().setsCheckWindow) {
            return x_->backend->desktop().hasWindowManager();
        }
        X11Connection& c = x_->server.connection();
        const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
                                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const bool refused =
            c.check(xcb_change_window_attributes_checked(c.xcb(), c.root(), XCB_CW_EVENT_MASK, &redirect))
                .has_value();
        if (!refused) {
            const std::uint32_t plain = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c.xcb(), c.root(), XCB_CW_EVENT_MASK, &plain);
            c.sync();
        }
        return refused;
    }

    // Asked without reaping it: the server fixture ends it, by its pid, at the end.
    bool managerAlive() const { return !hasExited(manager_); }

    // Ended before its server: a manager left to lose its display crashes, and KWin then starts itself
    // again a second later on whichever server has taken the display's number by then.
    void stopManager() {
        std::vector<pid_t> processes = {manager_};
        if (GetParam().needsSessionBus) {
            processes = endUnderSessionBus(manager_);
        } else {
            ::kill(manager_, SIGTERM);
        }
        EXPECT_TRUE(x_->server.waitUntil([&] { return !managerAlive(); }, std::chrono::seconds(20)))
            << GetParam().name << " did not end on SIGTERM";
        x_->server.stop(manager_);
        manager_ = -1;
        for (pid_t pid : processes) {
            EXPECT_FALSE(isRunning(pid)) << GetParam().name << " still runs as " << pid;
        }
    }

    WindowRef startClient(const std::vector<std::string>& argv) {
        const pid_t pid = x_->start(argv, 1);
        pids_.push_back(pid);
        const auto windows = x_->windowsOf(pid);
        return windows.empty() ? WindowRef{} : windows.back();
    }

    // What the user sees of a window: the client's box grown by the frame extents its manager announces,
    // or, from a manager that announces none, the manager's frame around it.
    std::optional<PlatformRect> visibleFrame(const WindowRef& window) {
        X11Connection& c = x_->server.connection();
        const auto client = static_cast<xcb_window_t>(window.token);
        auto geometry = c.reply(xcb_get_geometry_reply, xcb_get_geometry(c.xcb(), client));
        auto place = c.reply(xcb_translate_coordinates_reply,
                             xcb_translate_coordinates(c.xcb(), client, c.root(), 0, 0));
        if (geometry == nullptr || place == nullptr) {
            return std::nullopt;
        }
        const int border = geometry->border_width;
        xcb_ewmh_get_extents_reply_t extents{};
        if (xcb_ewmh_get_frame_extents_reply(&c.ewmh(), xcb_ewmh_get_frame_extents(&c.ewmh(), client),
                                             &extents, nullptr) != 0) {
            return PlatformRect{
                static_cast<double>(place->dst_x - border - static_cast<int>(extents.left)),
                static_cast<double>(place->dst_y - border - static_cast<int>(extents.top)),
                static_cast<double>(geometry->width + 2 * border + extents.left + extents.right),
                static_cast<double>(geometry->height + 2 * border + extents.top + extents.bottom)};
        }
        const xcb_window_t top = X11Clients::topLevels(c, {client}).front();
        const X11Rect outer = x_->server.outerGeometry(top);
        return PlatformRect{static_cast<double>(outer.x), static_cast<double>(outer.y),
                            static_cast<double>(outer.width), static_cast<double>(outer.height)};
    }

    std::vector<TileRect> tiles(LayoutStyle style, std::int64_t count, double gap = 8,
                                std::size_t display = 0) {
        const std::vector<DisplayInfo> displays = Displays::all(*platform_);
        LayoutRequest request;
        request.style = style;
        request.count = count;
        request.screen = ScreenTraits{displays.at(display).usable};
        request.gap = gap;
        return LayoutEngine::tiles(request);
    }

    bool inTile(const WindowRef& window, const TileRect& tile) {
        const std::optional<PlatformRect> frame = visibleFrame(window);
        const X11Window* known = x_->backend->desktop().window(static_cast<xcb_window_t>(window.token));
        if (!frame || known == nullptr) {
            return false;
        }
        return frameFitsTile(*frame, known->client, tile);
    }

    // Each window in a tile of its own, whichever.
    bool tiled(const std::vector<WindowRef>& windows, const std::vector<TileRect>& rects) {
        std::vector<bool> taken(rects.size(), false);
        for (const WindowRef& window : windows) {
            bool placed = false;
            for (std::size_t i = 0; i < rects.size() && !placed; ++i) {
                if (!taken[i] && inTile(window, rects[i])) {
                    taken[i] = placed = true;
                }
            }
            if (!placed) {
                return false;
            }
        }
        return true;
    }

    std::string describe(const std::vector<WindowRef>& windows, const std::vector<TileRect>& rects) {
        std::string text;
        for (const WindowRef& window : windows) {
            const auto frame = visibleFrame(window);
            text += frame ? "window at " + std::to_string(int(frame->x)) + "," +
                                std::to_string(int(frame->y)) + " " + std::to_string(int(frame->width)) +
                                "x" + std::to_string(int(frame->height)) + "\n"
                          : "window gone\n";
        }
        for (const TileRect& rect : rects) {
            text += "tile " + std::to_string(int(std::round(rect.x))) + "," +
                    std::to_string(int(std::round(rect.y))) + " " +
                    std::to_string(int(std::round(rect.width))) + "x" +
                    std::to_string(int(std::round(rect.height))) + "\n";
        }
        return text;
    }

    // In their tiles once the manager has answered, and still there after two more passes of the tiler,
    // the last two seconds on or more (one of the tiler's periodic passes, which nothing else prompts),
    // each after a round trip that the manager's answers to them came before.
    void expectTiled(const std::vector<WindowRef>& windows, const std::vector<TileRect>& rects) {
        const bool settled =
            x_->server.waitUntil([&] { return tiled(windows, rects); }, std::chrono::seconds(15));
        ASSERT_TRUE(settled) << describe(windows, rects);
        const int seen = passes_;
        const MonoTime settledAt = x_->loop.now();
        ASSERT_TRUE(x_->server.waitUntil(
            [&] { return passes_ >= seen + 2 && lastPass_ >= settledAt + std::chrono::seconds(2); },
            std::chrono::seconds(15)));
        x_->server.connection().sync();
        x_->server.connection().readAvailable();
        EXPECT_TRUE(tiled(windows, rects)) << "moved after it settled\n" << describe(windows, rects);
        // One that gave up early (twm without its fonts does) would leave these cases to no manager at all.
        EXPECT_TRUE(managerAlive()) << GetParam().name << " quit";
    }

    static std::vector<std::vector<std::string>> clients(std::size_t count) {
        const std::vector<std::vector<std::string>> all = {{"xterm", "-geometry", "80x24+30+30", "-e", "cat"},
                                                           {"xlogo", "-geometry", "250x250+500+300"},
                                                           {"xclock", "-geometry", "200x200+900+500"},
                                                           {"xeyes", "-geometry", "200x200+300+600"}};
        return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)};
    }

    fs::path folder_;
    std::unique_ptr<X11Harness> x_;
    std::unique_ptr<SimSystem> system_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<TilerController> controller_;
    std::vector<pid_t> pids_;
    pid_t manager_ = -1;
    int passes_ = 0;
    MonoTime lastPass_{};
};

TEST_P(BesideManager, ThreeWindowsFillAGrid) {
    ASSERT_NO_FATAL_FAILURE(begin({}));
    std::vector<WindowRef> windows;
    for (const auto& argv : clients(3)) {
        windows.push_back(startClient(argv));
    }
    expectTiled(windows, tiles(LayoutStyle::grid, 3));
}

TEST_P(BesideManager, AClosedWindowsPlaceIsFilledAgain) {
    TilerSettings settings;
    settings.memory.defaults.count = 2;
    ASSERT_NO_FATAL_FAILURE(begin(settings));
    std::vector<WindowRef> windows;
    for (const auto& argv : clients(3)) {
        windows.push_back(startClient(argv));
    }
    // Two tiles for three windows: the third waits behind one of them until the first goes.
    x_->server.stop(pids_[0]);
    expectTiled({windows[1], windows[2]}, tiles(LayoutStyle::grid, 2));
}

TEST_P(BesideManager, FourColumnsWithAWideGap) {
    TilerSettings settings;
    settings.gap = 20;
    settings.memory.defaults.style = LayoutStyle::columns;
    settings.memory.defaults.count = 4;
    ASSERT_NO_FATAL_FAILURE(begin(settings));
    std::vector<WindowRef> windows;
    for (const auto& argv : clients(4)) {
        windows.push_back(startClient(argv));
    }
    expectTiled(windows, tiles(LayoutStyle::columns, 4, 20));
}

TEST_P(BesideManager, EachMonitorTilesItsOwnWindows) {
    if (!GetParam().seesMonitorsWithoutOutput) {
        GTEST_SKIP() << GetParam().name << " sees only the first of the server's two monitors";
    }
    TilerSettings settings;
    settings.memory.defaults.count = 1;
    ASSERT_NO_FATAL_FAILURE(begin(settings, true));
    ASSERT_EQ(Displays::all(*platform_).size(), 2u);
    // The GNOME family opens a window on the monitor of the pointer, wherever the client asks to be: the
    // pointer goes where the window is wanted.
    ASSERT_EQ(x_->server.run({"xdotool", "mousemove", "300", "300"}), 0);
    const WindowRef left = startClient({"xterm", "-geometry", "80x24+100+100", "-e", "cat"});
    ASSERT_EQ(x_->server.run({"xdotool", "mousemove", "1500", "300"}), 0);
    const WindowRef right = startClient({"xlogo", "-geometry", "250x250+1300+200"});
    expectTiled({left}, tiles(LayoutStyle::grid, 1, 8, 0));
    expectTiled({right}, tiles(LayoutStyle::grid, 1, 8, 1));
}

INSTANTIATE_TEST_SUITE_P(Managers, BesideManager, testing::ValuesIn(managers()),
                         [](const testing::TestParamInfo<ManagerDescription>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace brivola
