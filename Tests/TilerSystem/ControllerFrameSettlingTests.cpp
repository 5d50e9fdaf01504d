/*
 * Drives the controller on the simulated desktop in virtual time and checks what follows a write
 * of window frames: when sizes are written again, whether other work still runs on time, and what
 * is learned. Each controller test writes its settings first, opens windows, lets the controller
 * run, then steps the clock and compares frames or the desktop's write counters. Windows are made
 * awkward through a size delay, size limits or size steps. The last test needs neither controller
 * nor clock: it feeds readings straight into FrameSettling and checks each answer.
 */
#include "TileFrames.h"
#include "TiledControllerTest.h"
#include "TilerSystem/Controller/FrameSettling.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace brivola {
namespace {

class ControllerFrameSettlingTest : public TiledControllerTest {
protected:
    // Works through the settings file, so call it before the controller is built; the tests here
    // call it ahead of tileWindows or start.
    void useColumns(std::int64_t count) {
        TilerSettings settings;
        settings.memory.defaults.style = LayoutStyle::columns;
        settings.memory.defaults.count = count;
        writeSettings(settings);
    }

    // Steps virtual time a millisecond at a time until `done` holds; the seconds it took, or none.
    template <typename Done> std::optional<double> stepUntil(Done done, double limit = 2) {
        // The condition is tested before any time passes, so one that already holds costs no step.
        const double from = elapsed();
        while (elapsed() - from < limit) {
            if (done()) {
                // This is the time since the harness was made, not since the call; callers
                // subtract two such times to get a span.
                return elapsed();
            }
            advance(0.001);
        }
        return std::nullopt;
    }
};

TEST_F(ControllerFrameSettlingTest, MainThreadWorkRunsOnTimeWhileALayoutReadsItsFrames) {
    useColumns(1);
    const std::vector<SimWindowId> windows = tileWindows(1);
    // Twenty windows that take their size only after a while keep the readings going.
    std::vector<SimWindowId> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(openWindow(pid(), {200.0 + i, 200.0 + i, 500, 400}));
        // The size arrives 100 ms after the write, so the 20 ms timer below falls while these
        // windows are still short of their target.
        desk().window(slow.back()).sizeDelay = std::chrono::milliseconds(100);
    }
    ASSERT_TRUE(stepUntil([&] { return desk().window(slow.front()).sizeWrites > 0; }));
    const double written = elapsed();

    std::optional<double> ranAt;
    // If reading frames held the main thread, this callback would run late and the difference from
    // the write time would exceed 20 ms.
    Registration probe = desk().clock().after(std::chrono::milliseconds(20), [&] { ranAt = elapsed(); });
    advance(0.5);
    ASSERT_TRUE(ranAt);
    EXPECT_NEAR(*ranAt - written, 0.020, 1e-6) << "the main thread was held while frames were read";
    // With one column all windows share tile 0, so the slow ones and the first one end at the same
    // frame.
    for (const SimWindowId window : slow) {
        EXPECT_EQ(frame(window), tileFrames(LayoutStyle::columns, 1)[0]);
    }
    EXPECT_EQ(frame(windows.front()), tileFrames(LayoutStyle::columns, 1)[0]);
}

// widthShort and heightShort say how far the window's largest size stays below the tile;
// extraWrites counts the size writes expected after the two that belong to the frame write.
struct ShortCase {
    const char* name;
    double widthShort;
    double heightShort;
    int extraWrites;
    // A terminal's cell: the window snaps its size down to whole steps.
    std::optional<PlatformSize> steps = std::nullopt;
};

class ControllerShortWindowTest : public ControllerFrameSettlingTest,
                                  public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ControllerShortWindowTest, AWindowMoreThanTwoPointsShortGetsTwoMoreSizeWrites15msApart) {
    const ShortCase& c = GetParam();
    const PlatformRect tile = tileFrames(LayoutStyle::columns, 1)[0];
    useColumns(1);
    addScreen();
    const SimWindowId window = openWindow(launch("com.example.notes", "Notes"));
    // The cap stays in place, so writing the size again cannot help: a window 3 points short gets
    // its two retries and must then be left alone.
    desk().window(window).maxSize = PlatformSize{tile.width - c.widthShort, tile.height - c.heightShort};
    desk().window(window).sizeIncrement = c.steps;
    start();
    // A frame write is a size, a position and a size again.
    const std::optional<double> first = stepUntil([&] { return desk().window(window).sizeWrites >= 2; });
    ASSERT_TRUE(first);
    std::vector<double> extra;
    int seen = 2;
    // The condition never holds on purpose, so the whole half second is watched and a write beyond
    // the expected ones is caught too.
    stepUntil(
        [&] {
            if (desk().window(window).sizeWrites > seen) {
                seen = desk().window(window).sizeWrites;
                extra.push_back(elapsed() - *first);
            }
            return false;
        },
        0.5);
    ASSERT_EQ(static_cast<int>(extra.size()), c.extraWrites);
    for (std::size_t i = 0; i < extra.size(); ++i) {
        // The extra writes are due 15 and 30 ms after the first frame write. Polling once a
        // millisecond can shift a time by up to 1 ms, which the tolerance just covers.
        EXPECT_NEAR(extra[i], 0.015 * static_cast<double>(i + 1), 0.0011);
    }
}

// The first three rows sit on both sides of the limit: 2 points short is accepted, 3 is not. The
// last has no cap, but steps of 7 by 13 can leave the size several points below the tile, and that
// must not cause a retry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerShortWindowTest,
    ::testing::Values(ShortCase{"ThreeShortInWidth", 3, 0, 2}, ShortCase{"TwoShortInWidth", 2, 0, 0},
                      ShortCase{"ThreeShortInHeight", 0, 3, 2},
                      ShortCase{"ShortOnlyByItsOwnSizeSteps", 0, 0, 0, PlatformSize{7, 13}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerFrameSettlingTest, AWindowAlreadyAtItsTargetIsNotWrittenAgain) {
    useColumns(2);
    const std::vector<SimWindowId> windows = tileWindows(2);
    advance(2);
    const std::vector<PlatformRect> tiles = tileFrames(LayoutStyle::columns, 2);
    // Either order is accepted, since only the filling of both tiles matters here.
    ASSERT_TRUE(frame(windows[0]) == tiles[0] || frame(windows[0]) == tiles[1]);
    ASSERT_TRUE(frame(windows[1]) == tiles[0] || frame(windows[1]) == tiles[1]);
    std::vector<int> writes;
    for (const SimWindowId window : windows) {
        // Counting writes catches a repeated write of the same frame, which comparing frames alone
        // would miss.
        writes.push_back(desk().window(window).positionWrites + desk().window(window).sizeWrites);
    }
    // Another layout of the screen, with every window where it belongs.
    ControllerProbe::pending(controller()).insert(key());
    ControllerProbe::scheduleReconcile(controller(), Duration{0});
    advance(1);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(desk().window(windows[i]).positionWrites + desk().window(windows[i]).sizeWrites, writes[i]);
    }
}

TEST_F(ControllerFrameSettlingTest, ANewLayoutWhileFramesAreReadLearnsNothingFromTheOldTarget) {
    useColumns(2);
    addScreen();
    const SimWindowId wide = openWindow(launch("com.example.notes", "Notes"));
    // Half of a 1440 point screen is at most 720, so a window at least 900 wide cannot take a tile
    // of two columns.
    desk().window(wide).minSize = PlatformSize{900, 0};
    const SimWindowId other = openWindow(launch("com.example.mail", "Mail"));
    start();
    ASSERT_TRUE(stepUntil([&] { return desk().window(wide).sizeWrites > 0; }));
    // Before the first reading: one column, where the wide window fits.
    controller().setCount(1, key(), ActivityStats::Input::keyboard);
    advance(3);
    // Measured against the old two-column target, the 900 point width would look like a limit
    // worth remembering; the change of target must discard that.
    EXPECT_TRUE(ControllerProbe::learner(controller()).learned().empty());
    // Which window ends up in the single column is left open; one of them has to fill it.
    const SimWindowId front = frame(wide) == tileFrames(LayoutStyle::columns, 1)[0] ? wide : other;
    EXPECT_EQ(frame(front), tileFrames(LayoutStyle::columns, 1)[0]);
}

TEST_F(ControllerFrameSettlingTest, AnAppWhoseLaunchComesWithItsWindowIsTiledByTheWindowRule) {
    useColumns(2);
    tileWindows(1);
    advance(2);
    // As on X11: the app is first seen with its window.
    const SimWindowId window = openWindow(launch("com.example.mail", "Mail"));
    // The window must be in the second column by just over 150 ms after it appeared, with no
    // longer wait for a newly launched app.
    advance(0.151);
    EXPECT_EQ(frame(window), tileFrames(LayoutStyle::columns, 2)[1]);
}

TEST(FrameSettlingTest, ReadingsSettleOnTheTargetOrOnARepeatedSizeWithinTenReadings) {
    const TileRect asked{0, 0, 100, 100};
    // Frames and readings run in parallel: entry i of readings is the answer expected for entry i
    // of frames, so both need the same length.
    struct Case {
        const char* name;
        std::vector<std::optional<TileRect>> frames;
        std::vector<FrameSettling::Reading> readings;
        std::optional<TileSize> steps = std::nullopt;
    };
    using R = FrameSettling::Reading;
    // Widths 110, 115 and so on up to 155: always larger than asked and never the same twice, so
    // nine readings ask for another and the tenth gives up.
    const std::vector<TileRect> growing = [] {
        std::vector<TileRect> sizes;
        for (int i = 0; i < 10; ++i) {
            sizes.push_back(TileRect{0, 0, 110.0 + 5 * i, 100});
        }
        return sizes;
    }();
    std::vector<std::optional<TileRect>> restless(growing.begin(), growing.end());
    std::vector<R> restlessReadings(9, R::readAgain);
    restlessReadings.push_back(R::notSettled);
    // A point off the target still counts as reached, and 150 followed by 150.5 as the same size.
    // A width of 90 is 10 short: it is written again twice, then accepted on the third reading.
    const Case cases[] = {
        {"at the target", {TileRect{0, 0, 100.5, 99}}, {R::settled}},
        {"unreadable", {std::nullopt}, {R::notSettled}},
        {"larger, then the same",
         {TileRect{0, 0, 150, 100}, TileRect{0, 0, 150.5, 100}},
         {R::readAgain, R::settled}},
        {"short twice, then stays short",
         {TileRect{0, 0, 90, 100}, TileRect{0, 0, 90, 100}, TileRect{0, 0, 90, 100}},
         {R::writeAgain, R::writeAgain, R::settled}},
        {"short, then takes it",
         {TileRect{0, 0, 90, 100}, TileRect{0, 0, 100, 100}},
         {R::writeAgain, R::settled}},
        {"never stands still", restless, restlessReadings},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh object, because an answer depends on the readings before it.
        FrameSettling settling;
        settling.asked = asked;
        settling.steps = c.steps;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(settling.read(c.frames[i]), c.readings[i]) << c.name << ", reading " << i;
        }
    }
}

} // namespace
} // namespace brivola
