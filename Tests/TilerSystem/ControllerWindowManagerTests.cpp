/*
 * Replaces the simulated window manager while the controller runs, or before it starts, and checks
 * who arranges the windows afterwards. Under a manager that does not tile, or under none, the
 * controller waits for the change to settle and lays the windows out again. Under a tiling one it
 * gives a single notice, takes its overlays down and moves nothing until another manager arrives.
 * The last test checks the name lookup that tells the two kinds apart.
 */
#include "TiledControllerTest.h"
#include "TilerCore/TilingManagers.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class ControllerWindowManagerTest : public TiledControllerTest {
protected:
    // Each window on its own tile, as the layout places it.
    bool onTheirTiles(const std::vector<SimWindowId>& windows) {
        for (SimWindowId window : windows) {
            const std::int64_t tile = tileOf(window);
            // A window without a tile answers -1, which must be caught before the cast turns it
            // into a huge index.
            if (tile < 0 || frame(window) != tileFrame(static_cast<std::size_t>(tile))) {
                return false;
            }
        }
        return true;
    }
    // Where a manager that took the windows over (or one that quit) leaves them: no move is announced.
    void scatter(const std::vector<SimWindowId>& windows) {
        for (SimWindowId window : windows) {
            // Writing the frame directly means the controller hears of no move to react to, so
            // only a fresh layout can bring the windows back.
            desk().window(window).frame = {300, 200, 640, 480};
        }
    }
};

TEST_F(ControllerWindowManagerTest, ANewManagerOrNoneGetsEveryScreenLaidOutAgain) {
    const auto windows = tileWindows(3);
    ASSERT_TRUE(onTheirTiles(windows));
    for (const std::optional<std::string>& manager :
         {std::optional<std::string>("Xfwm4"), std::optional<std::string>()}) {
        SCOPED_TRACE(manager.value_or("no manager"));
        scatter(windows);
        desk().replaceWindowManager(manager);
        advance(0.2);
        // The old manager going after the new one came puts the layout off again.
        desk().replaceWindowManager(manager);
        // That is 0.6 seconds after the first change but 0.4 after the second. A wait that did not
        // restart would have ended by now; the next 0.2 completes the restarted one.
        advance(0.4);
        EXPECT_FALSE(onTheirTiles(windows)) << "laid out before the manager had taken every window";
        advance(0.2);
        EXPECT_TRUE(onTheirTiles(windows));
    }
    EXPECT_TRUE(notices().empty());
}

TEST_F(ControllerWindowManagerTest, UnderATilingManagerItSaysSoOnceAndStandsAsideUntilTheManagerChanges) {
    const auto windows = tileWindows(2);
    // Overlays must exist first, or finding none under the tiling manager would prove nothing.
    ASSERT_FALSE(controller().displayOverlays().empty());
    desk().replaceWindowManager("i3");
    advance(1);
    // The same manager announced again must not bring a second log line or notice.
    desk().replaceWindowManager("i3");
    scatter(windows);
    const auto later = openWindow(pid(), {50, 60, 700, 500});
    advance(2);
    EXPECT_EQ(frame(later), (PlatformRect{50, 60, 700, 500})) << "the new window is the manager's";
    EXPECT_EQ(frame(windows[0]), (PlatformRect{300, 200, 640, 480}));
    controller().perform(TilerAction::retile);
    EXPECT_EQ(frame(windows[0]), (PlatformRect{300, 200, 640, 480})) << "not even a retile";
    const std::vector<std::string> said = {"i3 already tiles the windows: Brivola leaves them to it"};
    EXPECT_EQ(logLines(LogLevel::notice), said);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].title, "Windows already tiled");
    EXPECT_EQ(notices()[0].detail, "i3 arranges the windows itself, so Brivola leaves them to it");
    EXPECT_TRUE(controller().displayOverlays().empty()) << "no handles or borders over the other's tiles";

    desk().replaceWindowManager("Openbox");
    advance(1);
    // The window opened under i3 was left alone then, but is tiled with the others once the
    // manager no longer tiles.
    EXPECT_TRUE(onTheirTiles({windows[0], windows[1], later}));
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_FALSE(controller().displayOverlays().empty());
}

TEST_F(ControllerWindowManagerTest, ATilingManagerThatRunsAtTheStartIsLeftAlone) {
    addScreen();
    // Set before the start, so the controller has to find the manager by itself rather than hear
    // of a change.
    desk().replaceWindowManager("herbstluftwm");
    const auto window = openWindow(launch("com.example.notes", "Notes"), {100, 100, 800, 600});
    start();
    advance(2);
    EXPECT_EQ(frame(window), (PlatformRect{100, 100, 800, 600}));
    EXPECT_EQ(notices().size(), 1u);
}

TEST(TilingManagers, OnlyManagersKnownToTileStandTheTilerAside) {
    // A version after the name does not matter, as "i3 4.22" shows, but the name must match whole:
    // "i3bar" merely begins like "i3".
    const std::vector<std::pair<std::string, bool>> names = {
        {"i3", true},           {"herbstluftwm", true}, {"bspwm", true},  {"xmonad", true},
        {"i3 4.22", true},      {"Openbox", false},     {"Xfwm4", false}, {"Mutter", false},
        {"KWin", false},        {"awesome", false},     {"", false},      {"i3bar", false},
        {"IceWM 3.3.1", false},
    };
    for (const auto& [name, tiles] : names) {
        EXPECT_EQ(TilingManagers::tilesItself(name), tiles) << name;
    }
}

} // namespace
} // namespace brivola
