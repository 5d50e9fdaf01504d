/*
 * Drives a real WelcomeController and its window on the harness's desktop. The tests change the
 * desktop or the settings, move the harness's clock with advance(), let Qt deliver pending events
 * with settle(), and then read the page's named widgets or the flow behind them. Much rests on the
 * argument of show(): false brings back the welcome that is there, true starts a new one on the
 * access page. A show has to come first, because there is no window before it.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/TileMap.h"
#include "TilerUI/Welcome/WelcomeController.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace brivola {
namespace {

struct WelcomeControllerTest : testing::Test, ControllerHarness {
    WelcomeControllerTest() { addScreen(); }

    // Finds a widget by its object name in the current window, and returns null when the page has
    // none. It needs an earlier show(), as window() is null until then. Pages are rebuilt, so look
    // a part up again after a change rather than keep the pointer.
    template <typename Widget = QWidget> Widget* part(const char* name) {
        return welcome.window()->findChild<Widget*>(name);
    }

    // Runs the pending Qt events, so that page changes that wait for the event loop are done
    // before widgets are read.
    void settle() { QApplication::processEvents(); }

    // Both counters stand before welcome, whose callbacks write to them, so they are initialised
    // before it and outlive it.
    int finished = 0;
    int terminations = 0;
    WelcomeController welcome{controller(), [this] { ++finished; }, [this] { ++terminations; }};
};

TEST_F(WelcomeControllerTest, ALaterShowBringsTheSameWelcomeBackWhereItWas) {
    EXPECT_EQ(welcome.window(), nullptr);
    welcome.show(false);
    WelcomeView* first = welcome.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Welcome to Brivola");
    EXPECT_EQ(first->size(), QSize(640, 540));
    const Qt::WindowFlags flags = first->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowCloseButtonHint) &&
                !flags.testFlag(Qt::WindowMinimizeButtonHint))
        << "titled and closable, nothing more";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->flow().step(), WelcomeFlow::Step::intro);
    EXPECT_TRUE(first->flow().opening());
    EXPECT_EQ(first->pos(), QPoint(400, 193)) << "centred on the usable area";

    first->flow().endOpening();
    first->flow().pressPrimary(); // the windows can be moved already: straight to the layout page
    first->flow().setCount(5);
    first->close();
    welcome.show(false);
    EXPECT_EQ(welcome.window(), first);
    EXPECT_EQ(first->flow().step(), WelcomeFlow::Step::layout);
    EXPECT_EQ(first->flow().count(), 5);

    // The argument true gives a new flow that opens on the access page even though access is
    // granted, so the flow is fetched again instead of reached through the earlier pointer.
    welcome.show(true);
    WelcomeFlow& fresh = welcome.window()->flow();
    EXPECT_EQ(fresh.step(), WelcomeFlow::Step::access);
    EXPECT_FALSE(fresh.opening());
    EXPECT_EQ(fresh.count(), 3) << "the old choices are gone";
    welcome.show(false);
    EXPECT_EQ(welcome.window()->flow().step(), WelcomeFlow::Step::access) << "reused, not restarted";
}

TEST_F(WelcomeControllerTest, TheOpenWindowFollowsTheDesktopsLookAndMotion) {
    controller().update([](TilerSettings& s) { s.appearance = AppearanceChoice::system; });
    desk().setAppearance({.dark = true});
    welcome.show(false);
    WelcomeView* window = welcome.window();
    ASSERT_TRUE(window->flow().opening());
    EXPECT_EQ(look(window), LookPalette::dark());

    desk().setAppearance({.dark = false, .reduceMotion = true});
    advance(0.01);
    EXPECT_EQ(look(window), LookPalette::light());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white)) << "the window's background";
    EXPECT_TRUE(window->flow().reduceMotion());
    EXPECT_FALSE(window->flow().opening()) << "the opening ends when motion is no longer wanted";
}

TEST_F(WelcomeControllerTest, AShowAgainReadsTheSwitchesThePersonLeftAlone) {
    addScreen({1440, 0, 1440, 900});
    welcome.show(false);
    WelcomeFlow& flow = welcome.window()->flow();
    flow.endOpening();
    flow.pressPrimary();
    settle();
    const auto sameSwitch = [this] { return part("sameEverywhere")->findChild<LookToggle*>(); };
    ASSERT_FALSE(sameSwitch()->isChecked());
    welcome.window()->close();

    // Changed in the settings window while the welcome was hidden.
    controller().update([](TilerSettings& settings) { settings.sameOnEveryScreen = true; });
    desk().system().setLoginStatus(LoginItemStatus::enabled);
    welcome.show(false);
    settle();
    EXPECT_TRUE(sameSwitch()->isChecked());

    // This click turns the switch from on to off. From then on it holds a choice of its own, which
    // the next show must not replace with the stored setting, unlike the first reopening, where
    // the untouched switch took the new value.
    sameSwitch()->click();
    welcome.window()->close();
    welcome.show(false);
    settle();
    EXPECT_FALSE(sameSwitch()->isChecked()) << "the person's own choice stays";

    flow.pressPrimary();
    settle();
    EXPECT_TRUE(part("login")->findChild<LookToggle*>()->isChecked());
    welcome.window()->close();
    // The login switch was not touched, so it follows the system's status both ways: enabled
    // showed it on, and notRegistered shows it off at the next show.
    desk().system().setLoginStatus(LoginItemStatus::notRegistered);
    welcome.show(false);
    settle();
    EXPECT_FALSE(part("login")->findChild<LookToggle*>()->isChecked());
}

TEST_F(WelcomeControllerTest, TheBundleFilterStopsTheSelfAskForWindowsBuiltUnderIt) {
    setEnvironment("BRIVOLA_ONLY_BUNDLE", "");
    desk().setTrusted(false);
    welcome.show(true);
    EXPECT_FALSE(welcome.window()->flow().asksForPermission());
    EXPECT_EQ(desk().trustPromptCount(), 0);
    // The filter is read when a welcome is built. Erasing it changes nothing for show(false),
    // which reuses the old flow; show(true) builds another, which reads the environment again and
    // asks, taking the prompt count from 0 to 1.
    desk().system().facts().environment.erase("BRIVOLA_ONLY_BUNDLE");
    welcome.show(false);
    EXPECT_FALSE(welcome.window()->flow().asksForPermission()) << "kept from when it was built";
    welcome.show(true);
    EXPECT_TRUE(welcome.window()->flow().asksForPermission());
    EXPECT_EQ(desk().trustPromptCount(), 1);
}

TEST_F(WelcomeControllerTest, ThePageShowsTheStepsButtonsAndFinishingHidesTheWindow) {
    controller().update([](TilerSettings& settings) { settings.hasCompletedWelcome = true; });
    desk().setTrusted(false);
    welcome.show(true);
    settle();
    auto* primary = part<PillButton>("primary");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->text(), "Done");
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_EQ(part("back"), nullptr);
    EXPECT_EQ(part<QLabel>("permissionStatus")->text(), "Waiting for the window system");
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(part("heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), "Let Brivola move your windows");

    const QImage image = welcome.window()->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5).rgb(), LookPalette::dark().canvas.rgb());

    desk().setTrusted(true);
    // One second reaches the tick that notices the permission; the page then announces the move,
    // and about 0.9 seconds later the finish callback runs and the window hides.
    advance(1);
    settle();
    EXPECT_EQ(part<QLabel>("permissionStatus")->text(), "Allowed. Moving on\u2026");
    EXPECT_TRUE(part<PillButton>("primary")->isEnabled());
    advance(0.9);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(welcome.window()->isVisible());

    // Opened on its access page with access there already, the page promises no move it will not make.
    welcome.show(true);
    settle();
    EXPECT_EQ(part<QLabel>("permissionStatus")->text(), "Allowed.");
    EXPECT_EQ(part<PillButton>("primary")->text(), "Done");
    EXPECT_TRUE(part<PillButton>("primary")->isEnabled());
}

TEST_F(WelcomeControllerTest, AFailedRelaunchLeavesTheWelcomeAsItWas) {
    desk().setTrusted(false);
    welcome.show(true);
    // The reopen hint appears after 15 seconds of waiting, so 15.5 is just past it.
    advance(15.5);
    settle();
    ASSERT_NE(part("reopenHint"), nullptr);
    // Makes the launch of the new process fail. The terminate callback must then not run, or the
    // app would quit with nothing to replace it.
    desk().system().setChildFailure("no shell");
    part("reopenHint")->findChild<PillButton*>()->click();
    settle();
    EXPECT_TRUE(welcome.window()->isVisible());
    EXPECT_EQ(welcome.window()->flow().step(), WelcomeFlow::Step::access);
    EXPECT_EQ(terminations, 0);
}

TEST_F(WelcomeControllerTest, TheOpeningShowsTheMockScreenEnlargedInTheMiddle) {
    welcome.show(false);
    settle();
    QWidget* mock = part("mock");
    QWidget* home = part("home");
    ASSERT_TRUE(mock && home);
    EXPECT_TRUE(mock->isVisible());
    EXPECT_NEAR(mock->geometry().center().x(), 320, 1);
    EXPECT_NEAR(mock->geometry().center().y(), 270, 1);
    EXPECT_NEAR(mock->width(), home->width() * 1.4, 1);
    EXPECT_DOUBLE_EQ(welcome.window()->openingProgress(), 1);

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(welcome.window(), &click);
    EXPECT_FALSE(welcome.window()->flow().opening()) << "a click on the page ends the opening";
    EXPECT_EQ(welcome.window()->flow().step(), WelcomeFlow::Step::intro);
}

TEST_F(WelcomeControllerTest, TheIntroPictureMovesItsTilesToEachNewCount) {
    welcome.show(false);
    WelcomeView& view = *welcome.window();
    // The picture at rest: the grid tiles for that many windows, each fully opaque.
    const auto rest = [](int count) {
        std::vector<TileMap::DrawnTile> drawn;
        for (const TileRect& rect : TileMap::tiles(LayoutStyle::grid, count)) {
            drawn.push_back({rect, 1});
        }
        return drawn;
    };
    ASSERT_EQ(view.mockTiles(), rest(1));

    // The opening's second window: the first tile gives up half its room while the new one fades in.
    advance(0.23);
    QVariantAnimation& motion = view.tileMotion();
    ASSERT_EQ(motion.state(), QAbstractAnimation::Running);
    EXPECT_EQ(motion.duration(), 200);
    // Set by hand, the animation stands at an exact point without waiting for real time: 100 of
    // 200 ms is halfway.
    motion.setCurrentTime(100);
    std::vector<TileMap::DrawnTile> half = view.mockTiles();
    ASSERT_EQ(half.size(), 2u);
    EXPECT_LT(half[0].rect.width, rest(1)[0].rect.width);
    EXPECT_GT(half[0].rect.width, rest(2)[0].rect.width);
    EXPECT_EQ(half[1].rect, rest(2)[1].rect);
    EXPECT_GT(half[1].opacity, 0.2);
    EXPECT_LT(half[1].opacity, 0.8);
    motion.setCurrentTime(200);
    EXPECT_EQ(view.mockTiles(), rest(2));

    // After the opening the scenes change with a slower move; a tile that goes fades out.
    view.flow().endOpening();
    motion.setCurrentTime(motion.duration());
    EXPECT_EQ(view.mockTiles(), rest(3));
    // Scenes change about every 1.8 seconds and the first tick is skipped, so 3.7 seconds is just
    // past the change to two windows.
    advance(3.7);
    ASSERT_EQ(view.flow().introScene().windows, 2);
    ASSERT_EQ(motion.state(), QAbstractAnimation::Running);
    EXPECT_EQ(motion.duration(), 400);
    motion.setCurrentTime(200);
    const std::vector<TileMap::DrawnTile> going = view.mockTiles();
    ASSERT_EQ(going.size(), 3u);
    EXPECT_NEAR(going[2].opacity, 0.5, 0.01);
    motion.setCurrentTime(400);
    EXPECT_EQ(view.mockTiles(), rest(2));

    // Coming back to the intro starts it at rest on its third scene.
    view.flow().pressPrimary();
    view.flow().pressBack();
    EXPECT_NE(motion.state(), QAbstractAnimation::Running);
    EXPECT_EQ(view.mockTiles(), rest(3));
}

TEST_F(WelcomeControllerTest, TheFocusStaysOnItsButtonWhileThePageWaitsForThePermission) {
    desk().setTrusted(false);
    welcome.show(true);
    settle();
    // Qt reports a focus widget only for the active window, so the window is activated before the
    // button takes the focus.
    QApplication::setActiveWindow(welcome.window());
    auto* open = part<QAbstractButton>("back");
    ASSERT_NE(open, nullptr);
    open->setFocus();
    advance(2); // two ticks, each building the page afresh
    settle();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The old pointer serves for comparison only, as its button belonged to a page that has been
    // replaced; the focus must now be on the new button in the same place.
    EXPECT_NE(QApplication::focusWidget(), open);
    EXPECT_EQ(static_cast<QAbstractButton*>(QApplication::focusWidget())->text(), "Back");
}

} // namespace
} // namespace brivola
