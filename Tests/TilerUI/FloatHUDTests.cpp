/*
 * Checks the timing, size and place of a short floating notice, first as plain calculations and
 * then on a card shown on a simulated screen. The calculations turn a text into a hold time and a
 * width, and a usable area into a frame. The card tests call show with a display key, move the
 * desk's clock past the hold and the fade, and read the current card from panel(), which turns
 * null once the card has gone. Fade progress is set by hand on the Qt animations.
 */
#include "Platform/Sim/SimDesktop.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Notices/FloatHUD.h"
#include "TilerUI/Notices/FloatHUDLayout.h"

#include <QAccessible>
#include <QImage>
#include <QPropertyAnimation>
#include <gtest/gtest.h>

namespace brivola {
namespace {

using namespace std::chrono_literals;

TEST(FloatHUDLayout, HoldGrowsWithTheDetailWithinItsBounds) {
    struct Case {
        std::size_t characters;
        double seconds;
    };
    // The cases fit 0.06 seconds a character, held between 1.8 and 5: 30 give 1.8, 50 give 3.0, 84
    // would give 5.04 and are cut to 5.0, and an empty detail still gets 1.8.
    for (const Case c : {Case{0, 1.8}, Case{30, 1.8}, Case{50, 3.0}, Case{84, 5.0}, Case{300, 5.0}}) {
        EXPECT_EQ(FloatHUDLayout::holdTime(std::string(c.characters, 'x')), secondsSpan(c.seconds))
            << c.characters;
    }
    // Characters as a reader counts them, not bytes: 50 accented letters, 100 bytes.
    std::string accented;
    for (int i = 0; i < 50; ++i) {
        accented += "é";
    }
    EXPECT_EQ(FloatHUDLayout::holdTime(accented), secondsSpan(3.0));
    // The step lies between 40 and 41 characters: up to 40 the narrow card is used, one more takes
    // the wide one.
    EXPECT_EQ(FloatHUDLayout::cardWidth(std::string(40, 'x')), 200);
    EXPECT_EQ(FloatHUDLayout::cardWidth(std::string(41, 'x')), 280);
    // The cut at 80 bytes falls between two letters, since one takes two bytes, and leaves 40
    // letters. Counted as bytes they would ask for the wide card.
    EXPECT_EQ(FloatHUDLayout::cardWidth(accented.substr(0, 80)), 200);
}

TEST(FloatHUDLayout, SitsCentredFortyPointsAboveTheBottomOfTheUsableArea) {
    // Across: (1440 - 200) / 2 = 620. Down: the area ends at 25 + 900 = 925, less 40 for the
    // margin and 120 for the card gives 765.
    EXPECT_EQ(FloatHUDLayout::frame(TileRect{0, 25, 1440, 900}, 200, 120), (TileRect{620, 765, 200, 120}));
    // 1440 + (1001 - 280) / 2 is 1800.5, which becomes 1801.
    EXPECT_EQ(FloatHUDLayout::frame(TileRect{1440, 0, 1001, 800.5}, 280, 100).x, 1801) << "half rounds up";
    EXPECT_EQ(FloatHUDLayout::announcement("Window floats", "Notes is left out."),
              "Window floats. Notes is left out.");
}

struct FloatHUDTest : testing::Test {
    FloatHUDTest() {
        // Bottom-left frames: a usable area of y 25 to 925 when seen from the top.
        desk.addScreen({.frame = {0, 0, 1440, 1000}, .visibleFrame = {0, 75, 1440, 900}});
        // The key is asked of the desk, because show looks for a display by key and does nothing
        // when it finds none.
        key = Displays::all(desk.platform()).front().key;
    }

    SimDesktop desk;
    FloatHUD hud{desk.platform()};
    std::string key;
};

TEST_F(FloatHUDTest, ShowsAClickThroughCardThatFadesAfterItsHold) {
    hud.show("Window floats", "Notes is left out.", key, AppearanceChoice::dark);
    const FloatHUDView* card = hud.panel();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(card->width(), 200);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge.
    EXPECT_EQ(card->geometry().bottom() + 1, 925 - 40);
    // The card covers columns 620 to 819, whose middle, 719.5, QRect rounds down.
    EXPECT_EQ(card->geometry().center().x(), 719);
    // Qt's query takes a pointer to a non-const object, while panel() hands out a const one.
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(const_cast<FloatHUDView*>(card));
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_EQ(notice->text(QAccessible::Name), "Window floats. Notes is left out.");

    // The detail has 18 characters, so the shortest hold of 1.8 seconds applies. The steps stop 10
    // milliseconds before its end, 10 after it, and then beyond the fade.
    desk.advance(1790ms);
    EXPECT_EQ(hud.panel(), card) << "still holding";
    desk.advance(20ms);
    EXPECT_EQ(hud.panel(), card) << "fading";
    desk.advance(300ms);
    EXPECT_EQ(hud.panel(), nullptr);
}

TEST_F(FloatHUDTest, ANewNoticeReplacesTheOldAtOnceAndAnUnknownDisplayChangesNothing) {
    hud.show("First", "One", key, AppearanceChoice::dark);
    desk.advance(1s);
    // The 84 characters hold for 5 seconds from here, while the first notice's 1.8 seconds would
    // end 0.8 seconds from here.
    hud.show("Second", std::string(84, 'x'), key, AppearanceChoice::light);
    const FloatHUDView* second = hud.panel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title(), "Second");
    EXPECT_EQ(second->width(), 280);

    hud.show("Third", "Nowhere", "00000000-0000-0000-0000-000000000000", AppearanceChoice::dark);
    // The same pointer shows that the card was neither closed nor rebuilt, and the times below
    // show that its hold was not restarted.
    EXPECT_EQ(hud.panel(), second);
    desk.advance(4900ms);
    EXPECT_EQ(hud.panel(), second) << "the first notice's hide does not touch the second";
    desk.advance(400ms);
    EXPECT_EQ(hud.panel(), nullptr);
}

TEST_F(FloatHUDTest, TheCardFadesInOverAShortSpanAndOutOverALongerOne) {
    hud.show("Window floats", "Short.", key, AppearanceChoice::dark);
    const FloatHUDView* card = hud.panel();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowOpacity(), 0.0);
    auto* fadeIn = card->findChild<QPropertyAnimation*>();
    ASSERT_NE(fadeIn, nullptr);
    // Qt animations do not run on the desk's clock, so the test places them itself: 75 of 150
    // milliseconds is half the opacity.
    fadeIn->setCurrentTime(75);
    EXPECT_NEAR(card->windowOpacity(), 0.5, 0.02);
    fadeIn->setCurrentTime(150);
    EXPECT_EQ(card->windowOpacity(), 1.0);

    desk.advance(1800ms);
    // The newest: a finished fade is let go only once the event loop runs.
    const auto fades = card->findChildren<QPropertyAnimation*>();
    ASSERT_FALSE(fades.isEmpty());
    QPropertyAnimation* fadeOut = fades.back();
    // Half way out comes at 150 milliseconds, twice as late as half way in.
    fadeOut->setCurrentTime(150);
    EXPECT_NEAR(card->windowOpacity(), 0.5, 0.02);
    desk.advance(300ms);
    EXPECT_EQ(hud.panel(), nullptr);
}

TEST_F(FloatHUDTest, WithReducedMotionTheCardNeitherFadesInNorOut) {
    desk.setAppearance({.reduceMotion = true});
    hud.show("Window floats", "Short.", key, AppearanceChoice::dark);
    ASSERT_NE(hud.panel(), nullptr);
    EXPECT_EQ(hud.panel()->windowOpacity(), 1.0);
    // The card is gone right at the end of the hold, with no time added for a fade.
    desk.advance(1800ms);
    EXPECT_EQ(hud.panel(), nullptr);
}

TEST_F(FloatHUDTest, TheCardIsAPlateWithAThinBorderInTheChosenPalette) {
    hud.show("Window floats", "Short.", key, AppearanceChoice::light);
    FloatHUDView view("Window floats", "Short.");
    // The last argument leaves the background unfilled, without which the corner below could not
    // be clear.
    LookRoot::install(view, LookPalette::light(), false);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 3), LookPalette::light().plate);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corner";
    const QColor border = image.pixelColor(100, 0);
    // Black at 0.16 is the light palette's strong hairline.
    EXPECT_NEAR(border.alphaF(), 0.16, 0.02);
    EXPECT_EQ(border.red(), 0);
}

} // namespace
} // namespace brivola
