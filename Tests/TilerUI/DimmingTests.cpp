/*
 * Sends dimming requests through a controller on a simulated desktop and checks what the stored
 * setting, the notices and the widgets show for them. The fixture opens two windows, gathers the
 * detail text of floating notices, and refreshes settings and panels on state changes, so the
 * widgets read the same controller the test changes. The test turns compositing off, tries the
 * shortcut, the tile handle, the menu panel and the settings page with both stored values, then
 * turns compositing on and switches once more.
 */
#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/MenuPanel/MenuPanelController.h"
#include "TilerUI/Overlays/TileControlsManager.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QApplication>
#include <QScrollArea>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brivola {
namespace {

// Without a compositing manager a veil would black the windows out: none of the four ways to dimming
// switches it, each says why in the same words, and the stored setting waits for a compositor.
struct DimmingTest : testing::Test, ControllerHarness {
    // The members below are built before this body runs, so the callbacks set at its end can reach
    // notices, settings and panels as soon as they fire.
    DimmingTest() {
        addScreen();
        const auto pid = launch("org.example.Editor", "Editor");
        openWindow(pid, {100, 100, 600, 500});
        openWindow(pid, {700, 100, 600, 500});
        start();
        advance(0.5);
        controller().onUIRequest = [this](const UIRequest& request) {
            // Other kinds of request pass by unrecorded, so the counts below speak of floating
            // notices alone.
            if (const auto* notice = std::get_if<UIRequest::FloatHUD>(&request.value)) {
                notices.push_back(notice->detail);
            }
        };
        // The shell refreshes what is open after every state change.
        controller().onStateChange = [this] {
            settings.refresh();
            panels.refresh();
        };
    }

    std::vector<std::string> notices;
    // Both controllers take a reference to the harness's controller, which exists first and goes
    // last because the harness is a base class.
    MenuPanelController panels{controller(), [] {}, [] {}, [] {}, [] {}, [] {}};
    SettingsController settings{desk().platform(), controller(), nullptr,
                                SettingsModel::Outlets{[](const std::string&) {}, [](const std::string&) {}}};
};

TEST_F(DimmingTest, WithoutACompositorNoWayInSwitchesItAndEachSaysWhy) {
    desk().setCompositing(false);
    const QString why = QString::fromUtf8(DimmingAvailability::unavailable);
    // The order matters: the loop ends with the setting stored on, and the checks after it start
    // from that value.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored on" : "stored off");
        controller().update([stored](TilerSettings& s) { s.dimOthers = stored; });
        // Emptied after the update, so that a pass counts from zero: one notice from the shortcut,
        // a second from the direct tile request.
        notices.clear();

        // The shortcut.
        controller().perform(TilerAction::dimOthers);
        EXPECT_EQ(controller().settings().dimOthers, stored);
        EXPECT_EQ(notices, std::vector<std::string>{DimmingAvailability::unavailable});

        // The handle's Dim: shown off and inert, its help the reason; the request itself changes nothing.
        TileControlsManager handles(desk().platform());
        const std::vector<DisplayOverlay> overlays = controller().displayOverlays();
        // The callback leads to the real controller, so a press that got through would leave a
        // trace in the notices.
        handles.update(overlays, controller().settings(),
                       [this](TileAction action, const std::string& display, int tile) {
                           controller().tileAction(action, display, tile);
                       });
        HandleView* handle = handles.handle(0);
        ASSERT_NE(handle, nullptr);
        handle->hover(true);
        const auto parts = handle->parts();
        const auto dim = std::find_if(parts.begin(), parts.end(),
                                      [](const HandleView::Part& part) { return part.text == "Dim"; });
        ASSERT_NE(dim, parts.end());
        EXPECT_EQ(dim->tooltip, why);
        EXPECT_EQ(dim->accessibleName, "Dim") << "never shown on";
        // The press lands in the middle of Dim yet must add no notice. The count of two further
        // down would be three if it did.
        handle->press(dim->rect.center());
        EXPECT_EQ(controller().settings().dimOthers, stored);
        // Skips the handle and asks the controller directly, as the inert button cannot, to show
        // that the refusal also sits behind the widget.
        controller().tileAction(TileAction::dim(), overlays.front().display.key, 0);
        EXPECT_EQ(controller().settings().dimOthers, stored);
        EXPECT_EQ(notices.size(), 2U) << "a request that still comes says why";

        // The panel's Dim.
        panels.show(QRect(700, 0, 40, 25));
        // Lets posted events be handled before the button is looked up and read.
        QApplication::processEvents();
        auto* quick = panels.panel()->findChild<PillButton*>("dim");
        ASSERT_NE(quick, nullptr);
        EXPECT_FALSE(quick->isEnabled());
        EXPECT_EQ(quick->toolTip(), why);
        EXPECT_EQ(quick->accessibleName(), "Dim");
        panels.close();

        // The Focus page's switch.
        settings.show();
        settings.view()->setTab(SettingsTab::focus);
        QWidget* page = settings.view()->pageArea()->widget();
        LookToggle* toggle = nullptr;
        QStringList warnings;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            // The first toggle found on the page is taken for the dimming switch, so a toggle
            // placed ahead of it would be tested instead.
            if (auto* found = dynamic_cast<LookToggle*>(widget); found && !toggle) {
                toggle = found;
            }
            if (const auto* line = dynamic_cast<WarningLine*>(widget)) {
                warnings << line->text();
            }
        }
        ASSERT_NE(toggle, nullptr);
        EXPECT_FALSE(toggle->isEnabled());
        // Unchecked in the pass with the setting stored on as well: the switch shows what is in
        // effect, not what is stored.
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_TRUE(warnings.contains(why));
        EXPECT_EQ(controller().settings().dimOthers, stored);
    }

    // A compositor starts: the stored choice holds, and the shortcut switches it again.
    desk().setCompositing(true);
    EXPECT_TRUE(controller().settings().dimOthers);
    controller().perform(TilerAction::dimOthers);
    EXPECT_FALSE(controller().settings().dimOthers);
}

} // namespace
} // namespace brivola
