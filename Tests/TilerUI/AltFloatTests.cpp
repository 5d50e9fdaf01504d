/*
 * Presses Float on a tile's handle, with and without Alt, and follows the effect through the
 * controller to the board, the saved settings and the Apps page. Each run builds its own desk of
 * three tiled windows, with the settings window hooked to the controller's state changes. The
 * press goes through a real handle and its callback into the controller, and the page is then
 * rebuilt so its texts can be read at once.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Overlays/TileControlsManager.h"
#include "TilerUI/Settings/SettingsController.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brivola {
namespace {

// Two windows of an editor and a terminal, tiled, with the full handles; the settings window open on
// the Apps page.
struct Desk : ControllerHarness {
    // By the time this body runs, the harness base and the settings window member are already
    // built, so the settings window exists before there is a screen or an app.
    Desk() {
        addScreen();
        const auto editor = launch("org.example.Editor", "Editor");
        openWindow(editor, {100, 100, 600, 500}, "one.txt");
        openWindow(editor, {150, 150, 600, 500}, "two.txt");
        openWindow(launch("org.example.Terminal", "Terminal"), {200, 200, 600, 500}, "bash");
        start();
        controller().update([](TilerSettings& s) { s.hoverBar = true; });
        advance(0.5);
        // The callback keeps this pointer, so a Desk has to stay where it was built.
        controller().onStateChange = [this] { window.refresh(); };
        window.show();
        window.view()->setTab(SettingsTab::apps);
    }

    // Takes the first board, which is enough with a single screen. The map must not be empty, so
    // call it after start().
    const TileBoard& board() { return ControllerProbe::boards(controller()).begin()->second; }

    // The tile whose front window is the editor's.
    int editorTile() {
        const auto& tiles = board().tiles();
        for (std::size_t j = 0; j < tiles.size(); ++j) {
            // An empty tile has no front window, so the test for it has to come before front().
            if (!tiles[j].empty() &&
                ControllerProbe::windows(controller()).entries().at(tiles[j].front()).bundle ==
                    "org.example.Editor") {
                return static_cast<int>(j);
            }
        }
        return -1;
    }

    // Counts windows rather than tiles: a stack of two adds 2.
    std::size_t tiled() {
        std::size_t count = 0;
        for (const auto& stack : board().tiles()) {
            count += stack.size();
        }
        return count;
    }

    // Presses Float on the editor's handle, as the pointer does.
    void pressFloat(Qt::KeyboardModifiers modifiers) {
        TileControlsManager handles(desk().platform());
        handles.update(controller().displayOverlays(), controller().settings(),
                       [this](TileAction action, const std::string& display, int tile) {
                           controller().tileAction(action, display, tile);
                       });
        // The tile's index doubles as the handle's index, which relies on one display with handles
        // in tile order.
        HandleView* handle = handles.handle(static_cast<std::size_t>(editorTile()));
        // A failed ASSERT leaves only this function; the calling test carries on and its own
        // checks then fail.
        ASSERT_NE(handle, nullptr);
        handle->hover(true);
        const auto parts = handle->parts();
        const auto found = std::find_if(parts.begin(), parts.end(),
                                        [](const HandleView::Part& part) { return part.text == "Float"; });
        ASSERT_NE(found, parts.end());
        // The centre comes from the part's own rectangle, so the press follows the layout the
        // hovered handle reports.
        handle->press(found->rect.center(), modifiers);
        QApplication::processEvents();
        window.view()->rebuildIfNeeded();
    }

    // Goes through all descendants, hidden ones too, and gathers text from both kinds of label.
    QStringList pageTexts() {
        QStringList all;
        for (QWidget* widget : window.view()->pageArea()->widget()->findChildren<QWidget*>()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                all << label->text();
            } else if (const auto* look = dynamic_cast<const LookLabel*>(widget)) {
                all << look->text();
            }
        }
        return all;
    }

    SettingsController window{desk().platform(), controller(), nullptr,
                              SettingsModel::Outlets{[](const std::string&) {}, [](const std::string&) {}}};
};

TEST(AltFloat, FloatWithAltAddsARuleForTheAppAndWithoutItFloatsTheWindowAlone) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        std::vector<FloatRule> rules;
        std::size_t tiledAfter;
    };
    for (const Case& c :
         {Case{Qt::NoModifier, {}, 2}, Case{Qt::AltModifier, {{"org.example.Editor", std::nullopt}}, 1}}) {
        SCOPED_TRACE(c.modifiers == Qt::NoModifier ? "plain" : "with Alt");
        // A fresh desk for each case keeps the first press out of the second. Plain Float takes
        // one window of three, leaving 2; the rule takes both editor windows, leaving 1.
        Desk d;
        ASSERT_EQ(d.tiled(), 3U);
        EXPECT_TRUE(d.pageTexts().contains("None yet"));
        d.pressFloat(c.modifiers);
        EXPECT_EQ(d.controller().settings().policy.rules, c.rules);
        EXPECT_EQ(d.tiled(), c.tiledAfter) << "with the rule, every window of the app floats";
        EXPECT_EQ(d.pageTexts().contains("All windows"), !c.rules.empty()) << "on the Apps page at once";
        EXPECT_EQ(d.savedSettings().policy.rules, c.rules);
    }
}

} // namespace
} // namespace brivola
