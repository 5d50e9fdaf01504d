/*
 * Taps inside and outside the menu panel through XTest and checks which tap closes it, with and
 * without a window manager. The fixture's members start the X server, point Qt's environment at it
 * and then build the application, in that order, so that Qt and the harness share one server.
 * Waits pump Qt's events and the harness's connection together. Presses are counted twice over: by
 * an observer on the platform's input, and by an event filter that sees what Qt delivers to the
 * panel's widgets.
 */
#include "Platform/Sim/SimSystem.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "X11Harness.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xtest.h>

namespace brivola {
namespace {

// Counts the mouse presses Qt hands to the widgets of one window.
class PressCounter final : public QObject {
public:
    explicit PressCounter(QWidget& window) : window_(window) {
        // Installed on the application, the filter also sees presses delivered to the window's
        // child widgets, which a filter on the window alone would miss.
        QCoreApplication::instance()->installEventFilter(this);
    }

    // A press that a child ignores goes on to its parent and passes the filter again, so one tap
    // may add more than one. Test for more than zero.
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QWindow objects receive mouse events too, so the widget check has to come before the
        // cast.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            ++presses;
        }
        return false;
    }

private:
    QWidget& window_;
};

// The menu panel on a real X server, clicked through XTest as a quick tap on a touchpad clicks: the press
// and the release at once.
class MenuPanelClosing : public testing::TestWithParam<bool> {
protected:
    ~MenuPanelClosing() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    bool waitWithQt(const std::function<bool()>& done) {
        return x.server.waitUntil([&] {
            QCoreApplication::processEvents();
            x.server.connection().sync();
            return done();
        });
    }

    void tap(int px, int py) {
        X11Connection& c = x.server.connection();
        // Button events carry no position here and land where the pointer is, so the motion has to
        // go first.
        xcb_test_fake_input(c.xcb(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, c.root(),
                            static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), 0);
        xcb_test_fake_input(c.xcb(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(c.xcb(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        c.sync();
    }

    // Nobody holds the pointer: another client can take it (and gives it back at once).
    bool pointerIsFree() {
        X11Connection& c = x.server.connection();
        auto reply =
            c.reply(xcb_grab_pointer_reply,
                    xcb_grab_pointer(c.xcb(), 0, c.root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                     XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME));
        const bool free = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (free) {
            xcb_ungrab_pointer(c.xcb(), XCB_CURRENT_TIME);
            c.sync();
        }
        return free;
    }

    X11Harness x{{.windowManager = GetParam()}};
    SimSystem stores{x.loop};
    Platform platform = x.backend->platform(stores, stores, stores, stores);
    // A member so that its initialiser runs after the server is up and before the application
    // connects: members are initialised in the order they are declared.
    bool onDisplay =
        ::setenv("DISPLAY", x.server.display().c_str(), 1) == 0 && ::setenv("QT_QPA_PLATFORM", "xcb", 1) == 0;
    int argc = 1;
    char name[6] = "panel";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brivola-panel-closing-" + std::to_string(::getpid()));
};

TEST_P(MenuPanelClosing, AQuickClickInAnotherWindowClosesThePanelAndOneInsideDoesNot) {
    x.start({"xlogo", "-geometry", "300x300+100+100"});
    TilerController controller(platform, SettingsStore(folder / "settings.json"));
    MenuPanelController menu(
        controller, [] {}, [] {}, [] {}, [] {}, [] {});
    menu.show(std::nullopt);
    QWidget& panel = *menu.panel();
    ASSERT_TRUE(waitWithQt([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    int seen = 0;
    const Registration counting = platform.input.observePresses([&](const ButtonPress&) { ++seen; });
    PressCounter inPanel(panel);

    // Where the card is on the screen, once Qt has heard where the window manager put it.
    X11Connection& c = x.server.connection();
    QRect card;
    ASSERT_TRUE(waitWithQt([&] {
        auto where = c.reply(
            xcb_translate_coordinates_reply,
            xcb_translate_coordinates(c.xcb(), static_cast<xcb_window_t>(panel.winId()), c.root(), 0, 0));
        card = where ? QRect(where->dst_x, where->dst_y, panel.width(), panel.height()) : QRect();
        return where && panel.frameGeometry().topLeft() == card.topLeft();
    }));
    tap(card.center().x(), card.top() + 4);
    ASSERT_TRUE(waitWithQt([&] { return seen == 1 && inPanel.presses > 0; }))
        << "the press reached the card and was heard";
    EXPECT_TRUE(menu.isShowing()) << "a click on the card is the card's";

    // The other window was asked for from 100 to 400 on both axes, so this point lies inside it.
    tap(250, 250);
    EXPECT_TRUE(waitWithQt([&] { return !menu.isShowing(); })) << "a click in the other window closes it";
    // The observer hears presses on other programs' windows as well: one from the card, one from
    // here.
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(pointerIsFree()) << "the click went on to the other window";
    // Outside a running event loop processEvents leaves deferred deletes waiting, so they are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Desktop, MenuPanelClosing, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoWindowManager";
                         });

} // namespace
} // namespace brivola
