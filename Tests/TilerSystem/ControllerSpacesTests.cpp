#include "TiledControllerTest.h"

#include <gtest/gtest.h>
#include <map>

namespace brivola {
namespace {

// The desktop's spaces: windows on a space that is not showing are hidden, not gone.
class ControllerSpacesTest : public TiledControllerTest {
protected:
    void useLayout(LayoutStyle style, std::int64_t count) {
        TilerSettings settings;
        settings.memory.defaults.style = style;
        settings.memory.defaults.count = count;
        writeSettings(settings);
    }

    const std::vector<std::string>& forgotten() { return ControllerProbe::forgotten(controller()); }
};

TEST_F(ControllerSpacesTest, ASpaceThatShowsAgainHasItsTilesStacksFloatsAndLearnedSizesBack) {
    useLayout(LayoutStyle::grid, 3);
    desk().switchSpace(1);
    // Five windows on three tiles: one tile stacks three.
    const std::vector<SimWindowId> windows = tileWindows(5);
    // One that will not be narrower than 800 points: the learner finds that out over a few looks.
    desk().window(windows[4]).minSize = PlatformSize{800, 0};
    controller().retile();
    advance(6);
    desk().focusWindow(frontOf(0));
    controller().perform(TilerAction::swapRight);
    const SimWindowId floated = frontOf(0);
    desk().focusWindow(floated);
    controller().perform(TilerAction::toggleFloat);
    desk().moveWindow(floated, {300, 200, 500, 400});
    advance(3);
    ASSERT_FALSE(board().contains(idOf(floated)));
    ASSERT_FALSE(ControllerProbe::learner(controller()).learned().empty());
    const auto tiles = board().tiles();
    const auto learned = ControllerProbe::learner(controller()).learned();
    std::map<SimWindowId, WindowId> ids;
    std::map<SimWindowId, PlatformRect> frames;
    for (const SimWindowId window : windows) {
        ids[window] = idOf(window);
        frames[window] = frame(window);
    }

    desk().switchSpace(2);
    const auto mail = launch("com.example.mail", "Mail");
    const SimWindowId first = openWindow(mail);
    const SimWindowId second = openWindow(mail);
    advance(10); // far past the grace a window missing from its listing gets
    // This space's windows share the screen among themselves.
    EXPECT_EQ(board().windows().size(), 2u);
    EXPECT_EQ(frame(first), tileFrame(static_cast<std::size_t>(tileOf(first))));
    EXPECT_EQ(frame(second), tileFrame(static_cast<std::size_t>(tileOf(second))));
    EXPECT_TRUE(forgotten().empty());

    desk().switchSpace(1);
    advance(1);
    EXPECT_EQ(board().tiles(), tiles);
    for (const SimWindowId window : windows) {
        EXPECT_EQ(idOf(window), ids[window]) << "window " << window;
        EXPECT_EQ(frame(window), frames[window]) << "window " << window;
    }
    EXPECT_TRUE(ControllerProbe::userFloating(controller()).contains(ids[floated]));
    EXPECT_EQ(ControllerProbe::learner(controller()).learned(), learned);
    // Each stack shows its front window on top of the others.
    for (std::size_t tile = 0; tile < tiles.size(); ++tile) {
        const auto order = desk().zOrder();
        const auto front = std::find(order.begin(), order.end(), frontOf(static_cast<std::int64_t>(tile)));
        for (const SimWindowId window : windows) {
            if (tileOf(window) == static_cast<std::int64_t>(tile) && window != frontOf(tile)) {
                EXPECT_LT(front, std::find(order.begin(), order.end(), window)) << "tile " << tile;
            }
        }
    }
    EXPECT_TRUE(forgotten().empty());
    // The other space's windows are hidden now: no switcher or app count shows them.
    EXPECT_EQ(controller().apps(key()).size(), 1u);
}

TEST_F(ControllerSpacesTest, AWindowSentToAnotherSpaceLeavesItsTileAndTakesOneThereAndStickyOnesShowOnBoth) {
    useLayout(LayoutStyle::columns, 3);
    desk().switchSpace(1);
    const std::vector<SimWindowId> windows = tileWindows(3);
    desk().moveToSpace(windows[2], allSpaces);
    advance(2);
    const SimWindowId sent = windows[0];
    const WindowId sentId = idOf(sent);
    desk().moveToSpace(sent, 2);
    advance(2.5);
    EXPECT_FALSE(board().contains(sentId));
    EXPECT_EQ(board().tiles().size(), 2u);
    EXPECT_TRUE(forgotten().empty());

    desk().switchSpace(2);
    advance(1);
    // The window that shows on every space tiles here too, beside the one that was sent.
    EXPECT_EQ(board().windows().size(), 2u);
    EXPECT_EQ(idOf(sent), sentId);
    EXPECT_GE(tileOf(sent), 0);
    EXPECT_GE(tileOf(windows[2]), 0);
    EXPECT_EQ(frame(sent), tileFrame(static_cast<std::size_t>(tileOf(sent))));

    // Closed while its space is away, a window is gone from that space's tiles when it shows again.
    desk().closeWindow(windows[1]);
    advance(1);
    desk().switchSpace(1);
    advance(1);
    EXPECT_EQ(board().windows().size(), 1u);
    EXPECT_EQ(tileOf(windows[2]), 0);
    EXPECT_EQ(frame(windows[2]), tileFrame(0));
}

} // namespace
} // namespace brivola
