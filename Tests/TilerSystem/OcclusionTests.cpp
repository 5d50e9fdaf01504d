/*
 * Checks how the window list is turned into answers about what is on top at a point, which number
 * a window has and whether a given window is in front. One test runs on every test desktop through
 * the common interface. The others use a simulated desktop with a large window behind a small one,
 * so that a point inside the small one shows which of the two was picked. They then alter alpha,
 * layer, position or readability and ask again.
 */
#include "TestDesktop.h"
#include "TilerSystem/Adapters/Occlusion.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

class OcclusionOnDesktop : public OnEveryDesktop {};

TEST_P(OcclusionOnDesktop, TheFrontmostWindowAtAPointIsOnTopLeavingOutOnePid) {
    const std::int32_t notes = desktop->launchApp("com.example.notes");
    const std::int32_t mail = desktop->launchApp("com.example.mail");
    desktop->openWindow(notes, {.title = "Back", .frame = {100, 100, 600, 400}});
    desktop->openWindow(mail, {.title = "Front", .frame = {300, 200, 600, 400}});
    desktop->settle();
    const Platform platform = desktop->platform();

    // The point lies in both windows: Back spans 100 to 700 across and 100 to 500 down, Front 300
    // to 900 and 200 to 600. The pid 0 leaves out neither app, so the later window wins.
    const std::optional<Occlusion::Seen> top = Occlusion::topWindow(platform, {400, 300}, 0);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->pid, mail);
    EXPECT_TRUE(Occlusion::isFront(top, mail, {300, 200, 600, 400}, 1));

    const std::optional<Occlusion::Seen> behind = Occlusion::topWindow(platform, {400, 300}, mail);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->pid, notes);
    // At x 200 the point is left of Front, which starts at 300, so leaving out the owner of Back
    // leaves nothing to find.
    EXPECT_EQ(Occlusion::topWindow(platform, {200, 150}, notes), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OcclusionOnDesktop, ::testing::ValuesIn(testDesktops()), desktopName);

class OcclusionTest : public ::testing::Test {
protected:
    OcclusionTest() {
        // Both pids are already set here, because member initialisers run before the constructor
        // body. The window opened second ends up on top.
        back = desk.openWindow(notes, {.title = "Back", .frame = {0, 0, 1000, 800}});
        front = desk.openWindow(mail, {.title = "Front", .frame = {100, 100, 400, 300}});
    }

    std::optional<std::int32_t> topPid(PlatformPoint point) {
        const std::optional<Occlusion::Seen> seen = Occlusion::topWindow(desk.platform(), point, 0);
        return seen ? std::optional(seen->pid) : std::nullopt;
    }

    // Must stay declared before the two pids, whose initialisers launch apps on it.
    SimDesktop desk;
    std::int32_t notes = desk.launchApp({.bundleIdentifier = "com.example.notes"});
    std::int32_t mail = desk.launchApp({.bundleIdentifier = "com.example.mail"});
    SimWindowId back = 0;
    SimWindowId front = 0;
};

TEST_F(OcclusionTest, NearlyTransparentWindowsAndWindowsOffTheNormalLayerArePassedOver) {
    struct Case {
        std::optional<double> alpha;
        std::optional<double> layer;
        bool frontCounts;
    };
    // The alpha limit lies between 0.05, which is passed over, and 0.06, which counts. The two
    // missing values are treated differently: without an alpha the window counts as visible,
    // without a layer it is passed over.
    const Case cases[] = {
        {1.0, 0.0, true},          {0.06, 0.0, true},  {0.05, 0.0, false},         {0.0, 0.0, false},
        {std::nullopt, 0.0, true}, {1.0, 25.0, false}, {1.0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Both values are set in every round, so no case inherits what the one before it left
        // behind.
        desk.window(front).alpha = c.alpha;
        desk.window(front).layer = c.layer;
        EXPECT_EQ(topPid({200, 200}), c.frontCounts ? mail : notes)
            << "alpha " << c.alpha.value_or(-1) << " layer " << c.layer.value_or(-1);
    }
}

TEST_F(OcclusionTest, AWindowsRightAndBottomEdgesAreOutsideIt) {
    EXPECT_EQ(topPid({100, 100}), mail);
    // Front starts at 100, 100 and measures 400 by 300, so it ends just short of x 500 and y 400.
    // A point exactly on either edge falls through to Back.
    EXPECT_EQ(topPid({499.9, 399.9}), mail);
    EXPECT_EQ(topPid({500, 200}), notes);
    EXPECT_EQ(topPid({200, 400}), notes);
    EXPECT_EQ(topPid({1000, 10}), std::nullopt);
    // An unreadable list gives the same empty answer as a point with no window, although both
    // windows cover this one.
    desk.setWindowListReadable(false);
    EXPECT_EQ(topPid({200, 200}), std::nullopt);
}

TEST_F(OcclusionTest, WindowNumbersAreFoundWithinTheSlackWhateverTheAlpha) {
    const Platform platform = desk.platform();
    desk.window(front).alpha = 0.0;
    // The four numbers are off by 3, 3, 5 and 0, so a difference equal to the slack still matches.
    // In the next line x is off by 6, which is too much.
    EXPECT_EQ(Occlusion::windowNumber(platform, mail, {103, 97, 405, 300}, 5), front);
    EXPECT_EQ(Occlusion::windowNumber(platform, mail, {106, 100, 400, 300}, 5), std::nullopt);
    EXPECT_EQ(Occlusion::windowNumber(platform, notes, {100, 100, 400, 300}, 5), std::nullopt);
    EXPECT_EQ(Occlusion::windowNumber(platform, notes, {0, 0, 1000, 800}, 0), back);
    // Unlike alpha, the layer does matter here: even an exact frame is not found once the window
    // leaves the normal layer.
    desk.window(back).layer = 3.0;
    EXPECT_EQ(Occlusion::windowNumber(platform, notes, {0, 0, 1000, 800}, 0), std::nullopt);
}

TEST_F(OcclusionTest, AFrontWindowIsTheSameWithinTheSlackOnEachNumber) {
    const Occlusion::Seen seen{mail, {140, 100, 400, 300}};
    struct Case {
        std::optional<Occlusion::Seen> seen;
        std::int32_t pid;
        TileRect frame;
        bool expected;
    };
    // With a slack of 40, x at 100 is exactly 40 away and accepted, while 99.5 is 40.5 away and
    // refused. Width and height may both be 40 off at once, because the differences are not added
    // up. A different pid or nothing seen is a mismatch whatever the frame.
    const Case cases[] = {
        {seen, mail, {100, 100, 400, 300}, true},   {seen, mail, {99.5, 100, 400, 300}, false},
        {seen, mail, {140, 100, 440, 340}, true},   {seen, mail, {140, 100, 400, 340.5}, false},
        {seen, notes, {140, 100, 400, 300}, false}, {std::nullopt, mail, {140, 100, 400, 300}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Occlusion::isFront(c.seen, c.pid, c.frame, 40), c.expected)
            << c.frame.x << " " << c.frame.width << " " << c.frame.height;
    }
}

} // namespace
} // namespace brivola
