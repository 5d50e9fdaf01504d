#include "Platform/Sim/SimSystem.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Settings/SettingsView.h"
#include "TilerUI/Welcome/WelcomeController.h"
#include "TilerUI/Welcome/WelcomeView.h"
#include "X11Harness.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace brivola {
namespace {

// The windows of the program on a 1920 x 1080 screen at a high scale under openbox: at 2x the screen is
// 960 x 540 points, at 1.5x 1280 x 720.
class SmallScreen : public testing::TestWithParam<int> {
protected:
    SmallScreen() {
        ::setenv("DISPLAY", x.server.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static std::atomic<int> counter{0};
        data_ = std::filesystem::temp_directory_path() /
                ("brivola-small-screen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }
    ~SmallScreen() override {
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
    }

    bool waitWithQt(const std::function<bool()>& done) {
        return x.server.waitUntil([&] {
            QCoreApplication::processEvents();
            x.server.connection().sync();
            return done();
        });
    }

    // The window manager's frame around one of our windows (the window itself without one), in pixels.
    X11Rect outerFrame(const QWidget& widget) {
        X11Connection& c = x.server.connection();
        auto window = static_cast<xcb_window_t>(widget.winId());
        for (;;) {
            auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), window));
            if (tree == nullptr || tree->parent == c.root() || tree->parent == XCB_WINDOW_NONE) {
                break;
            }
            window = tree->parent;
        }
        return x.server.outerGeometry(window);
    }

    static bool onScreen(const X11Rect& r) {
        return r.width > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= 1920 && r.y + r.height <= 1080;
    }

    // Once openbox has framed and placed it, the whole frame lies on the screen.
    ::testing::AssertionResult framedOnScreen(const QWidget& window) {
        X11Rect frame;
        const bool inside = waitWithQt([&] {
            frame = outerFrame(window);
            return window.windowHandle() && window.windowHandle()->isExposed() && onScreen(frame);
        });
        if (inside) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "framed at " << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
    }

    X11Harness x{{.windowManager = true, .xftDpi = GetParam()}};
    SimSystem stores{x.loop};
    Platform platform = x.backend->platform(stores, stores, stores, stores);
    std::filesystem::path data_;
};

TEST_P(SmallScreen, EveryWindowFitsTheScreenAndScrollsWhatItCannotShow) {
    int argc = 1;
    char name[] = "small";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const double f = GetParam() / 96.0;
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), f);
    const int screenHeight = static_cast<int>(1080 / f);
    TilerController controller(platform, SettingsStore(data_ / "settings.json"));

    // The panel's footer stays in reach below the sections, which scroll where the card is cut short.
    MenuPanelController menu(
        controller, [] {}, [] {}, [] {}, [] {}, [] {});
    menu.show(std::nullopt);
    QWidget& panel = *menu.panel();
    EXPECT_TRUE(framedOnScreen(panel));
    EXPECT_LE(panel.height(), screenHeight - 16);
    const auto* footer = panel.findChild<QWidget*>("footer");
    ASSERT_NE(footer, nullptr);
    const QRect footerInPanel(footer->mapTo(&panel, QPoint(0, 0)), footer->size());
    EXPECT_TRUE(panel.rect().contains(footerInPanel)) << "the footer at " << footerInPanel.y();
    menu.close();

    // The settings window: its own size where there is room, else shorter, with its page scrolling.
    SettingsController settings(platform, controller, nullptr);
    settings.show();
    QWidget& window = *settings.window();
    EXPECT_TRUE(framedOnScreen(window));
    EXPECT_EQ(window.width(), 780);
    EXPECT_EQ(window.height() < 580, f >= 2);
    EXPECT_EQ(settings.view()->QWidget::height(), window.height());
    if (f >= 2) {
        EXPECT_GT(settings.view()->pageArea()->verticalScrollBar()->maximum(), 0) << "the page scrolls";
    }
    window.hide();

    // The welcome: the same for its page.
    WelcomeController welcome(
        controller, [] {}, [] {});
    welcome.show(false);
    WelcomeView& page = *welcome.window();
    EXPECT_TRUE(framedOnScreen(page));
    EXPECT_EQ(page.QWidget::height() < 540, f >= 2);
    const auto* area = page.findChild<QScrollArea*>("pageArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, f >= 2);
    // Its buttons stay in sight however far the page is scrolled.
    const auto* primary = page.findChild<QWidget*>("primary");
    ASSERT_NE(primary, nullptr);
    for (const int scrolled : {0, area->verticalScrollBar()->maximum()}) {
        area->verticalScrollBar()->setValue(scrolled);
        const QRect primaryInWindow(primary->mapTo(&page, QPoint(0, 0)), primary->size());
        EXPECT_TRUE(page.rect().contains(primaryInWindow))
            << "the primary button at " << primaryInWindow.y() << " of " << page.QWidget::height();
    }
    page.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(XftDpi, SmallScreen, testing::Values(144, 192),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

} // namespace
} // namespace brivola
