#include "Platform/InputState.h"
#include "Platform/Sim/SimSystem.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Keys.h"
#include "TilerCore/Key.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "X11Harness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace brivola {
namespace {

constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9, shiftL = 0xffe1, superL = 0xffeb;

// The tiler on a real X server, run against real clients, with or without a window manager. The stores
// (defaults, log, process facts) are in memory so that nothing of the user's own leaks in.
class X11Controller : public testing::TestWithParam<bool> {
protected:
    X11Controller() {
        folder_ =
            std::filesystem::temp_directory_path() / ("brivola-x11-controller-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        controller_ = std::make_unique<TilerController>(platform_, SettingsStore(folder_ / "settings.json"));
    }

    ~X11Controller() override {
        controller_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::vector<WindowRef> startClients(int count) {
        std::vector<WindowRef> windows;
        for (int i = 0; i < count; ++i) {
            const std::string geometry =
                "400x300+" + std::to_string(50 + 60 * i) + "+" + std::to_string(50 + 40 * i);
            windows.push_back(x.windowsOf(x.startTestClient({"--geometry", geometry})).at(0));
        }
        return windows;
    }

    // The rounded tile rectangles of the first screen for its current preferences.
    std::vector<PlatformRect> tiles() {
        const DisplayInfo display = Displays::all(platform_).at(0);
        const ScreenPrefs prefs = controller_->settings().memory.prefs(display.key);
        LayoutRequest request;
        request.style = prefs.style;
        request.screen = ScreenTraits{display.usable};
        request.count = std::min(LayoutEngine::capacity(prefs.style, request.screen), prefs.count);
        request.mainShare = prefs.mainShare;
        request.gap = controller_->settings().gap;
        std::vector<PlatformRect> rounded;
        for (const TileRect& rect : LayoutEngine::tiles(request)) {
            rounded.push_back(
                {std::round(rect.x), std::round(rect.y), std::round(rect.width), std::round(rect.height)});
        }
        return rounded;
    }

    // Every window sits in a tile of its own.
    bool tiledApart(const std::vector<WindowRef>& windows) {
        const std::vector<PlatformRect> rects = tiles();
        std::vector<bool> taken(rects.size(), false);
        for (const WindowRef& window : windows) {
            const auto frame = x.frameOf(window);
            if (!frame) {
                return false;
            }
            bool placed = false;
            for (std::size_t i = 0; i < rects.size() && !placed; ++i) {
                if (!taken[i] && near(*frame, rects[i], 2)) {
                    taken[i] = placed = true;
                }
            }
            if (!placed) {
                return false;
            }
        }
        return true;
    }

    void press(TilerAction action) {
        const auto combo = controller_->settings().shortcuts.combo(action);
        ASSERT_TRUE(combo);
        const auto keysym = X11Keys::keysymFor(combo->keyCode);
        ASSERT_TRUE(keysym);
        std::vector<std::uint32_t> held;
        const std::pair<Modifiers, std::uint32_t> keys[] = {{Modifiers::control, controlL},
                                                            {Modifiers::option, altL},
                                                            {Modifiers::shift, shiftL},
                                                            {Modifiers::command, superL}};
        for (const auto& [modifier, key] : keys) {
            if (combo->modifiers.contains(modifier)) {
                held.push_back(key);
            }
        }
        x.pressKey(*keysym, held);
    }

    // Waits until the tiler has caught up with what happened: the window manager has handled everything
    // that reached it, the backend has read every event that followed, and no pass is due. A pass writes
    // frames, whose answers may ask for another: caught up once a round trip brings nothing new.
    void settle() {
        X11Connection& backend = x.backend->desktop().connection();
        const bool managed = x.backend->desktop().hasWindowManager();
        for (int round = 0; round < 20; ++round) {
            if (managed) {
                ASSERT_TRUE(x.server.syncWindowManager()) << "the window manager answers";
            }
            backend.sync();
            bool due = true;
            x.waitUntil([&] {
                due = controller_->isPassScheduled();
                return true;
            });
            if (!due) {
                return;
            }
            ASSERT_TRUE(x.waitUntil([&] { return !controller_->isPassScheduled(); }))
                << "the pass the changes asked for";
        }
        ADD_FAILURE() << "the tiler kept finding more to do";
    }

    void expectNoWindowLost(const std::string& steps);

    // Whether the window carries the mark of a parked window, as any client reads it.
    bool carriesParkMark(const WindowRef& window) {
        X11Connection& c = x.server.connection();
        auto reply = c.reply(xcb_get_property_reply,
                             xcb_get_property(c.xcb(), 0, static_cast<xcb_window_t>(window.token),
                                              c.intern("_BRIVOLA_PARKED"), XCB_ATOM_ANY, 0, 16));
        return reply != nullptr && reply->type != XCB_ATOM_NONE;
    }

    X11Harness x{{.windowManager = GetParam()}};
    SimSystem stores_{x.loop};
    Platform platform_ = x.backend->platform(stores_, stores_, stores_, stores_);
    std::filesystem::path folder_;
    std::unique_ptr<TilerController> controller_;
};

TEST_P(X11Controller, AShortcutChangesTheLayoutOfTheScreen) {
    const auto windows = startClients(2);
    controller_->start();
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    ASSERT_EQ(controller_->settings().memory.prefs(Displays::all(platform_).at(0).key).style,
              LayoutStyle::grid);

    press(TilerAction::layoutRows);
    ASSERT_TRUE(x.waitUntil([&] {
        return controller_->settings().memory.prefs(Displays::all(platform_).at(0).key).style ==
               LayoutStyle::rows;
    }));
    EXPECT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    const auto first = x.frameOf(windows[0]);
    const auto second = x.frameOf(windows[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->width, second->width); // rows: one above the other
    EXPECT_NE(first->y, second->y);
    controller_->stop();
}

TEST_P(X11Controller, AScreenWithoutAnyMonitorIsTiled) {
    int changes = 0;
    Registration watch = platform_.screens.observeParameters([&] { ++changes; });
    // xrandr reports an error as it cannot shrink the root to nothing; the output is off all the same.
    x.server.run({"xrandr", "--output", "screen", "--off"});
    ASSERT_TRUE(x.waitUntil([&] { return changes > 0; }));
    const auto windows = startClients(2);
    controller_->start();
    EXPECT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    controller_->stop();
}

TEST_P(X11Controller, AWorkspaceSwitchHidesWindowsAndBringsThemBack) {
    const auto windows = startClients(2);
    controller_->start();
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    const auto before = x.frameOf(windows[0]);
    ASSERT_TRUE(before);

    controller_->addWorkspace("Away");
    // Openbox pulls a window moved off the screens back until a corner of it shows: no pixel may.
    const auto parked = [&] {
        return std::none_of(windows.begin(), windows.end(),
                            [&](const WindowRef& window) { return x.showsOnScreen(window); });
    };
    EXPECT_TRUE(x.waitUntil(parked));

    const auto shown = [&] {
        return tiledApart(windows) &&
               std::all_of(windows.begin(), windows.end(),
                           [&](const WindowRef& window) { return x.showsOnScreen(window); });
    };
    controller_->switchWorkspace(0);
    EXPECT_TRUE(x.waitUntil(shown));
    EXPECT_TRUE(near(*x.frameOf(windows[0]), *before, 2));

    // Stopping with another workspace shown puts its windows back on the screen.
    controller_->addWorkspace("Away again");
    ASSERT_TRUE(x.waitUntil(parked));
    EXPECT_TRUE(carriesParkMark(windows[0]));
    controller_->stop();
    EXPECT_TRUE(x.waitUntil(shown));
    EXPECT_FALSE(carriesParkMark(windows[0]) || carriesParkMark(windows[1])) << "no mark is left behind";
}

// Killed while windows are parked, a copy leaves them marked; the next copy, on a connection of its own,
// puts them back as it starts, also when the window manager restarted in between.
TEST_P(X11Controller, WindowsParkedByAKilledCopyComeBackWhenTheNextOneStarts) {
    const auto windows = startClients(2);
    controller_->start();
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    std::vector<PlatformRect> before;
    for (const WindowRef& window : windows) {
        before.push_back(x.frameOf(window).value_or(PlatformRect{}));
    }
    controller_->addWorkspace("Away");
    const auto shows = [&](bool shown) {
        return std::all_of(windows.begin(), windows.end(),
                           [&](const WindowRef& window) { return x.showsOnScreen(window) == shown; });
    };
    ASSERT_TRUE(x.waitUntil([&] { return shows(false); }));
    if (GetParam()) {
        x.server.stopWindowManager();
        x.server.startWindowManager();
    }

    // What a kill leaves: the connection ends, nothing is put back.
    x.server.clearPumps();
    controller_.reset();
    x.backend.reset();
    x.server.connection().sync();
    x.backend = X11Backend::open(x.loop, x.server.display());
    ASSERT_NE(x.backend, nullptr);
    x.server.addPump(x.backend->fd(), [this] { x.loop.runOnce(std::chrono::milliseconds(0)); });
    ASSERT_TRUE(x.waitUntil([&] { return !shows(true); })) << "still parked before the next start";

    Platform next = x.backend->platform(stores_, stores_, stores_, stores_);
    controller_ = std::make_unique<TilerController>(next, SettingsStore(folder_ / "settings.json"));
    controller_->start();
    EXPECT_TRUE(x.waitUntil([&] {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto frame = x.frameOf(windows[i]);
            if (!frame || !near(*frame, before[i], 2)) {
                return false;
            }
        }
        return shows(true);
    }));
    EXPECT_TRUE(x.backend->parkMarks().orphanedParkMarks().empty());
    controller_->stop();
}

// Another program asks the window manager to activate a window parked for the workspace that is away: the
// manager restores it from its minimising, and its workspace shows, the window in its tile.
TEST_P(X11Controller, AParkedWindowAnotherProgramActivatesShowsItsWorkspace) {
    if (!GetParam()) {
        GTEST_SKIP() << "activation requests are the window manager's";
    }
    const auto windows = startClients(2);
    controller_->start();
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    std::vector<PlatformRect> before;
    for (const WindowRef& window : windows) {
        before.push_back(x.frameOf(window).value_or(PlatformRect{}));
    }
    controller_->addWorkspace("Away");
    ASSERT_TRUE(x.waitUntil([&] {
        return std::none_of(windows.begin(), windows.end(),
                            [&](const WindowRef& window) { return x.showsOnScreen(window); });
    }));

    X11Connection& c = x.server.connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(windows[1].token);
    message.type = c.ewmh()._NET_ACTIVE_WINDOW;
    message.data.data32[0] = 2; // from a pager or taskbar
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c.xcb(), 0, c.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    c.sync();

    EXPECT_TRUE(x.waitUntil([&] {
        if (controller_->currentWorkspace() != 0) {
            return false;
        }
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto frame = x.frameOf(windows[i]);
            if (!frame || !near(*frame, before[i], 2) || !x.showsOnScreen(windows[i])) {
                return false;
            }
        }
        return true;
    })) << "workspace "
        << controller_->currentWorkspace();
    controller_->stop();
}

// Steps, blank-separated: "add" a workspace, "open" a window, "desk0"/"desk1" show a desktop of the window
// manager's, "ws N" switch to, "del N" delete a workspace. Then, back on the first desktop with the
// workspaces merged into one, every window must show again.
void X11Controller::expectNoWindowLost(const std::string& steps) {
    auto windows = startClients(2);
    controller_->start();
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
        if (step == "add") {
            controller_->addWorkspace("");
        } else if (step == "open") {
            windows.push_back(startClients(1).at(0));
        } else if (step.rfind("desk", 0) == 0) {
            ASSERT_EQ(x.server.run({"xdotool", "set_desktop", step.substr(4)}), 0);
        } else if (int index = 0; in >> index && step == "ws") {
            controller_->switchWorkspace(index);
        } else if (step == "del") {
            controller_->deleteWorkspace(index);
        }
        settle();
    }
    ASSERT_EQ(x.server.run({"xdotool", "set_desktop", "0"}), 0);
    settle();
    while (controller_->workspaceNames().size() > 1) {
        controller_->deleteWorkspace(0);
        settle();
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(x.waitUntil([&] { return x.showsOnScreen(windows[i]); }))
            << "window " << i << ", " << steps;
    }
    controller_->stop();
}

// Parked windows are minimised when the manager pulls them back; one that returns while its desktop is
// away stays minimised if asked then, and no panel would show it.
TEST_P(X11Controller, WindowsShownWhileTheirDesktopIsAwayShowWhenItReturns) {
    if (!GetParam()) {
        GTEST_SKIP() << "desktops need a window manager";
    }
    expectNoWindowLost("add desk1 ws 0 desk0");
}

TEST_P(X11Controller, AWindowOfADeletedWorkspaceParkedWhileItsDesktopWasAwayShowsAgain) {
    if (!GetParam()) {
        GTEST_SKIP() << "desktops need a window manager";
    }
    expectNoWindowLost("add open desk1 ws 0 desk0 ws 1 desk1 ws 0 del 1 desk0");
}

TEST_P(X11Controller, QuittingWhileTheParkedWindowsDesktopIsAwayLeavesThemRestored) {
    if (!GetParam()) {
        GTEST_SKIP() << "desktops need a window manager";
    }
    const auto windows = startClients(2);
    controller_->start();
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    controller_->addWorkspace("Two");
    ASSERT_EQ(x.server.run({"xdotool", "set_desktop", "1"}), 0);
    settle();
    controller_->stop();
    ASSERT_EQ(x.server.run({"xdotool", "set_desktop", "0"}), 0);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(x.waitUntil([&] { return x.showsOnScreen(windows[i]); })) << "window " << i;
    }
}

TEST_P(X11Controller, ShortcutsStockOpenboxHoldsAreNamedAndMarkedAndTheRestWork) {
    if (GetParam()) {
        GTEST_SKIP() << "the fixture's openbox has no key bindings; this test starts a stock one";
    }
    // Openbox with the configuration Debian ships, which binds keys of its own: once it answers, every
    // one of its grabs is in place.
    x.server.startWindowManager("/etc/xdg/openbox/rc.xml");
    HotKeys& keys = x.backend->hotKeys();
    const std::uint32_t prefix = modifierFlag::control | modifierFlag::option;
    ASSERT_TRUE(keys.isHeldElsewhere(123, prefix)) << "openbox took its keys";

    const auto windows = startClients(2);
    controller_->start();
    const std::set<TilerAction> held{TilerAction::swapLeft, TilerAction::swapRight, TilerAction::swapUp,
                                     TilerAction::swapDown, TilerAction::tabView};
    EXPECT_EQ(controller_->unregisteredActions(), held);
    EXPECT_EQ(controller_->hotkeyFailures(), 5);
    ASSERT_EQ(controller_->systemShortcuts().size(), 5u);
    for (const TilerAction action : held) {
        const auto combo = controller_->settings().shortcuts.combo(action);
        ASSERT_TRUE(combo);
        EXPECT_EQ(controller_->systemShortcuts().at(*combo),
                  "another program (the window manager, for example)")
            << toString(action);
    }
    EXPECT_FALSE(controller_->isHeldElsewhere(KeyCombo{Key::g, {Modifiers::control, Modifiers::option}}))
        << "the program's own shortcut is nobody else's";

    // The other 24 work.
    ASSERT_TRUE(x.waitUntil([&] { return tiledApart(windows); }));
    press(TilerAction::layoutRows);
    EXPECT_TRUE(x.waitUntil([&] {
        return controller_->settings().memory.prefs(Displays::all(platform_).at(0).key).style ==
               LayoutStyle::rows;
    }));
    controller_->stop();
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Controller, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoWindowManager";
                         });

} // namespace
} // namespace brivola
