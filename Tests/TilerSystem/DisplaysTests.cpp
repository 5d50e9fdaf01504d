/*
 * Checks how screen frames, given with a bottom-left origin and y growing upward, become display
 * records with a top-left origin and y growing downward. The tests add screens to a simulated
 * desktop, read them back through the adapter and match them by display key. The same flip decides
 * which screen the pointer is on.
 */
#include "Platform/Sim/SimDesktop.h"
#include "TilerSystem/Adapters/Displays.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class DisplaysTest : public ::testing::Test {
protected:
    std::string keyOf(std::uint32_t number) { return desk.displayUUID(number).value_or("?"); }

    SimDesktop desk;
    Platform platform = desk.platform();
};

TEST_F(DisplaysTest, FramesAreFlippedAgainstTheFirstScreensHeight) {
    EXPECT_TRUE(Displays::all(platform).empty());

    const std::uint32_t laptop =
        desk.addScreen({.frame = {0, 0, 1440, 900}, .visibleFrame = PlatformRect{0, 0, 1440, 875}});
    const std::uint32_t above = desk.addScreen({.frame = {0, 900, 1920, 1080}});
    const std::uint32_t left = desk.addScreen(
        {.frame = {-1280, -200, 1280, 1024}, .visibleFrame = PlatformRect{-1280, -200, 1280, 1000}});

    // Each record holds the key, the usable frame and the full frame. The new y is 900 - (y +
    // height), with the first screen's 900 used for all of them. The left screen's full frame
    // gives 900 - (-200 + 1024) = 76 and its usable one 900 - (-200 + 1000) = 100. The screen
    // above has no separate usable frame, so both are the same.
    const std::vector<DisplayInfo> expected{
        {keyOf(laptop), {0, 25, 1440, 875}, {0, 0, 1440, 900}},
        {keyOf(above), {0, -1080, 1920, 1080}, {0, -1080, 1920, 1080}},
        {keyOf(left), {-1280, 100, 1280, 1000}, {-1280, 76, 1280, 1024}},
    };
    EXPECT_EQ(Displays::all(platform), expected);
    EXPECT_NE(keyOf(laptop), keyOf(above));
}

TEST_F(DisplaysTest, AScreenWithoutANumberOrADisplayKeyIsLeftOut) {
    const std::uint32_t first = desk.addScreen({.frame = {0, 0, 1440, 900}});
    desk.addScreen({.frame = {1440, 0, 1920, 1080}, .reportsNumber = false});
    desk.addScreen({.frame = {3360, 0, 1920, 1080}, .hasUUID = false});

    const std::vector<DisplayInfo> displays = Displays::all(platform);
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].key, keyOf(first));

    // The desktop still lists all three screens, so it is the adapter that leaves two of them out.
    const std::vector<ScreenRecord> screens = desk.screens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(Displays::key(platform, screens[0]), keyOf(first));
    EXPECT_EQ(Displays::key(platform, screens[1]), std::nullopt);
    EXPECT_EQ(Displays::key(platform, screens[2]), std::nullopt);
}

TEST_F(DisplaysTest, ThePointerOnARightOrBottomEdgeIsOnNoScreen) {
    EXPECT_EQ(Displays::underPointer(platform, {}), std::nullopt);

    const std::uint32_t laptop = desk.addScreen({.frame = {0, 0, 1440, 900}});
    const std::uint32_t above = desk.addScreen({.frame = {0, 900, 1920, 1080}});
    const std::vector<DisplayInfo> displays = Displays::all(platform);

    struct Case {
        PlatformPoint pointer; // bottom-left, as the pointer is reported
        std::optional<std::uint32_t> screen;
    };
    // After the flip a frame includes its top and left edges but not its bottom and right ones.
    // Pointer y 900 becomes 0, which is inside the laptop's 0 to 900 and just past the upper
    // screen's -1080 to 0; pointer y 0 becomes 900, which is past the laptop.
    const Case cases[] = {
        {{700, 450}, laptop},        {{0, 899.5}, laptop},         {{1439.5, 0.5}, laptop},
        {{1440, 450}, std::nullopt}, // the laptop's right edge, beside the taller screen
        {{700, 0}, std::nullopt},    // the laptop's bottom edge
        {{700, 900}, laptop},        // the shared edge belongs to the screen below it
        {{1919.5, 1979.5}, above},   {{1920, 1500}, std::nullopt},
    };
    for (const Case& c : cases) {
        desk.movePointer(c.pointer);
        const std::optional<DisplayInfo> under = Displays::underPointer(platform, displays);
        EXPECT_EQ(under ? std::optional(under->key) : std::nullopt,
                  c.screen ? std::optional(keyOf(*c.screen)) : std::nullopt)
            << c.pointer.x << ", " << c.pointer.y;
    }
}

} // namespace
} // namespace brivola
