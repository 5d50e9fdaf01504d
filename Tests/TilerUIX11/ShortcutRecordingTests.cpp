#include "Platform/InputState.h"
#include "Platform/Sim/SimSystem.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Settings/SettingsView.h"
#include "X11Harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb_keysyms.h>

namespace brivola {
namespace {

constexpr std::uint32_t controlL = 0xffe3, altL = 0xffe9, leftArrow = 0xff51;

// The settings window on a real X server, with the tiler's shortcuts registered on it, another client
// holding a combination, and the keys pressed through XTest as a person would.
class ShortcutRecording : public testing::TestWithParam<bool> {
protected:
    ShortcutRecording() {
        ::setenv("DISPLAY", x.server.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        folder_ =
            std::filesystem::temp_directory_path() / ("brivola-recording-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
    }

    ~ShortcutRecording() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The fixture's connection is the other program: it holds control-alt-left, the keys of "Swap with
    // the window on the left".
    void holdControlAltLeft() {
        X11Connection& c = x.server.connection();
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c.xcb());
        XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, leftArrow));
        xcb_key_symbols_free(symbols);
        ASSERT_NE(codes, nullptr);
        ASSERT_FALSE(c.check(xcb_grab_key_checked(c.xcb(), 1, c.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                  codes.get()[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    }

    // Nobody holds the whole keyboard: another client can take it (and gives it back at once).
    bool keyboardIsFree() {
        X11Connection& c = x.server.connection();
        auto reply =
            c.reply(xcb_grab_keyboard_reply, xcb_grab_keyboard(c.xcb(), 0, c.root(), XCB_CURRENT_TIME,
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool free = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (free) {
            xcb_ungrab_keyboard(c.xcb(), XCB_CURRENT_TIME);
            c.sync();
        }
        return free;
    }

    // Runs Qt's events and the backend's until `done`.
    bool waitFor(const std::function<bool()>& done) {
        return x.waitUntil([&] {
            QApplication::processEvents();
            return done();
        });
    }

    X11Harness x{{.windowManager = GetParam()}};
    SimSystem stores{x.loop};
    Platform platform = x.backend->platform(stores, stores, stores, stores);
    std::filesystem::path folder_;
};

QStringList texts(const QWidget& root) {
    QStringList all;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        all << label->text();
    }
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (const auto* label = dynamic_cast<const LookLabel*>(widget)) {
            all << label->text();
        }
    }
    return all;
}

TEST_P(ShortcutRecording, KeysPressedWhileRecordingReachTheRecorderAndHeldOnesAreNamed) {
    holdControlAltLeft();
    int argc = 1;
    char name[] = "recording";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TilerController controller(platform, SettingsStore(folder_ / "settings.json"));
    const auto style = [&] {
        return controller.settings().memory.prefs(Displays::all(platform).at(0).key).style;
    };
    // A window to tile, so that a layout shortcut has a screen to act on.
    const auto tiled = x.windowsOf(x.startTestClient({"--geometry", "400x300+50+50"}));
    ASSERT_EQ(tiled.size(), 1u);
    controller.start();
    ASSERT_EQ(controller.unregisteredActions(), std::set<TilerAction>{TilerAction::swapLeft});

    SettingsController settings(platform, controller, nullptr);
    controller.onStateChange = [&] { settings.refresh(); };
    settings.showKeyboard();
    QWidget* window = settings.window();
    ASSERT_TRUE(waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    const auto page = [&]() -> QWidget& { return *settings.view()->pageArea()->widget(); };
    const auto pageSays = [&](const QString& text) {
        return waitFor([&] {
            settings.view()->rebuildIfNeeded();
            return texts(page()).contains(text);
        });
    };

    // The row of the held keys says so.
    EXPECT_TRUE(pageSays("Another program holds these keys"));

    // Recording "Grid layout", the keys of "Columns layout" are a clash, not a layout change.
    auto* chord = page().findChild<QAbstractButton*>("chord-layoutGrid");
    ASSERT_NE(chord, nullptr);
    chord->click();
    ASSERT_TRUE(waitFor([&] { return controller.areShortcutsSuspended(); }));
    x.pressKey('c', {controlL, altL});
    EXPECT_TRUE(pageSays("Ctrl+Alt+C already does \u201CColumns layout\u201D. Pick other keys."));
    EXPECT_EQ(style(), LayoutStyle::grid) << "the shortcut did not run";

    // Keys another program holds still reach the recorder, which names the holder.
    controller.update([](TilerSettings& s) { s.shortcuts.disable(TilerAction::swapLeft); });
    x.pressKey(leftArrow, {controlL, altL});
    EXPECT_TRUE(pageSays(
        "Ctrl+Alt+\u2190 is held by another program (the window manager, for example). Pick other keys."));
    EXPECT_EQ(settings.model().recording(), TilerAction::layoutGrid);

    // Free keys are taken, and the shortcuts are back: the columns keys change the layout again.
    x.pressKey('j', {controlL, altL});
    ASSERT_TRUE(waitFor([&] { return !settings.model().recording(); }));
    EXPECT_EQ(controller.settings().shortcuts.combo(TilerAction::layoutGrid),
              (KeyCombo{38, {Modifiers::control, Modifiers::option}}));
    EXPECT_FALSE(controller.areShortcutsSuspended());
    ASSERT_TRUE(waitFor([&] { return keyboardIsFree(); })) << "the window let go of the keyboard";
    x.pressKey('c', {controlL, altL});
    EXPECT_TRUE(waitFor([&] { return style() == LayoutStyle::columns; }));
    controller.stop();
}

INSTANTIATE_TEST_SUITE_P(Desktop, ShortcutRecording, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoWindowManager";
                         });

} // namespace
} // namespace brivola
