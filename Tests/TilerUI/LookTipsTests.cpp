/*
 * Shows a real tooltip under each of four palettes and compares its text, font and pixels with the
 * palette installed on the window below it. The tips are installed once on the application and the
 * palette per window, so a tip has to take its colours from the widget it belongs to.
 */
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookTips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// Qt keeps its tip label private, so it is found among the top-level windows by the object name Qt
// gives it. The result is null when no such label is visible.
QLabel* shownTip() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "qtooltip_label" && window->isVisible()) {
            return qobject_cast<QLabel*>(window);
        }
    }
    return nullptr;
}

TEST(LookTipsTest, ATipIsDrawnInThePaletteOfItsWindow) {
    LookTips::install(*qApp);
    const struct {
        const char* name;
        LookPalette palette;
    } looks[] = {
        {"dark", LookRoot::palette(true, false)},
        {"light", LookRoot::palette(false, false)},
        {"dark, more contrast", LookRoot::palette(true, true)},
        {"light, more contrast", LookRoot::palette(false, true)},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        QWidget window;
        LookRoot::install(window, l.palette, true);
        auto* button = new QWidget(&window);
        button->setGeometry(10, 10, 40, 20);
        button->setToolTip(QString("Tip in ") + l.name);
        window.show();
        // A help event is what Qt sends after the hover delay; sending it directly avoids the
        // wait.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QLabel* tip = shownTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), button->toolTip());
        EXPECT_EQ(tip->font().family(), "Inter");
        const QImage shot = tip->grab().toImage();
        // Inside the rounded card, away from its text: the panel's colour; on its edge, the hairline's.
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 2).rgb(), l.palette.panel.rgb());
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), l.palette.text);
        EXPECT_NE(shot.pixelColor(shot.width() / 2, 0).rgb(), l.palette.panel.rgb()) << "a border";
        QToolTip::hideText();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace brivola
