/*
 * Drives the real settings window over the simulated desktop, from clicks and key events to the
 * controller's settings and back to the widgets. The window is refreshed on a state change, and
 * its page is then built anew, so a test acts, settles and looks its widgets up again. Widgets are
 * found by object name, text or C++ type within the current page, while the tab buttons are found
 * in the view around it. Some tests compare pixels of the grabbed window with the palette, others
 * read the accessibility tree.
 */
#include "AccessibleTree.h"
#include "Platform/InputState.h"
#include "SettingsFixture.h"
#include "TilerCore/Key.h"
#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/Panel.h"
#include "TilerUI/Look/PillSegments.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <map>
#include <set>

namespace brivola {
namespace {

// Adds a window controller to the fixture, with its own model. Tests here reach that one through
// settings->model(); the base class's model stays unset unless makeModel is called.
class SettingsWindow : public SettingsFixture {
protected:
    SettingsController& make(UpdateControlling* withUpdates = nullptr) {
        // The outlets write to the same vectors as in makeModel, so copied and opened work alike
        // in both kinds of test.
        settings = std::make_unique<SettingsController>(
            desk.platform(), *controller, withUpdates,
            SettingsModel::Outlets{[this](const std::string& text) { copied.push_back(text); },
                                   [this](const std::string& url) { opened.push_back(url); }});
        // The shell refreshes the window after every state change.
        controller->onStateChange = [this] { settings->refresh(); };
        return *settings;
    }
    // The window refers to the controller and the desktop, so it goes before the base class takes
    // those down.
    ~SettingsWindow() override { settings.reset(); }

    // Lets the page be rebuilt after the change, as the event loop does.
    void settle() {
        // Pending events run first, then a rebuild that is still due is done at once. Widget
        // pointers into the page taken before this call may no longer be valid.
        QCoreApplication::processEvents();
        settings->view()->rebuildIfNeeded();
    }
    // Asked for on each use and not kept, because a rebuild can put another widget in the scroll
    // area.
    QWidget* page() const { return settings->view()->pageArea()->widget(); }
    // Searches the page only and gives null when nothing has that name, which tests use to show
    // that a widget is absent.
    template <typename W = QWidget> W* find(const QString& name) const { return page()->findChild<W*>(name); }
    // The interface's widgets carry no meta-object of their own, so they are told apart by their C++ type.
    template <typename W> QList<W*> every() const {
        QList<W*> found;
        for (QWidget* widget : page()->findChildren<QWidget*>()) {
            if (auto* typed = dynamic_cast<W*>(widget)) {
                found << typed;
            }
        }
        return found;
    }
    // Gives null when the page has no widget of that type.
    template <typename W> W* first() const {
        const auto found = every<W>();
        return found.isEmpty() ? nullptr : found.front();
    }
    // Lists the QLabel texts first and the LookLabel texts after them, so positions in the list
    // say something about page order only within one kind.
    QStringList labels() const {
        QStringList all;
        for (const QLabel* label : page()->findChildren<QLabel*>()) {
            all << label->text();
        }
        for (const LookLabel* label : every<LookLabel>()) {
            all << label->text();
        }
        return all;
    }
    // The texts of the warning lines, each shown after the warning symbol.
    QStringList warnings() const {
        QStringList all;
        for (const WarningLine* line : every<WarningLine>()) {
            all << line->text();
        }
        return all;
    }
    // The assertion leaves this helper but not the calling test, which goes on after the recorded
    // failure. The button may be gone on return, since settling can rebuild the page.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }
    // Matches the visible text or the accessible name, so that switches without a text are found
    // too. The first match wins.
    QAbstractButton* button(const QString& text) const {
        for (QAbstractButton* b : page()->findChildren<QAbstractButton*>()) {
            if (b->text() == text || b->accessibleName() == text) {
                return b;
            }
        }
        return nullptr;
    }

    std::unique_ptr<SettingsController> settings;
};

TEST_F(SettingsWindow, OneWindowThatOutlivesClosingAndFollowsTabRequests) {
    SettingsController& s = make();
    // Making the controller builds the model but no window; that waits for the first show().
    EXPECT_EQ(s.window(), nullptr);
    s.refresh(); // before any window: the model still follows the controller
    EXPECT_EQ(s.model().displayKey(), controller->pointerDisplayKey());

    s.show();
    QWidget* window = s.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Brivola Settings");
    EXPECT_EQ(s.view()->size(), QSize(780, 580));
    EXPECT_EQ(s.view()->tab(), SettingsTab::general);
    // Closing only hides the window: the same pointer must come back, visible, with showAbout().
    window->close();
    s.showAbout();
    EXPECT_EQ(s.window(), window);
    EXPECT_TRUE(window->isVisible());
    settle();
    EXPECT_EQ(s.view()->tab(), SettingsTab::about);
    // The request is used up once followed. If it stayed, a later refresh could pull the user back
    // to this tab.
    EXPECT_FALSE(s.model().requestedTab());
    EXPECT_EQ(find<QWidget>("pageTitle")->accessibleName(), "About");
    s.show();
    EXPECT_EQ(s.view()->tab(), SettingsTab::about) << "a later show keeps the tab";

    // The rail and the page title always agree.
    for (const SettingsTab tab : allSettingsTabs) {
        auto* entry = s.view()->findChild<QAbstractButton*>(
            QString::fromStdString("tab-" + std::string(toString(tab))));
        // click() also settles, so the title and the rail are read after the change of page.
        click(entry);
        EXPECT_EQ(find<QWidget>("pageTitle")->accessibleName().toStdString(), title(tab));
        const auto name = QString::fromStdString("tab-" + std::string(toString(tab)));
        EXPECT_TRUE(s.view()->findChild<QAbstractButton*>(name)->property("selected").toBool());
    }
}

TEST_F(SettingsWindow, GeneralPageEditsThroughTheControllerAndFollowsTheScreen) {
    SettingsController& s = make();
    s.show();
    settle();
    // The number comes from the controller, because it depends on the size of the platform's
    // screen, which the fixture copied to the simulated one.
    EXPECT_EQ(find<QLabel>("capacity")->text().toStdString(),
              "Grid holds up to " +
                  std::to_string(controller->capacity(LayoutStyle::grid, s.model().displayKey())) +
                  " windows on this screen. Each screen keeps its own layout; this is the screen this window "
                  "is on.");
    auto* styles = first<PillSegments>();
    ASSERT_EQ(styles->accessibleName(), "Layout");
    // Index 1 is the columns style, as the capacity sentence and the controller's preferences
    // confirm.
    styles->choose(1);
    settle();
    EXPECT_TRUE(find<QLabel>("capacity")->text().startsWith("Columns holds up to"));
    EXPECT_EQ(controller->prefs(s.model().displayKey()).style, LayoutStyle::columns);

    auto* tiling = first<LookToggle>();
    ASSERT_NE(tiling, nullptr);
    EXPECT_EQ(tiling->accessibleName(), "Arrange windows automatically");
    tiling->click();
    settle();
    EXPECT_FALSE(controller->settings().isEnabled);
    // Looked up again, because the switch that was clicked may have been replaced by the rebuild.
    EXPECT_FALSE(first<LookToggle>()->isChecked());

    // A change made elsewhere shows at once.
    controller->update([](TilerSettings& t) { t.gap = 7.5; });
    // The update ran the state change callback, which refreshed the window; settling builds the
    // page with the new gap. 7.5 is shown cut to 7.
    settle();
    EXPECT_TRUE(labels().contains("7 pt"));
}

TEST_F(SettingsWindow, WithReducedMotionASwitchShowsItsNewStateAtOnce) {
    // Set before the window is made, so that the switch knows of it from the start.
    desk.setAppearance({.reduceMotion = true});
    SettingsController& s = make();
    s.show();
    settle();
    auto* tiling = first<LookToggle>();
    ASSERT_NE(tiling, nullptr);
    // The picture to compare with: a switch that was off from the beginning. It is a child of the
    // window to get the same look, and sized by hand since no layout does it.
    LookToggle resting(false, s.window());
    resting.resize(resting.sizeHint());
    // There is no settle() between click and grab: a switch still sliding would differ from the
    // resting one in this very picture.
    tiling->click();
    EXPECT_EQ(tiling->grab().toImage(), resting.grab().toImage());
}

TEST_F(SettingsWindow, FocusPageSlidersFollowTheirSwitches) {
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-focus"));
    EXPECT_TRUE(labels().contains("35%"));
    EXPECT_TRUE(labels().contains("0.3 s"));
    auto sliders = page()->findChildren<QSlider*>("slider");
    ASSERT_EQ(sliders.size(), 2);
    // Both switches that the sliders belong to are off by default.
    EXPECT_FALSE(sliders[0]->isEnabled() || sliders[1]->isEnabled());
    QList<LookToggle*> toggles = every<LookToggle>();
    ASSERT_EQ(toggles.size(), 6);
    // The default state of the six switches in the order they are found on the page; a new or
    // moved switch changes this list.
    const std::vector<bool> defaults{false, false, false, true, true, true};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(toggles[i]->isChecked(), defaults[i]) << i;
    }

    toggles[0]->click(); // Dim the other windows
    settle();
    // Fetched again, since the click rebuilt the page and the earlier pointers belong to the old
    // one.
    sliders = page()->findChildren<QSlider*>("slider");
    EXPECT_TRUE(sliders[0]->isEnabled());
    // A drag writes every value it passes through; the page waits for the release to rebuild.
    emit sliders[0]->sliderPressed();
    // The maximum is a dim amount of 0.8, which the controller must already hold before the
    // release.
    sliders[0]->setValue(sliders[0]->maximum());
    settle();
    EXPECT_DOUBLE_EQ(controller->settings().dimAmount, 0.8);
    // The same pointer means that the page was not replaced, although the setting changed and
    // settle() ran. A rebuild here would take the slider away in the middle of the drag.
    EXPECT_EQ(page()->findChildren<QSlider*>("slider")[0], sliders[0]) << "not rebuilt under the pointer";
    emit sliders[0]->sliderReleased();
    // With the release the rebuild is allowed again, and the label catches up with 80%.
    settle();
    EXPECT_TRUE(labels().contains("80%"));
}

TEST_F(SettingsWindow, WithoutACompositorDimmingIsOffAndSaysWhy) {
    // Dimming is wanted in the settings, so a switch shown as off can come only from the missing
    // compositor.
    controller->update([](TilerSettings& settings) { settings.dimOthers = true; });
    desk.setCompositing(false);
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-focus"));
    EXPECT_TRUE(warnings().contains(DimmingAvailability::unavailable));
    LookToggle* dim = every<LookToggle>().at(0);
    EXPECT_FALSE(dim->isEnabled());
    EXPECT_FALSE(dim->isChecked()) << "no dimming shows as on";
    EXPECT_FALSE(page()->findChildren<QSlider*>("slider")[0]->isEnabled());
    // Showing the switch as off must not write to the settings, or dimming would not come back
    // when a compositor starts.
    EXPECT_TRUE(controller->settings().dimOthers) << "the setting waits for a compositor";

    // One starts: the next refresh offers dimming again.
    desk.setCompositing(true);
    // Called directly, because no setting changed that would run the state change callback.
    s.refresh();
    settle();
    EXPECT_FALSE(warnings().contains(DimmingAvailability::unavailable));
    EXPECT_TRUE(every<LookToggle>().at(0)->isEnabled());
    EXPECT_TRUE(every<LookToggle>().at(0)->isChecked());
}

TEST_F(SettingsWindow, ALoneKeyWithoutAStoredCodeGetsTheModifierHint) {
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-keyboard"));
    click(find<QAbstractButton>("chord-layoutGrid"));
    const std::string hint(SettingsModel::modifierHint);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::string> message;
    };
    // Shift alone may be the start of a combination, so it gets no hint. MediaPlay has no stored
    // code and F13 has one, 105, but alone both lack a modifier and get the same hint.
    const Case cases[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_MediaPlay, Qt::NoModifier, hint},
        {Qt::Key_F13, Qt::NoModifier, hint},
    };
    for (const Case& c : cases) {
        // Clears the hint of the row before, which would otherwise pass for the answer to this
        // press.
        s.model().setMessage(std::nullopt);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(s.view(), &press);
        settle();
        EXPECT_EQ(s.model().message(), c.message) << c.key;
        EXPECT_EQ(s.model().recording(), TilerAction::layoutGrid) << "still waiting";
    }
    EXPECT_TRUE(labels().contains(QString::fromStdString(hint)));
    // The same F13 is taken once it comes with modifiers, and is stored under its code 105.
    QKeyEvent taken(QEvent::KeyPress, Qt::Key_F13, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(s.view(), &taken);
    EXPECT_EQ(controller->settings().shortcuts.combo(TilerAction::layoutGrid),
              (KeyCombo{105, {Modifiers::control, Modifiers::option}}));
}

TEST_F(SettingsWindow, KeyboardPageRecordsKeysPressedInAnyWindow) {
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-keyboard"));
    // The reset button appears only for a shortcut that differs from its default; it is back below
    // once J is recorded.
    EXPECT_FALSE(find<QAbstractButton>("reset-layoutGrid"));
    // Ctrl and Alt make up the default prefix, and the page marks each prefix key that is on.
    EXPECT_TRUE(find<QAbstractButton>("Ctrl")->property("selected").toBool());
    EXPECT_FALSE(find<QAbstractButton>("Shift")->property("selected").toBool());

    click(find<QAbstractButton>("chord-layoutGrid"));
    EXPECT_EQ(s.model().recording(), TilerAction::layoutGrid);
    EXPECT_TRUE(labels().contains("Press keys…"));
    {
        // The waiting pill is the soft accent over its card, ringed in the accent, not a solid accent.
        auto* pill = find<QWidget>("chord-layoutGrid");
        const QImage shot = s.window()->grab().toImage();
        // Taken at half the pill's width, 4 pixels below its top edge, and mapped to the window
        // because the picture is of the whole window.
        const QColor inside = shot.pixelColor(pill->mapTo(s.window(), QPoint(pill->width() / 2, 4)));
        const LookPalette palette = look(s.window());
        // Mixes 16 percent accent into the card: a card channel of 20 and an accent of 200 give
        // 16.8 + 32, about 49. A solid pill would show 200.
        const auto over = [](int card, int accent) { return 0.84 * card + 0.16 * accent; };
        // The tolerance of 3 leaves room for rounding in the blending.
        EXPECT_NEAR(inside.blue(), over(palette.panel.blue(), palette.accent.blue()), 3);
        EXPECT_NEAR(inside.green(), over(palette.panel.green(), palette.accent.green()), 3);
    }

    // A press in another window of the application is caught and reaches no view there.
    QWidget other;
    other.show();
    // Ctrl+Alt+T belongs to another action, so the press is refused and the recording goes on;
    // this lets the next press follow without another click.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(&other, &plain);
    settle();
    EXPECT_TRUE(labels().contains("Ctrl+Alt+T already does “Turn tiling on or off”. Pick other keys."));
    // Ctrl+Alt+J is free: it is stored, as code 38, and ends the recording.
    QKeyEvent free(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(&other, &free);
    settle();
    EXPECT_FALSE(s.model().recording());
    EXPECT_EQ(controller->settings().shortcuts.combo(TilerAction::layoutGrid),
              (KeyCombo{38, {Modifiers::control, Modifiers::option}}));
    EXPECT_TRUE(find<QAbstractButton>("reset-layoutGrid"));

    // The only prefix key left on stays on.
    click(find<QAbstractButton>("Ctrl"));
    // The click on Ctrl has left Alt as the whole prefix, so this click must change nothing;
    // without a prefix the shortcuts would lose their modifiers.
    click(find<QAbstractButton>("Alt"));
    EXPECT_EQ(controller->settings().shortcuts.prefix, Modifiers::option);
    EXPECT_TRUE(find<QAbstractButton>("Alt")->property("selected").toBool());

    click(button("Reset all shortcuts"));
    // A default-made map is the reset state, so prefix and recorded keys are both back.
    EXPECT_EQ(controller->settings().shortcuts, ShortcutMap{});
    EXPECT_FALSE(find<QAbstractButton>("reset-layoutGrid"));
}

TEST_F(SettingsWindow, KeyboardRowsMarkShortcutsThatCouldNotBeSetUp) {
    // Another program holds the keys of "Swap with the window on the left".
    desk.reserveHotKey(Key::left, modifierFlag::control | modifierFlag::option);
    // Started after the keys were reserved, so that setting up this one shortcut fails.
    controller->start();
    SettingsController& s = make();
    s.showKeyboard();
    settle();
    EXPECT_EQ(warnings(), QStringList{"Another program holds these keys"}) << "only the one row";
    // A wider page would need sideways scrolling, so its smallest width is held to that of the
    // viewport.
    EXPECT_LE(page()->minimumSizeHint().width(), s.view()->pageArea()->viewport()->width())
        << "the warning fits beside the keys: the page does not grow wider than its window";

    // Recording those keys for another action names the holder and stores nothing.
    click(find<QAbstractButton>("chord-layoutGrid"));
    // This window is never shown; the event sent to it is still caught for the recorder.
    QWidget other;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(&other, &press);
    settle();
    EXPECT_TRUE(
        labels().contains("Ctrl+Alt+\u2190 already does \u201CSwap with the window on the left\u201D. "
                          "Pick other keys."))
        << "the map's own action comes first";
    // With the action off, its keys clash with nothing in the map, and the same press now reaches
    // the check for other programs.
    controller->update([](TilerSettings& t) { t.shortcuts.disable(TilerAction::swapLeft); });
    settle();
    QApplication::sendEvent(&other, &press);
    settle();
    EXPECT_TRUE(labels().contains(
        "Ctrl+Alt+\u2190 is held by another program (the window manager, for example). Pick other keys."));
    // Both refusals leave the recording open, and nothing was stored for layoutGrid.
    EXPECT_EQ(s.model().recording(), TilerAction::layoutGrid);
    controller->stop();
}

TEST_F(SettingsWindow, GlobalShortcutsRestWhileTheOpenWindowWaitsForKeys) {
    controller->start();
    // The number with the default shortcuts set up; the later checks for 29 show that every one of
    // them came back after the pause.
    ASSERT_EQ(desk.hotKeyCount(), 29u);
    SettingsController& s = make();
    s.showKeyboard();
    settle();
    click(find<QAbstractButton>("chord-layoutGrid"));
    EXPECT_TRUE(controller->areShortcutsSuspended());
    EXPECT_EQ(desk.hotKeyCount(), 0u) << "the keys reach the recorder, not the shortcuts";
    // The window takes the keyboard as long as it waits for keys, and must give it up again when
    // hidden or done.
    EXPECT_EQ(QWidget::keyboardGrabber(), s.window());

    // Hidden, the window waits for nothing; shown again, it waits once more.
    s.window()->hide();
    // Hiding does not end the recording in the model; it only lifts the suspension, which is why
    // showing the window again brings it back.
    EXPECT_FALSE(controller->areShortcutsSuspended());
    EXPECT_EQ(desk.hotKeyCount(), 29u);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    s.show();
    settle();
    EXPECT_TRUE(controller->areShortcutsSuspended());

    QWidget other;
    // Escape alone cancels the recording. That must also release the shortcuts and the keyboard,
    // not merely the state in the model.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &escape);
    settle();
    EXPECT_FALSE(s.model().recording());
    EXPECT_FALSE(controller->areShortcutsSuspended());
    EXPECT_EQ(desk.hotKeyCount(), 29u);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    controller->stop();
}

TEST_F(SettingsWindow, AnotherTabOpensAtItsTopWhileARebuildKeepsThePlace) {
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-keyboard"));
    QScrollBar* bar = s.view()->pageArea()->verticalScrollBar();
    // The page must be long enough to scroll to 200, or the bar would stop earlier and the check
    // below would mean nothing.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    // A new message makes the page rebuild without a change of tab.
    s.model().setMessage("A note");
    settle();
    EXPECT_EQ(bar->value(), 200) << "the same page rebuilt";

    click(s.view()->findChild<QAbstractButton*>("tab-focus"));
    // This page has to scroll as well; with nothing to scroll, a position of 0 would be no proof
    // of a reset.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // Moved to the end first, so that the next tab would show it if it took over the old position.
    bar->setValue(bar->maximum());
    click(s.view()->findChild<QAbstractButton*>("tab-keyboard"));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SettingsWindow, ScrollBarsAndSlidersAreInTheLookAndADisabledSliderIsNotLit) {
    SettingsController& s = make();
    s.show();
    // Lays a partly transparent colour over an opaque one, channel by channel: 200 at alpha 0.5
    // over 100 gives 150. The palette's text and line colours need this before they can be
    // compared with drawn pixels.
    const auto over = [](const QColor& top, const QColor& bottom) {
        const double a = top.alphaF();
        return QColor(static_cast<int>(std::lround(top.red() * a + bottom.red() * (1 - a))),
                      static_cast<int>(std::lround(top.green() * a + bottom.green() * (1 - a))),
                      static_cast<int>(std::lround(top.blue() * a + bottom.blue() * (1 - a))));
    };
    // Allows a difference of 3 in each channel for rounding in the drawing.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    for (const AppearanceChoice choice : {AppearanceChoice::dark, AppearanceChoice::light}) {
        SCOPED_TRACE(std::string(toString(choice)));
        // The choice goes in through the model, and the refresh applies it to the window that is
        // already open.
        s.model().bind(&TilerSettings::appearance).set(choice);
        s.refresh();
        settle();
        const LookPalette palette = look(s.window());
        EXPECT_EQ(palette.canvas, choice == AppearanceChoice::dark ? LookPalette::dark().canvas
                                                                   : LookPalette::light().canvas);

        click(s.view()->findChild<QAbstractButton*>("tab-keyboard"));
        QScrollBar* bar = s.view()->pageArea()->verticalScrollBar();
        QImage shot = s.window()->grab().toImage();
        // The page was just opened and stands at its top, so the handle covers this point near the
        // upper end of the bar, while the point near the lower end is bare track.
        const QPoint handle = bar->mapTo(s.window(), QPoint(4, 14));
        const QPoint track = bar->mapTo(s.window(), QPoint(4, bar->height() - 8));
        EXPECT_TRUE(near(shot.pixelColor(handle), over(palette.textTertiary, palette.canvas)))
            << shot.pixelColor(handle).name().toStdString();
        EXPECT_TRUE(near(shot.pixelColor(track), palette.canvas)) << "no stock groove";

        click(s.view()->findChild<QAbstractButton*>("tab-focus"));
        // Looks up the slider and grabs the window on each call, because switching dimming
        // rebuilds the page. The point, 12 pixels from the left at half height, lies in the filled
        // part.
        const auto sliderFill = [&] {
            auto* slider = find<QSlider>("slider");
            const QImage image = s.window()->grab().toImage();
            return image.pixelColor(slider->mapTo(s.window(), QPoint(12, slider->height() / 2)));
        };
        ASSERT_FALSE(find<QSlider>("slider")->isEnabled()) << "dimming is off";
        const QColor idle = sliderFill();
        // The filled part in the tertiary text colour over the groove, where a live one is the accent.
        const QColor groove = over(palette.hairlineStrong, palette.panel);
        // Two layers are worked out: the groove's line colour over the panel, then the tertiary
        // text colour over that result.
        EXPECT_TRUE(near(idle, over(palette.textTertiary, groove))) << idle.name().toStdString();
        click(button("Dim the other windows"));
        ASSERT_TRUE(find<QSlider>("slider")->isEnabled());
        const QColor live = sliderFill();
        EXPECT_TRUE(near(live, palette.accent)) << live.name().toStdString();
        // Turns dimming off again, so that the next appearance also begins with a disabled slider.
        click(button("Dim the other windows"));
    }
}

TEST_F(SettingsWindow, TheOpenWindowFollowsTheDesktopsAppearanceAsItChanges) {
    SettingsController& s = make();
    // The model is there before the window, so the window opens with the choice to follow the
    // desktop.
    s.model().bind(&TilerSettings::appearance).set(AppearanceChoice::system);
    s.show();
    settle();
    // Reads a point 4 pixels in from the bottom right corner, where the bare canvas shows. It
    // settles first, so the picture is taken after the rebuild.
    const auto canvasShown = [&] {
        settle();
        return s.window()->grab().toImage().pixelColor(SettingsView::width - 4, SettingsView::height - 4);
    };

    desk.setAppearance({.dark = false});
    // Runs the simulated desktop until its work is done, so that the change of appearance has
    // reached the window.
    desk.runUntilIdle();
    EXPECT_EQ(look(s.window()), LookPalette::light());
    EXPECT_EQ(canvasShown().rgb(), LookPalette::light().canvas.rgb());

    desk.setAppearance({.dark = true, .increasedContrast = true});
    desk.runUntilIdle();
    EXPECT_EQ(look(s.window()), LookPalette::dark().increasedContrast(true));
    // Increased contrast leaves the canvas as it is, so the plain dark palette gives the expected
    // colour here.
    EXPECT_EQ(canvasShown().rgb(), LookPalette::dark().canvas.rgb());
    // Fetched after canvasShown() has settled, so this panel belongs to the new page; its hairline
    // shows that the contrast reached the page and not just the window.
    const auto* panel = first<Panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(look(panel).hairline, LookPalette::dark().increasedContrast(true).hairline) << "pages rebuilt";

    // A chosen appearance stands whatever the desktop prefers; its contrast still counts.
    s.model().bind(&TilerSettings::appearance).set(AppearanceChoice::light);
    s.refresh();
    // Dark is still on and only the contrast changes, so the light palette expected below shows
    // that the chosen appearance won and the contrast was followed.
    desk.setAppearance({.dark = true, .increasedContrast = false});
    desk.runUntilIdle();
    EXPECT_EQ(look(s.window()), LookPalette::light());
}

TEST_F(SettingsWindow, AboutPageShowsUpdatesAndTheReportInItsBox) {
    FakeUpdates updates;
    // Updates are unavailable although automatic checks are on: the page must show the switch as
    // on and yet not let it be used.
    updates.available = false;
    updates.automatic = true;
    updates.channel = "beta";
    // Set before the window is made. The raw version is shown in its readable form, "2.1.0 beta
    // 3".
    desk.system().facts().bundleInfo["CFBundleShortVersionString"] = "2.1.0-beta.3";
    SettingsController& s = make(&updates);
    s.showAbout();
    settle();
    EXPECT_TRUE(labels().contains("You are on the beta channel"));
    EXPECT_TRUE(labels().contains("Updates are off in this build"));
    EXPECT_FALSE(button("Check now")->isEnabled());
    auto* automatic = first<LookToggle>();
    EXPECT_TRUE(automatic->isChecked() && !automatic->isEnabled());
    EXPECT_EQ(find<QLabel>("version")->text(), "2.1.0 beta 3");

    EXPECT_FALSE(find<QWidget>("report"));
    click(button("Email support"));
    auto* box = find<QScrollArea>("report");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->height(), 180);
    // The box must hold exactly the model's report, the same text that was copied.
    EXPECT_EQ(find<QLabel>("reportText")->text().toStdString(), *s.model().reportText());
    EXPECT_TRUE(find<QLabel>("copiedNote"));
    EXPECT_EQ(copied.size(), 1u);
    EXPECT_EQ(opened.size(), 1u);
    // Hiding removes the box and the note about the copy together.
    click(button("Hide report"));
    EXPECT_FALSE(find<QWidget>("report"));
    EXPECT_FALSE(find<QWidget>("copiedNote"));
}

TEST_F(SettingsWindow, ActivityAndAppsPagesListAndResetThroughTheController) {
    controller->update([](TilerSettings& t) {
        // Fifteen windows at 6 seconds each make 90 seconds, which the page cuts to "1 min".
        t.activity.days["2001-01-01"] = {.windowsTiled = 15, .keyboardActions = 2};
        t.policy.excludedApps = {"org.zed", "Org.Alpha"};
        t.policy.rules = {{.app = "org.zed", .titlePrefix = "Pic"}, {.app = "org.zed", .titlePrefix = "Pic"}};
    });
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-activity"));
    EXPECT_TRUE(labels().contains("1 min"));
    EXPECT_TRUE(labels().contains("15"));
    click(button("Reset the numbers"));
    EXPECT_TRUE(controller->settings().activity.days.empty());
    EXPECT_FALSE(labels().contains("15"));

    click(s.view()->findChild<QAbstractButton*>("tab-apps"));
    const QStringList shown = labels();
    // The names are compared byte by byte, so the capital O comes before the small one whatever
    // the letters after it.
    EXPECT_LT(shown.indexOf("Org.Alpha"), shown.indexOf("org.zed")) << "upper case sorts first";
    EXPECT_TRUE(shown.contains("Add another"));
    EXPECT_TRUE(shown.contains("Windows starting “Pic”"));
    // The last Remove belongs to the second rule: both equal rules go.
    auto removes = page()->findChildren<QAbstractButton*>();
    QList<QAbstractButton*> removeButtons;
    for (QAbstractButton* b : removes) {
        if (b->text() == "Remove") {
            removeButtons << b;
        }
    }
    // Two apps and two rules, each with its own Remove button.
    ASSERT_EQ(removeButtons.size(), 4);
    // Rules are removed by their value and not by their position, so one click empties the list.
    click(removeButtons.last());
    EXPECT_TRUE(controller->settings().policy.rules.empty());
    EXPECT_TRUE(labels().contains("None yet"));

    // An app left alone that is not running shows the name of its desktop entry.
    controller->update([](TilerSettings& t) { t.policy.excludedApps = {"com.example.notes", "maps"}; });
    s.refresh();
    settle();
    const QStringList named = labels();
    EXPECT_TRUE(named.contains("Notes"));
    EXPECT_FALSE(named.contains("com.example.notes"));
    EXPECT_TRUE(named.contains("Maps")) << "a window class of another case still finds its entry";
}

TEST_F(SettingsWindow, AssistiveTechnologyReadsThePageTitleAsAHeadingAndTheSelectedTab) {
    SettingsController& s = make();
    s.show();
    settle();
    // Turns each tab into one line of text, with marks for selected and not selectable, so that a
    // single comparison covers order, names and states.
    const auto read = [&s] {
        std::vector<std::string> tabs;
        for (const ReadElement& tab :
             readTree(*s.window(), [](const ReadElement& e) { return e.role == QAccessible::PageTab; })) {
            tabs.push_back(tab.name.toStdString() + (tab.state.selectable ? "" : " (not selectable)") +
                           (tab.state.selected ? " selected" : ""));
        }
        return tabs;
    };
    const auto headings = [&s] {
        std::vector<std::string> names;
        for (const ReadElement& heading :
             readTree(*s.window(), [](const ReadElement& e) { return e.role == QAccessible::Heading; })) {
            names.push_back(heading.name.toStdString());
        }
        return names;
    };
    EXPECT_EQ(read(), (std::vector<std::string>{"General selected", "Focus", "Keyboard", "Apps", "Activity",
                                                "About"}));
    ASSERT_FALSE(headings().empty());
    // The first heading has to be the page's title; cards may add headings after it.
    EXPECT_EQ(headings().front(), "General") << "the page's title heads the page";

    // Pressed through its action, as a screen reader presses it.
    QAccessibleInterface* keyboard =
        QAccessible::queryAccessibleInterface(s.view()->findChild<QAbstractButton*>("tab-keyboard"));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(keyboard->actionInterface(), nullptr);
    keyboard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press goes through the same path as a click, so the page needs the same settling before
    // the tree is read again.
    settle();
    EXPECT_EQ(read(), (std::vector<std::string>{"General", "Focus", "Keyboard selected", "Apps", "Activity",
                                                "About"}));
    EXPECT_EQ(headings().front(), "Keyboard");
}

TEST_F(SettingsWindow, EveryPagesCardsEndAtTheSameEdgeWhetherThePageScrollsOrNot) {
    SettingsController& s = make();
    s.show();
    // Collects the right edges of the cards for each tab. A set keeps equal edges once, so one
    // entry means that the cards line up.
    std::map<std::string, std::set<int>> rightEdges;
    for (const SettingsTab tab : allSettingsTabs) {
        click(s.view()->findChild<QAbstractButton*>(QString("tab-") + toString(tab).data()));
        settle();
        for (const Panel* card : every<Panel>()) {
            // Measured in the view and not in the page, so that the width taken by a scroll bar
            // would show as a different edge.
            rightEdges[std::string(toString(tab))].insert(
                card->mapTo(s.view(), QPoint(card->width(), 0)).x());
        }
    }
    std::set<int> all;
    for (const auto& [tab, edges] : rightEdges) {
        EXPECT_EQ(edges.size(), 1u) << tab;
        all.insert(edges.begin(), edges.end());
    }
    EXPECT_EQ(all.size(), 1u) << "the About page, which does not scroll, is as wide as the others";
    // A tab without a card never enters the map and would slip past the checks above, so the
    // number of tabs is compared as well.
    EXPECT_EQ(rightEdges.size(), std::size(allSettingsTabs));
}

TEST_F(SettingsWindow, AppsLeftAloneShowTheirEntrysNameAndIconOrTheirIdentity) {
    const std::set<std::string> stored{"Gdebi-gtk", "crashhelper", "maps"};
    controller->update([&](TilerSettings& t) { t.policy.excludedApps = stored; });
    SettingsController& s = make();
    s.show();
    click(s.view()->findChild<QAbstractButton*>("tab-apps"));
    std::map<std::string, bool> iconOf;
    for (const QWidget* row : page()->findChildren<QWidget*>("row")) {
        const auto* icon = row->findChild<QLabel*>("appIcon");
        // Rows without an icon label are other settings and are passed over; a label with an empty
        // pixmap counts as an app without an icon.
        if (icon != nullptr) {
            iconOf[row->accessibleName().toStdString()] = !icon->pixmap().isNull();
        }
    }
    EXPECT_EQ(iconOf,
              (std::map<std::string, bool>{{"Crash Helper", true}, {"Gdebi-gtk", false}, {"Maps", true}}))
        << "an entry the menus leave out names its app too; no entry, the identity";
    // Names are looked up for display only. Writing "Maps" back for "maps" would change which
    // windows the setting applies to.
    EXPECT_EQ(controller->settings().policy.excludedApps, stored) << "what is stored stays as it was";
}

TEST_F(SettingsWindow, TextsFromOutsideShowAsTypedNotAsMarkup) {
    // Markup in a version text, set before the window reads it.
    desk.system().facts().bundleInfo["CFBundleShortVersionString"] = "<b>2.0</b>";
    SettingsController& s = make();
    s.showAbout();
    settle();
    auto* version = find<QLabel>("version");
    ASSERT_NE(version, nullptr);
    // Drawn as markup, the label would need only the room of a bold "2.0".
    EXPECT_GE(version->sizeHint().width(), QFontMetrics(version->font()).horizontalAdvance("<b>2.0</b>"));
}

TEST_F(SettingsWindow, TheRailCarriesTheMarkInTheAccentsTextColour) {
    SettingsController& s = make();
    s.show();
    settle();
    QWidget* mark = s.view()->findChild<QWidget*>("railMark");
    ASSERT_NE(mark, nullptr);
    // The colour is taken from the mark's own look, so the test holds for whichever palette is in
    // use.
    const QColor accent = look(mark).accentText;
    const QImage image = mark->grab().toImage();
    int tinted = 0;
    // The bounds start reversed, so the first matching pixel sets both of them.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == accent.rgb()) {
                ++tinted;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Needed before the next check: with no matching pixel at all, left + right would be width - 1
    // and pass as centred.
    EXPECT_GT(tinted, 20);
    // For a centred mark the two margins are equal: in a width of 40, columns 10 to 29 add up to
    // 39, which is width - 1.
    EXPECT_NEAR(left + right, image.width() - 1, 3) << "centred in its place";
}

TEST_F(SettingsWindow, AControlUsedFromTheKeyboardKeepsTheFocusAcrossItsOwnChange) {
    SettingsController& s = make();
    s.show();
    settle();
    // Without an active window QApplication::focusWidget() would give null, and the key would have
    // no receiver.
    QApplication::setActiveWindow(s.window());
    auto* gap = find<QSlider>("slider");
    ASSERT_NE(gap, nullptr);
    gap->setFocus();
    for (const double expected : {10.0, 12.0}) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // Sent to whatever has the focus now. The second press therefore goes to the slider of the
        // rebuilt page, and reaches 12 only if the focus was carried over.
        QApplication::sendEvent(QApplication::focusWidget(), &right);
        settle();
        EXPECT_EQ(controller->settings().gap, expected);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The name shows that the focus is on the same control as before, although the widget is a
        // new one. The old pointer is just compared, not read through.
        EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Space between windows");
        EXPECT_NE(QApplication::focusWidget(), gap) << "the page was built afresh";
    }
}

} // namespace
} // namespace brivola
