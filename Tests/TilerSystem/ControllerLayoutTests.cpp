/*
 * Runs the tiling controller on a simulated desktop and checks the frames windows end up with when
 * minimum sizes, tile counts or screens change what fits. A test writes settings, adds a screen,
 * opens windows and calls start(), then moves simulated time on with advance(). The first pass
 * comes 0.15 s after the start; a size the window does not declare is learned from later looks.
 * Expected frames come from tileFrames() or from a 1440 by 900 screen with gaps of 8 points.
 */
#include "TileFrames.h"
#include "TiledControllerTest.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace brivola {
namespace {

class ControllerLayoutTest : public TiledControllerTest {
protected:
    void useLayout(LayoutStyle style, std::int64_t count, bool floatNotice = true) {
        // The settings are written out, not applied to a running controller, so this has to come
        // before start().
        TilerSettings settings;
        settings.memory.defaults.style = style;
        settings.memory.defaults.count = count;
        settings.floatNotice = floatNotice;
        writeSettings(settings);
    }

    const MinimumSizeLearner& learner() { return ControllerProbe::learner(controller()); }

    // Two columns on one screen; the left window, of Notes, will not be narrower than 900 points, and
    // unless it `says` so, it has to be learned.
    std::pair<SimWindowId, SimWindowId> wideBesideOther(bool says = false) {
        useLayout(LayoutStyle::columns, 2);
        addScreen();
        const auto notes = launch("com.example.notes", "Notes");
        const auto mail = launch("com.example.mail", "Mail");
        const auto wide = openWindow(notes);
        // Notes is launched first, so its window gets the left tile. Each of two columns is (1440
        // - 3 * 8) / 2 = 708 points wide, so 900 does not fit; the 0 leaves the height free.
        desk().window(wide).minSize = PlatformSize{900, 0};
        desk().window(wide).declaresMinSize = says;
        return {wide, openWindow(mail)};
    }
};

TEST_F(ControllerLayoutTest, AWindowThatSaysHowSmallItCanBeIsGivenRoomFromTheFirstPass) {
    const auto [wide, other] = wideBesideOther(true);
    start();
    advance(0.15);
    const PlatformRect left = frame(wide);
    const PlatformRect right = frame(other);
    EXPECT_NEAR(left.width, 900, 1);
    EXPECT_EQ(left.x, 8);
    // The left window ends at 908 and the gap at 916, which leaves the right one about 516 points
    // up to 1432. The extra point allows for rounding.
    EXPECT_LE(left.x + left.width + 8, right.x + 1);
    EXPECT_EQ(right.x + right.width, 1432);
    advance(5);
    EXPECT_TRUE(learner().learned().empty()) << "nothing was left to learn";
    EXPECT_EQ(frame(wide), left);
}

TEST_F(ControllerLayoutTest, AWindowThatRefusesItsTileIsLearnedAndGivenRoom) {
    const auto [wide, other] = wideBesideOther();
    start();
    advance(0.15);
    // Nothing is learned yet, so the plain tiles are used: the right one starts at 724 while the
    // left window, stuck at 900 points, ends at 908.
    EXPECT_EQ(frame(other), tileFrames(LayoutStyle::columns, 2)[1]);
    EXPECT_GT(frame(wide).x + frame(wide).width, frame(other).x) << "it overlaps before it is learned";

    advance(5);
    const PlatformRect left = frame(wide);
    const PlatformRect right = frame(other);
    EXPECT_NEAR(left.width, 900, 1); // the tile is grown to the learned width
    EXPECT_EQ(left.x, 8);
    EXPECT_LE(left.x + left.width + 8, right.x + 1);
    EXPECT_EQ(right.x + right.width, 1432);
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(controller().fitNote(firstDisplayKey()));
}

TEST_F(ControllerLayoutTest, ADividerDraggedIntoAWindowThatWillNotShrinkStopsWithANotice) {
    useLayout(LayoutStyle::columns, 2);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto mail = launch("com.example.mail", "Mail");
    const auto narrowest = openWindow(notes);
    // 650 is less than the 708 of the tile, so the window fits at first and its limit matters only
    // once the divider moves.
    desk().window(narrowest).minSize = PlatformSize{650, 0};
    const auto other = openWindow(mail);
    start();
    advance(2.5);
    ASSERT_EQ(frame(narrowest), tileFrames(LayoutStyle::columns, 2)[0]);

    // The user pulls the divider to 500; the left window stops at 650.
    desk().setMouseButtons(1);
    // Both frames change while the button is down, as in one drag: the right window starts at 8 +
    // 500 + 8 = 516 and still ends at 1432. A held button stops passes, so the layout answers only
    // after the release.
    desk().moveWindow(narrowest, {8, 33, 500, 859});
    desk().moveWindow(other, {516, 33, 916, 859});
    advance(0.01);
    desk().setMouseButtons(0);
    advance(2);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0],
              (UIRequest::FloatHUD{"Divider stopped", "Notes needs this much room.", firstDisplayKey()}));
    // The divider stays as near the drag as the window allows.
    EXPECT_NEAR(frame(narrowest).width, 651, 2);
    EXPECT_NEAR(frame(other).x, 8 + 651 + 8, 2);
}

TEST_F(ControllerLayoutTest, AWindowThatCannotFitRaisesTheOverlapNoticeOnceAMinute) {
    useLayout(LayoutStyle::grid, 4);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    for (int i = 0; i < 3; ++i) {
        openWindow(notes);
    }
    const auto editor = launch("com.example.editor", "Editor");
    const auto big = openWindow(editor);
    desk().window(big).minSize = PlatformSize{1000, 0};
    start();
    advance(5);

    const auto expected = UIRequest::FloatHUD{
        "Windows overlap", "Editor needs more room than its tile, so it sits over its neighbour.",
        firstDisplayKey()};
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0], expected);
    // The note repeats the notice's text and adds advice. It does not depend on the notice being
    // shown, as the next test checks with notices off.
    EXPECT_EQ(controller().fitNote(firstDisplayKey()),
              "Editor needs more room than its tile, so it sits over its neighbour. Choose fewer windows, or "
              "turn that app off under Apps.");
    EXPECT_FALSE(logLines(LogLevel::notice).empty());
    EXPECT_EQ(logLines(LogLevel::notice).back(),
              "1 window(s) need more room than their tile: they overlap a neighbour");
    // Pushed back so that it ends at the screen's right edge.
    EXPECT_EQ(frame(big).x + frame(big).width, 1440);

    controller().setEnabled(true); // lays every screen out again
    advance(2);
    EXPECT_EQ(notices().size(), 1u);
    const std::vector<std::string> logged = logLines(LogLevel::notice);
    EXPECT_EQ(std::count(logged.begin(), logged.end(),
                         "1 window(s) need more room than their tile: they overlap a neighbour"),
              1)
        << "logged once while the same window overlaps";
    // Once the minute is over the overlap may be announced again, and exactly one notice is added
    // although timer passes keep running in between.
    advance(60);
    controller().setEnabled(true);
    advance(2);
    EXPECT_EQ(notices().size(), 2u);
}

TEST_F(ControllerLayoutTest, WithTheFloatNoticeOffTheOverlapIsOnlyNoted) {
    useLayout(LayoutStyle::grid, 4, false);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    for (int i = 0; i < 4; ++i) {
        // Every window is too wide and all belong to one app, so the note names Notes whichever
        // window it is taken from.
        desk().window(openWindow(notes)).minSize = PlatformSize{1000, 0};
    }
    start();
    advance(5);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(
        controller().fitNote(firstDisplayKey()),
        "Notes needs more room than its tile, so it sits over its neighbour. Choose fewer windows, or turn "
        "that app off under Apps.");
}

TEST_F(ControllerLayoutTest, TheWindowInFocusModeTakesTheWholeScreenOnTop) {
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto other = openWindow(notes);
    const auto focused = openWindow(notes);
    start();
    advance(0.5);
    controller().perform(TilerAction::toggleFocus);
    // This is the usable area less a gap on each side: 1440 - 16 = 1424 and 875 - 16 = 859. No
    // time passes after perform(), so the call itself has to move the window.
    EXPECT_EQ(frame(focused), (PlatformRect{8, 33, 1424, 859}));
    EXPECT_EQ(desk().zOrder().front(), focused);
    EXPECT_EQ(frame(other), tileFrames(LayoutStyle::grid, 3)[1]);

    controller().perform(TilerAction::toggleFocus);
    EXPECT_EQ(frame(focused), tileFrames(LayoutStyle::grid, 3)[0]);
}

TEST_F(ControllerLayoutTest, EmptyTilesKeepTheirPlace) {
    useLayout(LayoutStyle::columns, 3);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto only = openWindow(notes);
    start();
    advance(0.15);
    EXPECT_EQ(frame(only), tileFrames(LayoutStyle::columns, 3)[0]);
    const auto overlays = controller().displayOverlays();
    ASSERT_EQ(overlays.size(), 1u);
    // The overlay lists all three tiles, but stackSizes has an entry just for the filled one, so
    // the two lists cannot be assumed equally long.
    EXPECT_EQ(overlays[0].tiles.size(), 3u);
    EXPECT_EQ(overlays[0].stackSizes, std::vector<int>{1});
}

TEST_F(ControllerLayoutTest, TilesFollowAScreenWhoseAreaChanges) {
    useLayout(LayoutStyle::columns, 2);
    const auto screen = addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    auto left = openWindow(notes);
    auto right = openWindow(notes);
    start();
    advance(0.2);
    // The first tile goes by listing order, not by order of opening, so the names are matched to
    // the positions before anything is compared.
    if (frame(left).x > frame(right).x) {
        std::swap(left, right);
    }
    ASSERT_EQ(frame(left), tileFrames(LayoutStyle::columns, 2)[0]);
    ASSERT_EQ(frame(right), tileFrames(LayoutStyle::columns, 2)[1]);

    // Screens are measured from the bottom and tiles from the top, so usable.y is the screen
    // height less the top of the visible area. With the dock that is 1080 - (60 + 995) = 25: the
    // area gets shorter and its y stays.
    struct Change {
        const char* what;
        PlatformRect frame;   // bottom-left, as screens are given
        PlatformRect visible; // bottom-left
        TileRect usable;      // top-left: what the two tiles fill afterwards
    };
    const std::vector<Change> changes = {
        {"the screen grows", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, {0, 25, 1920, 1055}},
        {"a dock takes its bottom", {0, 0, 1920, 1080}, {0, 60, 1920, 995}, {0, 25, 1920, 995}},
        {"it shrinks back", {0, 0, 1440, 900}, {0, 0, 1440, 875}, defaultUsable},
    };
    // The screen is not reset between cases, so each starts from the one before and their order
    // matters.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        desk().setScreenFrames(screen, change.frame, change.visible);
        advance(3);
        const auto frames = tileFrames(LayoutStyle::columns, 2, change.usable);
        EXPECT_EQ(frame(left), frames[0]);
        EXPECT_EQ(frame(right), frames[1]);
    }
}

TEST_F(ControllerLayoutTest, ANewShapeForgetsWhatWasLearnedForTheOldTiles) {
    const auto [wide, other] = wideBesideOther();
    start();
    advance(5);
    ASSERT_TRUE(learner().learned().contains(idOf(wide)));
    const PlatformRect roomMade = frame(other);
    // Without this check the unchanged frame expected below could pass even if no room had ever
    // been made.
    ASSERT_NE(roomMade, tileFrames(LayoutStyle::columns, 2)[1]);

    // The same count again keeps the shape, and what was learned with it.
    controller().setCount(2, key(), ActivityStats::Input::mouse);
    EXPECT_EQ(frame(other), roomMade);
    EXPECT_TRUE(learner().learned().contains(idOf(wide)));

    // Another count means other tile widths, so the learned size is dropped within the call and
    // Mail gets the plain middle tile, even though Notes is still too wide for its own.
    controller().setCount(3, key(), ActivityStats::Input::mouse);
    EXPECT_FALSE(learner().learned().contains(idOf(wide)));
    EXPECT_EQ(frame(other), tileFrames(LayoutStyle::columns, 3)[1]);
}

TEST_F(ControllerLayoutTest, AWindowWhosePositionCannotBeWrittenIsNotJudgedButIsStillRaised) {
    useLayout(LayoutStyle::columns, 1);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto back = openWindow(notes, {100, 100, 800, 600});
    const auto front = openWindow(notes, {200, 200, 800, 600});
    // Taller than its tile: a window the learner would learn, were it handed over.
    desk().window(front).minSize = PlatformSize{0, 900};
    // A window that never reached its tile must not be handed to the learner; otherwise its 900
    // points of height, against a tile of 859, would be learned here.
    desk().window(front).failingCalls = {SimCall::setPosition};
    start();
    advance(0.2);
    ASSERT_EQ(frontOf(0), front);
    ASSERT_EQ(board().tiles().at(0).size(), 2u);

    const auto tools = launch("com.example.tools", "Tools");
    const auto dialog = desk().openWindow(tools, {.kind = WindowKind::dialog, .frame = {300, 300, 400, 300}});
    // The focused dialog now covers the stack, so the z-order check after retile() passes only if
    // the front window is raised again.
    desk().focusWindow(dialog);
    controller().retile();
    EXPECT_EQ(desk().zOrder().front(), front);
    EXPECT_EQ(frame(back), tileFrame(0));
    EXPECT_EQ(frame(front).x, 200);
    EXPECT_EQ(frame(front).y, 200);
    advance(5);
    EXPECT_TRUE(learner().learned().empty());

    // Once the window takes its place, its size is learned.
    desk().window(front).failingCalls.clear();
    controller().retile();
    advance(5);
    EXPECT_TRUE(learner().learned().contains(idOf(front)));
}

TEST_F(ControllerLayoutTest, AFocusedWindowBehindItsStackIsRaisedAndGivenTheTileInTheSamePass) {
    // Five windows on three tiles stack three of them in one tile.
    useLayout(LayoutStyle::grid, 3);
    const auto windows = tileWindows(5);
    advance(3);
    std::int64_t stacked = 0;
    for (std::size_t tile = 0; tile < board().tiles().size(); ++tile) {
        // Keeps the index of a tile with three windows. If there is none it stays 0, which the
        // assertion after the loop catches.
        stacked = board().tiles()[tile].size() == 3 ? static_cast<std::int64_t>(tile) : stacked;
    }
    ASSERT_EQ(board().tiles().at(static_cast<std::size_t>(stacked)).size(), 3u);
    const WindowId backId = board().tiles().at(static_cast<std::size_t>(stacked)).back();
    SimWindowId back = 0;
    for (const SimWindowId window : windows) {
        back = idOf(window) == backId ? window : back;
    }
    ASSERT_NE(frontOf(stacked), back);
    // The keyboard focus moves to the hidden window without raising it (another program asked for it),
    // and the app has shifted it a little meanwhile.
    PlatformRect shifted = frame(back);
    // After this shift raising alone is not enough: the last check also needs the tile's frame to
    // be written.
    shifted.x += 30;
    desk().moveWindow(back, shifted);
    desk().app(pid()).focusedWindow = back;
    advance(0.15);
    EXPECT_EQ(frontOf(stacked), back);
    EXPECT_EQ(desk().zOrder().front(), back);
    EXPECT_EQ(frame(back), tileFrame(static_cast<std::size_t>(stacked)));
}

TEST_F(ControllerLayoutTest, ASizeThatNeverSettlesIsLookedAtTwiceMoreThenLeftAlone) {
    useLayout(LayoutStyle::columns, 1);
    addScreen();
    const auto notes = launch("com.example.notes", "Notes");
    const auto restless = openWindow(notes, {0, 25, 1500, 875});
    // The window keeps growing by itself, 2 points every 10 ms; every layout puts it back to its tile.
    int putBack = 0;
    // Starts at the opening width, which is more than the tile's 1424, so the first layout already
    // counts as a put-back.
    double lastWidth = 1500;
    // Each tick compares the width with the one it left behind. The tick itself only adds, so a
    // smaller width means a layout wrote the frame in between: about 1530 at 0.15 s, then 1424. It
    // captures locals by reference and therefore stops rescheduling itself at 6 s, while they
    // still exist.
    std::function<void()> grow = [&] {
        PlatformRect& now = desk().window(restless).frame;
        if (now.width < lastWidth) {
            ++putBack;
        }
        now.width += 2;
        lastWidth = now.width;
        if (elapsed() < 6) {
            desk().simulateAfter(std::chrono::milliseconds(10), grow);
        }
    };
    desk().simulateAfter(std::chrono::milliseconds(10), grow);
    start();
    advance(6);
    // The first layout and two more looks make three writes. Then the learner gives up, and a
    // width that was still changing is not kept as a minimum.
    EXPECT_EQ(putBack, 3);
    EXPECT_TRUE(learner().hasGivenUpWaiting(idOf(restless)));
    EXPECT_TRUE(learner().learned().empty());
}

} // namespace
} // namespace brivola
