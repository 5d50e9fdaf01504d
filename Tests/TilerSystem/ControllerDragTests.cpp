#include "ControllerFixture.h"
#include "TileFrames.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brivola {
namespace {

// Two windows side by side; every test starts at 2.5 s, when both sit in their tiles and have settled.
class DragDesk : public ControllerHarness {
public:
    DragDesk() {
        TilerSettings settings;
        settings.memory.defaults.style = LayoutStyle::columns;
        settings.memory.defaults.count = 2;
        writeSettings(settings);
        addScreen();
        const auto notes = launch("com.example.notes", "Notes");
        // The window opened last is listed first and takes the first tile.
        right_ = openWindow(notes);
        left_ = openWindow(notes);
        start();
        advance(2.5);
    }

    static std::vector<PlatformRect> tiles() { return tileFrames(LayoutStyle::columns, 2); }

    // Moves the window by hand, keeping its size.
    void drag(SimWindowId window, double dx, double dy) {
        PlatformRect moved = frame(window);
        moved.x += dx;
        moved.y += dy;
        desk().moveWindow(window, moved);
    }

    // Both windows follow the divider between them, from 716 to 916.
    void pullDivider() {
        desk().moveWindow(left_, {8, 33, 908, 859});
        desk().moveWindow(right_, {924, 33, 508, 859});
    }

    SimWindowId left_ = 0;
    SimWindowId right_ = 0;
};

class ControllerDragTest : public ::testing::Test, public DragDesk {
protected:
    void SetUp() override {
        ASSERT_EQ(frame(left_), tiles()[0]);
        ASSERT_EQ(frame(right_), tiles()[1]);
    }
};

TEST_F(ControllerDragTest, ADraggedDividerBecomesWeightsThatStay) {
    desk().setMouseButtons(1);
    pullDivider();
    advance(0.15); // a pass finds the button held
    desk().setMouseButtons(0);
    advance(0.3);

    const std::string key = Displays::all(desk().platform()).front().key;
    const auto weights = savedSettings().memory.prefs(key).weights;
    ASSERT_TRUE(weights);
    ASSERT_EQ(weights->size(), 2u);
    EXPECT_NEAR(frame(left_).width, 908, 2);
    EXPECT_EQ(frame(left_), tileFrames(LayoutStyle::columns, 2, defaultUsable, 8, weights)[0]);
    EXPECT_EQ(frame(right_), tileFrames(LayoutStyle::columns, 2, defaultUsable, 8, weights)[1]);

    const PlatformRect settledLeft = frame(left_);
    advance(10);
    EXPECT_EQ(frame(left_), settledLeft);
    EXPECT_EQ(savedSettings().memory.prefs(key).weights, weights);
}

// Only the user's hand resizes: the window manager also changes frames by itself (when it starts again,
// or for a window that comes and goes at once), and those changes are undone, not saved.
TEST(ControllerDragHandTest, AResizeIsSavedOnlyWhenAMouseButtonWasDown) {
    struct Case {
        std::string name;
        std::function<void(DragDesk&)> resize;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"a quick drag between two passes",
         [](auto& t) {
             t.desk().setMouseButtons(1);
             t.pullDivider();
             t.advance(0.01); // the windows' notifications come in
             t.desk().setMouseButtons(0);
         },
         true},
        {"the window manager's own resize, no button down", [](auto& t) { t.pullDivider(); }, false},
        {"a resize two seconds after a click",
         [](auto& t) {
             t.desk().setMouseButtons(1);
             t.desk().setMouseButtons(0);
             t.advance(2);
             t.pullDivider();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragDesk t;
        c.resize(t);
        t.advance(0.15);
        const std::string key = Displays::all(t.desk().platform()).front().key;
        const auto weights = t.savedSettings().memory.prefs(key).weights;
        EXPECT_EQ(weights.has_value(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(t.frame(t.left_), DragDesk::tiles()[0]);
            EXPECT_EQ(t.frame(t.right_), DragDesk::tiles()[1]);
        } else if (weights) {
            EXPECT_NEAR(t.frame(t.left_).width, 908, 2);
        }
    }
}

TEST_F(ControllerDragTest, AWindowDroppedOnAnotherTileChangesPlaces) {
    drag(left_, 700, 0);
    advance(0.15);
    EXPECT_EQ(frame(left_), tiles()[1]);
    EXPECT_EQ(frame(right_), tiles()[0]);
}

TEST_F(ControllerDragTest, ASmallNudgeStaysAndALargerMoveSnapsBack) {
    drag(left_, 20, 0);
    advance(0.15);
    EXPECT_EQ(frame(left_).x, tiles()[0].x + 20);

    drag(left_, 10, 0); // 30 points off its tile now
    advance(0.15);
    EXPECT_EQ(frame(left_), tiles()[0]);
}

TEST_F(ControllerDragTest, AWindowPutBackThreeTimesIsLeftWhereItIsForAWhile) {
    for (int time = 0; time < 3; ++time) {
        drag(left_, 0, 60);
        advance(0.15);
        EXPECT_EQ(frame(left_), tiles()[0]) << "snap-back " << time + 1;
        advance(0.85);
    }
    drag(left_, 0, 60); // at 5.5 s
    advance(10.35);     // 15.85 s: less than 10 s after the last snap-back, at 4.65 s
    EXPECT_EQ(frame(left_).y, tiles()[0].y + 60);
    advance(0.15); // the timer's pass at 16 s counts afresh and puts it back
    EXPECT_EQ(frame(left_), tiles()[0]);
}

TEST_F(ControllerDragTest, AResizeRightAfterALayoutIsNotTakenForADividerDrag) {
    controller().setEnabled(true); // a layout at 2.65 s
    advance(0.15);
    advance(0.1);
    desk().moveWindow(left_, {8, 33, 908, 859});
    desk().moveWindow(right_, {924, 33, 508, 859});
    advance(0.15); // 0.25 s after that layout
    const std::string key = Displays::all(desk().platform()).front().key;
    EXPECT_FALSE(savedSettings().memory.prefs(key).weights);
}

} // namespace
} // namespace brivola
