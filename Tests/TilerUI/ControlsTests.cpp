/*
 * Tests the shared controls by rendering them into images and reading single pixels, alongside
 * their size hints, selection and callbacks. Controls that take colours from their surroundings
 * sit under a root widget with a palette installed, and the expected colours come from that same
 * palette. Clicks are sent as events or made through the controls' own methods. The switch's slide
 * is moved by setting its animation time by hand, so no test waits for the clock.
 */
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/Panel.h"
#include "TilerUI/Look/PanelRow.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/PillSegments.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cstdlib>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// Resizes the widget to its size hint and leaves it that way, so callers can use its width and
// height afterwards. The image starts out transparent, which lets a pixel's alpha tell how opaque
// the widget painted itself.
QImage rendered(QWidget& widget) {
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

TEST(Pill, ABorderIsTheOnePointRingOfTheBackCapsule) {
    QImage image(60, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPill(painter, QRectF(0, 0, 60, 20), Qt::red, QColor(Qt::blue));
    // The painter has to finish before the image is read.
    painter.end();
    // At x 30 the capsule's edges are straight, so rows 0 and 19 are pure ring and rows 1 and 18
    // pure fill. Nearer the ends the curve would blend the two.
    EXPECT_EQ(image.pixelColor(30, 0), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 18), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 19), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded ends";
}

TEST(Pill, ATranslucentFillDoesNotShowTheBorderThroughIt) {
    const LookPalette& palette = LookPalette::dark();
    QImage image(80, 28, QImage::Format_ARGB32);
    image.fill(palette.canvas);
    QPainter painter(&image);
    paintPill(painter, QRectF(0, 0, 80, 28), palette.accentSoft, palette.accent);
    painter.end();
    const QColor inside = image.pixelColor(40, 14);
    // The soft fill carries 16 percent of the accent, and the dark canvas adds next to nothing in
    // these channels. Had the border been painted as a full capsule under the fill, the accent
    // would show through far stronger here.
    EXPECT_NEAR(inside.blue(), 0.16 * palette.accent.blue(), 2) << "the soft fill over the canvas";
    EXPECT_NEAR(inside.red(), 0.16 * palette.accent.red(), 2);
    EXPECT_EQ(image.pixelColor(40, 0).rgb(), palette.accent.rgb()) << "the ring";
}

TEST(PillButton, KindsChooseFillsBordersAndText) {
    const LookPalette& p = LookPalette::dark();
    // The second value makes the button compact: 26 high with 12 pixel type, instead of 32 high.
    const PillButtonStyle primary{PillButtonStyle::Kind::primary, false};
    const PillButtonStyle soft{PillButtonStyle::Kind::soft, true};
    EXPECT_EQ(primary.fill(p, false), p.accent);
    EXPECT_EQ(primary.fill(p, true), p.accentPressed);
    EXPECT_EQ(primary.border(p), std::nullopt);
    EXPECT_EQ(primary.foreground(p), p.onAccent);
    EXPECT_EQ(soft.fill(p, false), p.raised);
    EXPECT_EQ(soft.fill(p, true), p.plate);
    EXPECT_EQ(soft.border(p), p.hairlineStrong);
    EXPECT_EQ(soft.foreground(p), p.text);

    PillButton regular("Save", primary);
    PillButton compact("Save", soft);
    EXPECT_EQ(regular.sizeHint().height(), 32);
    EXPECT_EQ(compact.sizeHint().height(), 26);
    EXPECT_EQ(compact.font().pixelSize(), 12);
    // Both buttons say "Save", so once the side padding is taken off, the wider remainder means
    // larger type.
    EXPECT_GT(regular.sizeHint().width() - 36, compact.sizeHint().width() - 24) << "13 against 12 points";
}

TEST(PillButton, DisabledShowsItsColoursAtFortyPercent) {
    const LookPalette palette = LookPalette::dark();
    QWidget root;
    LookRoot::install(root, palette, false);
    // The button is on the stack and also a child of root. Declared after root, it is destroyed
    // first and leaves its parent, so root never tries to delete it.
    PillButton button("Go", PillButtonStyle{}, &root);
    button.setEnabled(false);
    const QImage image = rendered(button);
    // Three pixels from the top the sample is inside the fill but above the text. Dimming changes
    // only the alpha, to 0.4 * 255 = 102, while the colour channels keep the accent's values.
    const QColor centre = image.pixelColor(button.width() / 2, 3);
    EXPECT_NEAR(centre.alpha(), 0.4 * 255, 2);
    EXPECT_NEAR(centre.red(), palette.accent.red(), 2);
    EXPECT_NEAR(centre.blue(), palette.accent.blue(), 2);
}

TEST(PillSegments, ChoosesEnabledSegmentsOnly) {
    std::vector<int> chosen;
    // The second segment is refused by the predicate, and nothing is selected at the start.
    PillSegments segments(
        {"Grid", "Columns", "Rows"}, std::nullopt, "Layout", [](int i) { return i != 1; },
        [&](int i) { chosen.push_back(i); });
    const auto parts = segments.segments();
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(parts[0].topLeft(), QPointF(2, 2));
    EXPECT_EQ(parts[1].left(), parts[0].right() + 2);
    EXPECT_EQ(segments.sizeHint().height(), 32);
    // A refused segment changes neither the selection nor the list of callbacks.
    segments.choose(1);
    EXPECT_EQ(segments.selection(), std::nullopt);
    segments.choose(2);
    segments.choose(2);
    // There is no segment 7, so this call is ignored and the selection stays at 2.
    segments.choose(7);
    EXPECT_EQ(chosen, (std::vector{2, 2})) << "choosing the selected segment writes it again";
    EXPECT_EQ(segments.selection(), 2);
}

TEST(PillSegments, AClickChoosesOnlyWhenPressAndReleaseAreOnTheSameSegment) {
    struct Case {
        const char* name;
        std::optional<int> pressOn; // none: no press, -1: the track's padding
        int releaseOn;
        Qt::MouseButton button;
        std::vector<int> chosen;
    };
    const Case cases[] = {
        {"same segment", 2, 2, Qt::LeftButton, {2}},
        {"dragged to another", 0, 2, Qt::LeftButton, {}},
        {"pressed on the track", -1, 2, Qt::LeftButton, {}},
        {"release without a press", std::nullopt, 2, Qt::LeftButton, {}},
        {"right button", 2, 2, Qt::RightButton, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> chosen;
        // The selection starts at 0 and the empty predicate refuses nothing, so a click that does
        // not count shows as the selection staying at 0.
        PillSegments segments({"Grid", "Columns", "Rows"}, 0, "Layout", {},
                              [&](int i) { chosen.push_back(i); });
        const auto at = [&](int index) {
            // The first segment starts at (2, 2), so (1, 1) is on the track but in no segment.
            return index < 0 ? QPointF(1, 1) : segments.segments()[static_cast<std::size_t>(index)].center();
        };
        const auto send = [&](QEvent::Type type, QPointF point) {
            // Qt reports the buttons held after the event: the pressed one on a press, none once
            // it is released. The button itself is named in both.
            QMouseEvent event(type, point, segments.mapToGlobal(point), c.button,
                              type == QEvent::MouseButtonPress ? Qt::MouseButtons(c.button) : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&segments, &event);
        };
        if (c.pressOn) {
            send(QEvent::MouseButtonPress, at(*c.pressOn));
        }
        send(QEvent::MouseButtonRelease, at(c.releaseOn));
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(segments.selection(), c.chosen.empty() ? 0 : c.chosen.back()) << c.name;
    }
}

TEST(PillSegments, PaintsOnlyTheSelectedSegmentEvenWhenRefused) {
    const LookPalette palette = LookPalette::light();
    QWidget root;
    LookRoot::install(root, palette, false);
    // Five is outside the two segments, so nothing is drawn as selected and the picture serves as
    // the plain one to compare with.
    PillSegments none({"A", "B"}, 5, "Choice", {}, {}, &root);
    // The predicate governs what can be chosen, not what is shown: segment 1 is given as the
    // selection and is painted even though every choice is refused.
    PillSegments refused(
        {"A", "B"}, 1, "Choice", [](int) { return false; }, {}, &root);
    const QImage plain = rendered(none);
    const QImage selected = rendered(refused);
    // Fourteen pixels along and two down is past the segment's rounded corner and above its
    // letter. Both controls have the same titles and so the same layout, and one point serves for
    // both.
    const QPoint corner = refused.segments()[1].topLeft().toPoint() + QPoint(14, 2);
    EXPECT_EQ(plain.pixelColor(corner).rgb(), palette.raised.rgb());
    EXPECT_EQ(selected.pixelColor(corner).rgb(), palette.selected.rgb());
}

TEST(LookToggle, KnobSitsAtTheEndOfItsStateOnItsColours) {
    // The knob is 16 pixels wide and keeps 3 pixels from the track's edge. Switching on moves it
    // from x 3 to 19, a way of 16.
    EXPECT_EQ(LookToggle::knob(false), QRectF(3, 3, 16, 16));
    EXPECT_EQ(LookToggle::knob(true), QRectF(19, 3, 16, 16));
    const LookPalette palette = LookPalette::dark();
    QWidget root;
    LookRoot::install(root, palette, false);
    LookToggle toggle(false, &root);
    EXPECT_EQ(toggle.value(), "Off");
    QImage off = rendered(toggle);
    // Row 1 is above the knob, and x 27 is where the knob would be if the switch were on, so both
    // samples see bare track.
    EXPECT_EQ(off.pixelColor(11, 1).rgb(), palette.plate.rgb());
    EXPECT_EQ(off.pixelColor(27, 11).rgb(), palette.plate.rgb());
    // The root is not shown in this test, and the knob is expected at its new end right after the
    // click. The test of the slide shows its root first.
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggle.value(), "On");
    const QImage on = rendered(toggle);
    EXPECT_EQ(on.pixelColor(27, 11).rgb(), palette.onAccent.rgb());
    EXPECT_EQ(on.pixelColor(11, 11).rgb(), palette.accent.rgb());
    EXPECT_EQ(on.pixelColor(11, 1).rgb(), palette.accent.rgb()) << "no ring while on";
}

TEST(LookToggle, ADisabledSwitchIsDimmedInEitherState) {
    for (const bool on : {false, true}) {
        const LookPalette palette = LookPalette::dark();
        QWidget root;
        LookRoot::install(root, palette, false);
        LookToggle live(on, &root);
        LookToggle disabled(on, &root);
        disabled.setEnabled(false);
        const QImage liveImage = rendered(live);
        const QImage dimmed = rendered(disabled);
        // The sample has to miss the knob, which covers x 19 to 35 when on and 3 to 19 when off.
        // So x 8 is bare track in the first state and x 30 in the second.
        const QPoint track(on ? 8 : 30, 11);
        EXPECT_EQ(liveImage.pixelColor(track).alpha(), 255) << on;
        EXPECT_NEAR(dimmed.pixelColor(track).alpha(), 0.4 * 255, 2) << on;
        const QColor shown = dimmed.pixelColor(track);
        const QColor full = liveImage.pixelColor(track);
        EXPECT_NEAR(shown.red(), full.red(), 3) << "same colours, dimmed";
        EXPECT_NEAR(shown.blue(), full.blue(), 3) << "same colours, dimmed";
    }
}

// Compares colours with a leeway of 8 in each channel and leaves alpha out, so small blending
// differences do not count as another colour.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

TEST(LookToggle, TheKnobSlidesEasingOutAndTurnsBackFromWhereItIs) {
    const LookPalette palette = LookPalette::dark();
    QWidget root;
    LookRoot::install(root, palette, false);
    // Allocated with root as its parent, which deletes it.
    auto* toggle = new LookToggle(false, &root);
    root.show();
    // The animation is found as a child of the switch, so the test can set its time directly.
    auto* slide = toggle->findChild<QVariantAnimation*>();
    ASSERT_NE(slide, nullptr);
    // Whether the knob covers a column of the track's middle row, against the track's own colour.
    const auto knobAt = [&](int x) {
        // Column 2 is left of the knob even when the switch is off, since the knob starts at 3. It
        // therefore gives the track's colour at any moment of the slide.
        const QImage image = rendered(*toggle);
        return !near(image.pixelColor(x, 11), image.pixelColor(2, 11));
    };

    toggle->click();
    EXPECT_TRUE(knobAt(11)) << "the knob starts where it was";
    // Half of the 120 milliseconds. Slowing down quadratically gives 1 - 0.5 * 0.5 = 0.75 of the
    // way, and 3 + 0.75 * 16 = 15 for the knob's left edge.
    slide->setCurrentTime(60);
    // Three quarters of the way at half the time: x 15 to 31, where an even pace would be at 11 to 27.
    EXPECT_FALSE(knobAt(13));
    // Column 29 is covered only by the eased knob, while 33 would be covered only if it had
    // already arrived at x 19 to 35.
    EXPECT_TRUE(knobAt(29));
    EXPECT_FALSE(knobAt(33));

    // The way back starts from x 15 and not from the far end at 19, so the same columns are
    // covered just after the click.
    toggle->click();
    EXPECT_TRUE(knobAt(29)) << "turning back mid-way does not jump";
    EXPECT_FALSE(knobAt(13));
    slide->setCurrentTime(slide->duration());
    EXPECT_EQ(slide->duration(), 120);
    EXPECT_FALSE(toggle->isChecked());
    // A switch that was never clicked is the reference, so any trace left by the slide would show
    // in the comparison of the whole images.
    LookToggle resting(false, &root);
    EXPECT_EQ(rendered(*toggle), rendered(resting)) << "at the end it is a plain switched-off switch";
}

TEST(LookToggle, WithReducedMotionTheSwitchShowsItsNewStateAtOnce) {
    QWidget root;
    LookRoot::install(root, LookPalette::dark(), false);
    // These two are never clicked and give the pictures of the finished states.
    LookToggle restingOn(true, &root);
    LookToggle restingOff(false, &root);
    auto* toggle = new LookToggle(false, &root);
    root.show();
    toggle->setReduceMotion(true);
    toggle->click();
    EXPECT_EQ(rendered(*toggle), rendered(restingOn));
    toggle->click();
    EXPECT_EQ(rendered(*toggle), rendered(restingOff));

    // Asked for while the knob is on its way: it lands at once.
    toggle->setReduceMotion(false);
    toggle->click();
    // With motion allowed again, the click has only begun the slide, so the picture is not yet the
    // finished one. This makes sure the next call has a slide to cut short.
    EXPECT_NE(rendered(*toggle), rendered(restingOn));
    toggle->setReduceMotion(true);
    EXPECT_EQ(rendered(*toggle), rendered(restingOn));
}

TEST(LookMenu, ShowsTheSelectedTitleOrNone) {
    std::vector<int> chosen;
    // Nine is outside the three titles, which leaves the menu without a selection and with an
    // empty title.
    LookMenu menu({"Dark", "Light", "System"}, 9, "Appearance", [&](int i) { chosen.push_back(i); });
    EXPECT_EQ(menu.currentTitle(), "");
    const int emptyWidth = menu.sizeHint().width();
    menu.choose(1);
    EXPECT_EQ(menu.currentTitle(), "Light");
    EXPECT_GT(menu.sizeHint().width(), emptyWidth);
    EXPECT_EQ(menu.sizeHint().height(), 28);
    // Only choose() reaches the callback; the selection given at construction does not.
    EXPECT_EQ(chosen, std::vector{1});
}

TEST(LookMenu, TakesTheFocusByTabAndRingsItInTheAccent) {
    const LookPalette palette = LookPalette::dark();
    QWidget root;
    LookRoot::install(root, palette, true);
    auto* other = new LookMenu({"One"}, 0, "Other", {}, &root);
    auto* menu = new LookMenu({"Dark", "Light"}, 0, "Appearance", {}, &root);
    menu->resize(menu->sizeHint());
    // There is no layout here, so the menu is sized by hand and moved down, clear of the other one
    // at the top.
    menu->move(0, 40);
    EXPECT_EQ(menu->focusPolicy(), Qt::TabFocus);
    root.show();
    // A widget has the keyboard focus only in an active window, and the activation arrives as an
    // event, so it has to be processed before the focus is set.
    root.activateWindow();
    QApplication::processEvents();
    // Gives the focus to the other menu first, so the edge is known to be read without it.
    other->setFocus(Qt::TabFocusReason);
    const auto edge = [&] { return menu->grab().toImage().pixelColor(menu->width() / 2, 0); };
    EXPECT_NE(edge().rgb(), palette.accent.rgb()) << "a hairline edge";
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(menu->hasFocus());
    EXPECT_EQ(edge().rgb(), palette.accent.rgb());
}

TEST(Panel, RowsStackInTheCardWithDividersButTheLast) {
    Panel panel(QString("General"), QString("A note under the card."));
    // The rows are allocated without a parent and get one when they are added to the card's
    // layout, which then deletes them with the panel.
    auto* first =
        new PanelRow("Tiling", QString("Arrange windows"), std::nullopt, false, new LookToggle(true));
    auto* second = new PanelRow("Gap", std::nullopt, QString("Too small"), true, nullptr);
    panel.content().addWidget(first);
    panel.content().addWidget(second);
    panel.resize(400, panel.sizeHint().height());
    // Showing the panel runs its layout, and the rows' and the card's geometry is read only after
    // that.
    panel.show();
    EXPECT_GE(first->height(), 44);
    EXPECT_GE(second->height(), 44);
    // The divider is the row's bottom pixel line, set in by 16 at the left and running to the
    // right edge: 16 + 384 = 400.
    EXPECT_EQ(first->divider(), QRect(16, first->height() - 1, 384, 1));
    // The true passed to the second row marks it as the last, which leaves its divider a null
    // rectangle.
    EXPECT_TRUE(second->divider().isNull());
    const QRect card = panel.card().geometry();
    EXPECT_EQ(card.left(), 0);
    EXPECT_EQ(card.width(), 400);
    EXPECT_GT(card.top(), 8);
    // QRect's bottom() is the last row inside the card, so adding 1 gives its lower edge. At least
    // 8 more pixels must remain below for the note.
    EXPECT_GE(panel.height(), card.bottom() + 1 + 8);
}

} // namespace
} // namespace brivola
