/*
 * Checks that a pop-up menu, a rename dialog and an app chooser wear the palette, by grabbing them
 * as images and comparing a few pixels away from text and edges. The menu is driven from inside
 * its own event loop, the dialogs directly. The later tests change the palette while a window is
 * open, once through the simulated desktop and once through the window it was opened from, and
 * look again.
 */
#include "Platform/Sim/SimDesktop.h"
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/MenuPanel/RenameDialog.h"
#include "TilerUI/Settings/AppChooser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace brivola {
namespace {

::testing::AssertionResult near(const QColor& shown, const QColor& wanted, int slack = 3) {
    // Compares channel by channel and leaves opacity out. With the usual slack a red of 50 passes
    // for 47 and 51 does not.
    if (std::abs(shown.red() - wanted.red()) <= slack && std::abs(shown.green() - wanted.green()) <= slack &&
        std::abs(shown.blue() - wanted.blue()) <= slack) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << shown.name().toStdString() << " is not " << wanted.name().toStdString();
}

struct Look {
    const char* name;
    // A reference, not a copy, so the palettes have to live as long as the table.
    const LookPalette& palette;
};
const Look looks[] = {{"dark", LookPalette::dark()}, {"light", LookPalette::light()}};

TEST(LookSheet, APopUpMenuIsARoundedCardInThePaletteAndAnswersTheKeyboard) {
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        QWidget root;
        LookRoot::install(root, l.palette, true);
        std::vector<int> chosen;
        // Owned by root, which deletes it at the end of the pass.
        auto* menu = new LookMenu(
            {"Dark", "Light", "System"}, 0, "Appearance", [&](int i) { chosen.push_back(i); }, &root);
        root.show();
        QImage shot;
        QString family;
        // Queued before the click, because click() comes back only after the menu has closed. The
        // timer fires while the menu is open, and that is when it can be grabbed and sent keys.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(open, nullptr);
            family = open->font().family();
            // Grabbed before the keys are sent, since Return closes the menu.
            shot = open->grab().toImage();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(open, &down);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(open, &enter);
        });
        menu->click();
        EXPECT_EQ(chosen, std::vector{1}) << "down from the current entry, then Return";
        // A failed ASSERT inside the lambda leaves just the lambda, so the empty image is caught
        // here before its pixels are read.
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(family, "Inter");
        EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0) << "rounded corners";
        // The current entry is lit in the accent; below it the card shows the palette's panel.
        const QColor lit = shot.pixelColor(shot.width() - 12, 12);
        EXPECT_TRUE(near(lit, l.palette.accent));
        const QColor card = shot.pixelColor(shot.width() - 12, shot.height() - 12);
        EXPECT_TRUE(near(card, l.palette.panel));
    }
}

TEST(LookSheet, TheRenameBoxIsInTheLook) {
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        RenameDialog dialog(
            "Mail", [&l] { return l.palette; }, SilentDesktopLook::shared());
        dialog.show();
        EXPECT_EQ(dialog.field().text(), "Mail");
        EXPECT_TRUE(dialog.renameButton().isDefault());
        const QImage shot = dialog.grab().toImage();
        EXPECT_TRUE(near(shot.pixelColor(4, 4), l.palette.panel)) << "the card's colours";
        // Near the right end of the field, beyond the short text, where the plain background
        // shows.
        const QPoint field =
            dialog.field().mapTo(&dialog, QPoint(dialog.field().width() - 10, dialog.field().height() / 2));
        EXPECT_TRUE(near(shot.pixelColor(field), l.palette.raised));
        const QPushButton& rename = dialog.renameButton();
        // Four pixels below the button's top edge, above its label.
        const QPoint button = rename.mapTo(&dialog, QPoint(rename.width() / 2, 4));
        EXPECT_TRUE(near(shot.pixelColor(button), l.palette.accent));
        EXPECT_EQ(rename.font().family(), "Inter");

        dialog.field().setText("Code");
        dialog.renameButton().click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The text must still be readable after the dialog has closed, as a caller asks for it
        // then.
        EXPECT_EQ(dialog.typed(), "Code");
    }
}

TEST(LookSheet, TheRenameBoxSaysWhatItDoesKeepsItsSizeStandsOverThePanelAndFollowsTheDesktop) {
    SimDesktop desk;
    desk.setAppearance({.dark = true});
    // Handed over as a function that reads the desk anew on a call, so the open dialog can ask
    // again after a change. A palette passed by value would stay dark.
    const auto palette = [&desk] {
        return LookRoot::palette(AppearanceChoice::system, LookEnvironment::read(desk));
    };
    QWidget panel;
    // Shown first so that it has a native window, which the dialog's window is then tied to.
    panel.show();
    RenameDialog dialog("Mail", palette, desk, &panel);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Rename Workspace");
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a fixed size";
    EXPECT_FALSE(dialog.minimumSize().isEmpty());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Qt's window types share bits, so the type is cut out with the mask and compared whole.
    // Testing the Dialog flag alone would not rule out other types.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint) &&
                !flags.testFlag(Qt::WindowMinimizeButtonHint));
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), panel.windowHandle());

    // Light while open: the box, its field and its buttons at once.
    desk.setAppearance({.dark = false});
    // Lets the desk carry out what is due, so the change has reached the dialog before it is read.
    desk.runDue();
    const LookPalette& light = LookPalette::light();
    EXPECT_EQ(look(&dialog), light);
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(near(shot.pixelColor(4, 4), light.panel));
    const QPoint field =
        dialog.field().mapTo(&dialog, QPoint(dialog.field().width() - 10, dialog.field().height() / 2));
    EXPECT_TRUE(near(shot.pixelColor(field), light.raised));
    // Qt's own palette has to follow as well, since plain child widgets take their colours from
    // it.
    EXPECT_EQ(dialog.palette().color(QPalette::WindowText), light.text);
}

TEST(LookSheet, TheAppChooserFollowsTheWindowItWasOpenedFrom) {
    QWidget window;
    LookRoot::install(window, LookPalette::dark(), true);
    auto* page = new QWidget(&window);
    // Built with the dark palette and a page inside the window as parent, so the later change has
    // to reach it through that parent.
    AppChooser chooser({{.identity = "org.example.Mail", .name = "Mail", .icon = "", .entryId = ""}},
                       look(page), page);
    chooser.show();
    // Installing again on the same window replaces its palette while the chooser is open.
    LookRoot::install(window, LookPalette::light(), true);
    EXPECT_EQ(look(&chooser), LookPalette::light());
    const QImage shot = chooser.grab().toImage();
    EXPECT_TRUE(near(shot.pixelColor(4, 4), LookPalette::light().canvas));
    const QPoint list =
        chooser.list().mapTo(&chooser, QPoint(chooser.list().width() / 2, chooser.list().height() - 20));
    EXPECT_TRUE(near(shot.pixelColor(list), LookPalette::light().panel));
}

} // namespace
} // namespace brivola
