/*
 * Covers where the menu panel opens, which keys and presses close it, and when it reads the
 * controller. Placement and key rules are checked as plain functions; the rest runs a real panel
 * on a simulated desktop whose clock moves only through advance. A press can reach the panel
 * controller by two ways, from the desktop and from Qt, and several tests feed both to see whether
 * it is taken as the card's own. Desktop points count y from the bottom and Qt points from the
 * top, hence the many subtractions from 900.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/MenuPanel/MenuPanel.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/MenuPanel/MenuPanelPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(MenuPanelPlacementTest, ThePanelHangsUnderItsItemInsideTheUsableArea) {
    const TileRect usable{0, 25, 1440, 875};
    struct Case {
        const char* what;
        TileRect anchor;
        TileRect area;
        QPointF origin;
    };
    // The panel is 360 by 400, with a gap of 6 to the item and an inset of 8 to the area. Centred:
    // 700 + 20 - 180 = 540, and 25 + 6 = 31. Where both insets cannot be kept, the right one wins
    // across (300 - 360 - 8 = -68) and the top one wins down (25 + 8 = 33). With no room on either
    // side of the item, the panel rests on the bottom inset: 420 - 8 - 400 = 12.
    const Case cases[] = {
        {"centred under the item", {700, 0, 40, 25}, usable, {540, 31}},
        {"near the right edge", {1420, 0, 20, 25}, usable, {1440 - 360 - 8, 31}},
        {"near the left edge", {0, 0, 20, 25}, usable, {8, 31}},
        {"exactly at the left inset", {188, 0, 0, 25}, usable, {8, 31}},
        {"a screen narrower than the panel", {100, 0, 20, 25}, {0, 25, 300, 875}, {300 - 360 - 8, 31}},
        {"an item at the bottom", {700, 876, 40, 24}, {0, 0, 1440, 876}, {540, 876 - 6 - 400}},
        {"no room below nor above", {700, 100, 40, 25}, {0, 0, 1440, 420}, {540, 420 - 8 - 400}},
        {"a screen shorter than the panel", {700, 0, 40, 25}, {0, 25, 1440, 300}, {540, 25 + 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuPanelPlacement::origin(c.anchor, c.area, 360, 400), c.origin) << c.what;
    }
}

TEST(MenuPanelKeysTest, EscapeAndTheCloseKeysDismissThePanel) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // The keypad flag is ignored, but an extra Shift makes it a different combination, and Q or W
    // without Control does nothing.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Q, Qt::ControlModifier, true},
        {Qt::Key_W, Qt::ControlModifier, true},
        {Qt::Key_W, Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Q, Qt::NoModifier, false},
        {Qt::Key_E, Qt::ControlModifier, false},
        {Qt::Key_W, Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuPanel::closesOn(c.key, c.modifiers), c.closes) << c.key << " " << c.modifiers;
    }
}

struct MenuPanelControllerTest : testing::Test, ControllerHarness {
    MenuPanelControllerTest() {
        addScreen();
        start();
        advance(0.2);
    }

    // The panel is made on request and not in the constructor, so a test can first add screens or
    // install an event filter.
    MenuPanelController& make() {
        const auto record = [this](const char* name) {
            // The state is read when the callback runs, not when it is made, so each entry tells
            // whether the panel had already closed by then. The name is captured by value because
            // these lambdas outlive make().
            return [this, name] {
                calls.push_back(std::string(name) + (panels->isShowing() ? " open" : " closed"));
            };
        };
        panels =
            std::make_unique<MenuPanelController>(controller(), record("settings"), record("shortcuts"),
                                                  record("rename"), record("permission"), record("quit"));
        return *panels;
    }

    void press(double x, double topLeftY) {
        // Callers give y from the top; the first screen is 900 high, so 500 from the top becomes
        // 400 from the bottom.
        desk().movePointer({x, 900 - topLeftY});
        desk().setMouseButtons(1);
        advance(0.05);
        desk().setMouseButtons(0);
        advance(0.05);
    }

    // What Qt hands a widget of this program for a press at a place on the desktop (top-left coordinates),
    // stamped with the simulated clock as the desktop stamps its own presses.
    void qtPress(QWidget& target, QPointF at) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The cast drops fractions of a millisecond, so presses that come close together can carry
        // the same stamp.
        event.setTimestamp(static_cast<quint64>(
            std::chrono::duration_cast<std::chrono::milliseconds>(desk().clock().now()).count()));
        QCoreApplication::sendEvent(&target, &event);
    }

    std::unique_ptr<MenuPanelController> panels;
    std::vector<std::string> calls;
    const MenuPanelController::Anchor item = QRect(700, 0, 40, 25);
};

TEST_F(MenuPanelControllerTest, TheItemOpensAndClosesThePanelButNotTwiceInOnePress) {
    MenuPanelController& menu = make();
    menu.toggle(item);
    ASSERT_TRUE(menu.isShowing());
    EXPECT_EQ(menu.panel()->geometry().topLeft(), QPoint(540, 31));
    EXPECT_EQ(menu.panel()->width(), 360);
    EXPECT_EQ(menu.model().displayKey(), Displays::all(desk().platform())[0].key);

    menu.toggle(item);
    EXPECT_FALSE(menu.isShowing());
    advance(0.2);
    // The refused toggle does not start the wait anew: 0.2 s is too early, and 0.06 s later, 0.26
    // s after the close, the item opens the panel again.
    menu.toggle(item);
    EXPECT_FALSE(menu.isShowing()) << "within a quarter second of the close";
    advance(0.06);
    menu.toggle(item);
    EXPECT_TRUE(menu.isShowing());

    // The panel covers x from 540 to 900, so x = 100 is outside it. The press closes it at most
    // 0.1 s before the toggle that follows, which is therefore refused.
    press(100, 500);
    EXPECT_FALSE(menu.isShowing()) << "a press elsewhere closes it";
    menu.toggle(item);
    EXPECT_FALSE(menu.isShowing()) << "the press that closed it was on the item";
    advance(0.3);
    menu.show(std::nullopt);
    EXPECT_TRUE(menu.isShowing());
    EXPECT_EQ(menu.panel()->geometry().topLeft(), QPoint(1440 - 360 - 8, 25 + 8))
        << "no item: the top right of the usable area";
    // The panel now starts at x = 1072, so this press at 1080 lands just inside its left edge.
    press(1440 - 360, 50);
    EXPECT_TRUE(menu.isShowing()) << "a press inside the card is the card's";
}

TEST_F(MenuPanelControllerTest, APressOutsideClosesThePanelHoweverShortAndAnyButton) {
    MenuPanelController& menu = make();
    struct Case {
        std::uint32_t button;
        double held;
    };
    // A hold of 0 releases the button with no time passed, so a close that depended on finding the
    // button still down at a later moment would miss it.
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{4, 0.01}, Case{1, 0.2}}) {
        advance(0.3);
        menu.show(item);
        ASSERT_TRUE(menu.isShowing());
        desk().movePointer({100, 900 - 500});
        desk().setMouseButtons(c.button);
        advance(c.held);
        desk().setMouseButtons(0);
        advance(0.01);
        EXPECT_FALSE(menu.isShowing()) << "button " << c.button << " held " << c.held << " s";
    }
}

TEST_F(MenuPanelControllerTest, APressThatAMenuOfTheCardTookOutsideTheCardKeepsItOpen) {
    MenuPanelController& menu = make();
    menu.show(item);
    ASSERT_TRUE(menu.isShowing());
    // A menu of the card that reaches below it, already closed when the desktop tells of the press, and
    // a window of this program that is not the card's.
    QWidget popup(menu.panel(), Qt::Popup);
    QWidget other;
    desk().movePointer({100, 900 - 800});
    // Qt's press comes first and at the same simulated time as the desktop's, whose place alone,
    // left of the card, would close the panel. What keeps it open is that the receiver is a child
    // of the panel, although a window of its own.
    qtPress(popup, {100, 800});
    press(100, 800);
    EXPECT_TRUE(menu.isShowing()) << "the card's own menu took the press";
    // The earlier call to press moved the clock on by 0.1 s, so the popup's press cannot vouch for
    // this one. This window has no parent and does not count as the card's.
    qtPress(other, {100, 800});
    press(100, 800);
    EXPECT_FALSE(menu.isShowing()) << "another window took it";
}

TEST_F(MenuPanelControllerTest, APressElsewhereInTheMillisecondOfTheCardsOwnStillClosesIt) {
    MenuPanelController& menu = make();
    menu.show(item);
    ASSERT_TRUE(menu.isShowing());
    // A busy desktop tells of a press on the card and of one in another window a moment later, both
    // stamped with the same millisecond.
    const QPointF onCard = QRectF(menu.panel()->frameGeometry()).center();
    qtPress(*menu.panel(), onCard);
    desk().movePointer({onCard.x(), 900 - onCard.y()});
    desk().setMouseButtons(1);
    desk().setMouseButtons(0);
    // Advancing by zero lets the desktop deliver the press without moving the clock. The second
    // press below thus has the same stamp as the first, and a match on time alone would wrongly
    // take it for the card's.
    advance(0);
    EXPECT_TRUE(menu.isShowing()) << "the card's press is its own";
    desk().movePointer({100, 900 - 800});
    desk().setMouseButtons(1);
    desk().setMouseButtons(0);
    advance(0);
    EXPECT_FALSE(menu.isShowing()) << "the other window's press is not the card's";
}

TEST_F(MenuPanelControllerTest, WithoutAnItemThePanelOpensAtTheTopRightOfTheScreenUnderThePointer) {
    // A second screen to the right, 1000 wide, with a panel of its own 30 high at its top.
    addScreen({1440, 0, 1000, 900}, PlatformRect{1440, 0, 1000, 870});
    advance(0.2);
    MenuPanelController& menu = make();
    struct Case {
        const char* what;
        PlatformPoint pointer; // bottom-left coordinates
        QPoint origin;
        std::size_t display;
    };
    // The second screen spans x from 1440 to 2440, which puts the panel at 2440 - 368 = 2072. Its
    // y is 38, from that screen's own bar of 30 plus the inset of 8, not the 25 of the first
    // screen.
    const Case cases[] = {
        {"on the first screen", {300, 400}, {1440 - 360 - 8, 25 + 8}, 0},
        {"on the second screen", {2000, 400}, {1440 + 1000 - 360 - 8, 30 + 8}, 1},
    };
    for (const Case& c : cases) {
        desk().movePointer(c.pointer);
        menu.show(std::nullopt);
        ASSERT_TRUE(menu.isShowing()) << c.what;
        EXPECT_EQ(menu.panel()->geometry().topLeft(), c.origin) << c.what;
        EXPECT_EQ(menu.model().displayKey(), Displays::all(desk().platform())[c.display].key) << c.what;
        menu.close();
    }
}

// Stands in for the program's quit key, which watches every window from the start.
struct QuitKeyWatch final : QObject {
    QuitKeyWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Q) {
            ++quits;
            // Returning true stops the event here, so a key this filter sees first never reaches
            // the widget.
            return true;
        }
        return false;
    }
    int quits = 0;
};

TEST_F(MenuPanelControllerTest, KeysAndButtonsCloseThePanelExceptQuit) {
    // Must be made before the panel: Qt asks the application filter installed last first, so a
    // watch made later would take the key before any filter of the panel's.
    QuitKeyWatch quitKey;
    MenuPanelController& menu = make();
    menu.show(item);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu.panel(), &escape);
    EXPECT_FALSE(menu.isShowing());

    advance(0.3);
    menu.show(item);
    QKeyEvent quit(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    // Sent to a widget deep in the card and not to the panel itself, as the key has to work
    // wherever the focus is.
    QApplication::sendEvent(menu.panel()->findChildren<QWidget*>().back(), &quit);
    EXPECT_FALSE(menu.isShowing()) << "the quit key closes the panel";
    EXPECT_EQ(quitKey.quits, 0) << "and does not quit";
    QKeyEvent elsewhere(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QWidget other;
    QApplication::sendEvent(&other, &elsewhere);
    EXPECT_EQ(quitKey.quits, 1) << "once the panel is gone the key is the program's again";

    for (auto callback : {&MenuModel::onSettings, &MenuModel::onShortcuts, &MenuModel::onRename,
                          &MenuModel::onPermission, &MenuModel::onQuit}) {
        advance(0.3);
        menu.show(item);
        (menu.model().*callback)();
    }
    // The four that lead to another window find the panel closed already; quit runs while it is
    // still open.
    EXPECT_EQ(calls, (std::vector<std::string>{"settings closed", "shortcuts closed", "rename closed",
                                               "permission closed", "quit open"}));
}

TEST_F(MenuPanelControllerTest, RefreshReadsTheControllerOnlyWhileOpen) {
    MenuPanelController& menu = make();
    // Declared before the registration, so it outlives the observer that writes to it.
    int changes = 0;
    Registration watch = menu.model().observe([&] { ++changes; });
    controller().setEnabled(false);
    menu.refresh();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(menu.model().settings().isEnabled);

    menu.show(item);
    // Opening loads the controller's state and may notify by itself, so the later count is taken
    // relative to this one.
    const int opened = changes;
    controller().setEnabled(true);
    menu.refresh();
    EXPECT_EQ(changes, opened + 1);
    EXPECT_TRUE(menu.model().settings().isEnabled);
}

} // namespace
} // namespace brivola
