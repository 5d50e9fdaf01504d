/*
 * Checks how AXWindow reads a window's traits and writes its frame through a Platform. The first
 * fixture runs its tests once for each desktop that testDesktops() returns and covers behaviour
 * they have in common. The second works on the simulated desktop alone, where calls can be made to
 * fail, sizes limited and the clock read exactly. Both open a window, look up its element by title
 * and wrap that in an AXWindow, so titles must be unique within an app. Results are compared with
 * what the desktop itself reports, not just with what AXWindow returns.
 */
#include "TestDesktop.h"
#include "TilerSystem/Adapters/AXAccess.h"
#include "TilerSystem/Adapters/AXWindow.h"
#include "TilerSystem/Adapters/ElementKey.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_map>

namespace brivola {
namespace {

using std::chrono::milliseconds;

class AXWindowOnDesktop : public OnEveryDesktop {
protected:
    // Launches the app anew on each call and keeps its pid, which a test needs to open further
    // windows in the same app. ASSERT macros cannot be used in a function that returns a value, so
    // a missing element is reported and an empty reference is wrapped instead.
    AXWindow open(const TestWindowSpec& spec) {
        pid = desktop->launchApp("com.example.notes");
        desktop->openWindow(pid, spec);
        const std::optional<WindowRef> element = desktop->element(pid, spec.title);
        EXPECT_TRUE(element.has_value()) << spec.title;
        return AXWindow{element.value_or(WindowRef{})};
    }

    std::int32_t pid = 0;
};

TEST_P(AXWindowOnDesktop, FrameWritesLandOnWholePointsRoundedHalvesAwayFromZero) {
    const AXWindow window = open({.title = "Todo", .frame = {200, 200, 640, 480}});
    const Platform platform = desktop->platform();
    struct Case {
        TileRect asked;
        PlatformRect written;
    };
    const Case cases[] = {
        {{10.5, 20.5, 100.4, 200.6}, {11, 21, 100, 201}},
        {{-0.5, 30.49, 300.5, 250.5}, {-1, 30, 301, 251}},
        {{400, 300, 700, 500}, {400, 300, 700, 500}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(window.setFrame(platform, c.asked));
        // The desktop may apply the write later, so it has to settle before the frame is read
        // back.
        desktop->settle();
        EXPECT_EQ(desktop->frameOf("Todo"), c.written);
        const PlatformRect& w = c.written;
        EXPECT_EQ(window.frame(platform), (TileRect{w.x, w.y, w.width, w.height}));
    }
}

TEST_P(AXWindowOnDesktop, TraitsOfADocumentWindowAndOfAFixedDialog) {
    const AXWindow document = open({.title = "Report.txt"});
    const Platform platform = desktop->platform();
    const WindowTraits traits = document.traits(platform, "com.example.notes");
    EXPECT_EQ(traits.app, "com.example.notes");
    EXPECT_EQ(traits.title, "Report.txt");
    EXPECT_EQ(traits.role, WindowRole::standard);
    EXPECT_TRUE(traits.isResizable);
    EXPECT_FALSE(traits.isMinimized);
    EXPECT_FALSE(traits.isFullScreen);
    EXPECT_FALSE(traits.hasDialogButtons);
    EXPECT_FALSE(document.isMinimized(platform));

    // Opened directly on the stored pid, because open() would launch the app again and replace it.
    desktop->openWindow(pid, {.title = "Save changes?", .isResizable = false, .isDialog = true});
    const AXWindow dialog{desktop->element(pid, "Save changes?").value_or(WindowRef{})};
    const WindowTraits dialogTraits = dialog.traits(platform, "com.example.notes");
    EXPECT_EQ(dialogTraits.role, WindowRole::dialog);
    EXPECT_FALSE(dialogTraits.isResizable);
    EXPECT_TRUE(dialog.frame(platform).has_value());
}

INSTANTIATE_TEST_SUITE_P(Desktops, AXWindowOnDesktop, ::testing::ValuesIn(testDesktops()), desktopName);

// Misbehaviour that only the simulated desktop can be asked for.
class AXWindowTest : public ::testing::Test {
protected:
    // Gives an untitled window a numbered title so that the lookup by title finds this one and not
    // an earlier window of the same test. It also overwrites id, which therefore refers to the
    // window opened last.
    AXWindow open(SimWindowSpec spec = {}) {
        if (spec.title->empty()) {
            spec.title = "Window " + std::to_string(++opened_);
        }
        id = sim.desk.openWindow(pid, spec);
        return AXWindow{sim.element(pid, *spec.title).value_or(WindowRef{})};
    }

    // The main thread's time spent inside a call.
    template <typename Call> Duration blocked(Call call) {
        const MonoTime start = platform.runLoop.now();
        call();
        return platform.runLoop.now() - start;
    }

    // Members are initialised in the order of declaration, and both platform and pid are made from
    // sim, so sim has to stay first.
    SimTestDesktop sim;
    Platform platform = sim.platform();
    std::int32_t pid = sim.launchApp("com.example.notes");
    SimWindowId id = 0;

private:
    int opened_ = 0;
};

// The extra size writes for a window that comes back short are the controller's, on timers.
TEST_F(AXWindowTest, AFrameWriteNeverHoldsTheMainThread) {
    struct Case {
        const char* name;
        PlatformSize largest;
        Duration sizeDelay;
        Duration pause;
        PlatformSize taken;
    };
    const Case cases[] = {
        {"three points short in width", {997, 2000}, Duration{0}, Duration{0}, {997, 600}},
        {"two points short in width", {998, 2000}, Duration{0}, Duration{0}, {998, 600}},
        {"three points short in height", {2000, 597}, Duration{0}, Duration{0}, {1000, 597}},
        {"takes its size only after a moment", {2000, 2000}, milliseconds(10), Duration{0}, {1000, 600}},
    };
    for (const Case& c : cases) {
        const AXWindow window = open({.maxSize = c.largest});
        sim.desk.window(id).sizeDelay = c.sizeDelay;
        bool written = false;
        EXPECT_EQ(blocked([&] {
                      written = window.setFrame(platform, {0, 25, 1000, 600});
                  }),
                  c.pause)
            << c.name;
        EXPECT_TRUE(written) << c.name;
        sim.settle();
        const PlatformRect frame = sim.desk.window(id).frame;
        EXPECT_EQ((PlatformSize{frame.width, frame.height}), c.taken) << c.name;
    }
}

// The window takes the new position but keeps its minimum of 900 by 700, and the write still
// reports success.
TEST_F(AXWindowTest, AWindowLargerThanAskedIsLeftAlone) {
    const AXWindow window = open({.minSize = PlatformSize{900, 700}});
    EXPECT_EQ(blocked([&] { EXPECT_TRUE(window.setFrame(platform, {0, 25, 500, 400})); }), Duration{0});
    EXPECT_EQ(sim.desk.window(id).frame, (PlatformRect{0, 25, 900, 700}));
}

TEST_F(AXWindowTest, AFrameWriteFailsWhenThePositionOrTheLastSizeWriteFails) {
    // One kind of call fails at a time, on a fresh window, and a single failure is enough for
    // setFrame to return false.
    for (const SimCall write : {SimCall::setPosition, SimCall::setSize, SimCall::setFrame}) {
        const AXWindow window = open();
        sim.desk.window(id).failingCalls = {write};
        EXPECT_FALSE(window.setFrame(platform, {0, 25, 700, 500})) << static_cast<int>(write);
    }
    // A closed window answers nothing at all.
    const AXWindow closed = open();
    sim.desk.closeWindow(id);
    EXPECT_FALSE(closed.setFrame(platform, {0, 25, 700, 500}));
    EXPECT_EQ(closed.frame(platform), std::nullopt);
}

// Position and size are checked as separate pairs. The NaN in x holds back the position, including
// its finite y, while the size still changes to 700 by 500. The infinite width then holds back the
// size, so the window moves to 0, 25 and keeps 700 by 500 from the first write. Both calls return
// false although half of each went through.
TEST_F(AXWindowTest, NonFiniteNumbersAreNeverWritten) {
    const AXWindow window = open({.frame = {100, 100, 800, 600}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(window.setFrame(platform, {nan, 25, 700, 500}));
    EXPECT_EQ(sim.desk.window(id).frame, (PlatformRect{100, 100, 700, 500}));
    EXPECT_FALSE(window.setFrame(platform, {0, 25, std::numeric_limits<double>::infinity(), 400}));
    EXPECT_EQ(sim.desk.window(id).frame, (PlatformRect{0, 25, 700, 500}));
}

TEST_F(AXWindowTest, AWindowsKindDecidesItsRole) {
    struct Case {
        WindowKind kind;
        WindowRole expected;
    };
    // The kinds map to roles of the same name except floating, which becomes a panel.
    const Case cases[] = {
        {WindowKind::standard, WindowRole::standard}, {WindowKind::dialog, WindowRole::dialog},
        {WindowKind::floating, WindowRole::panel},    {WindowKind::sheet, WindowRole::sheet},
        {WindowKind::other, WindowRole::other},
    };
    for (const Case& c : cases) {
        const AXWindow window = open({.kind = c.kind});
        EXPECT_EQ(window.traits(platform, "x").role, c.expected) << static_cast<int>(c.kind);
    }
}

TEST_F(AXWindowTest, TraitsReadTheFlagsAndTheButtons) {
    const AXWindow plain =
        open({.isResizable = false, .hasMinimizeButton = false, .hasFullScreenButton = false});
    const WindowTraits fixed = plain.traits(platform, "com.example.notes");
    EXPECT_FALSE(fixed.isResizable);
    EXPECT_TRUE(plain.frame(platform).has_value());
    EXPECT_FALSE(fixed.hasMinimizeButton);
    EXPECT_FALSE(fixed.hasFullScreenButton);
    EXPECT_FALSE(fixed.isModal);

    const AXWindow flagged =
        open({.title = "Busy", .isMinimized = true, .isFullScreen = true, .isModal = true});
    const WindowTraits traits = flagged.traits(platform, "com.example.notes");
    EXPECT_EQ(traits.title, "Busy");
    EXPECT_TRUE(traits.hasMinimizeButton);
    EXPECT_TRUE(traits.hasFullScreenButton);
    EXPECT_TRUE(traits.isModal);
    EXPECT_TRUE(traits.isMinimized);
    EXPECT_TRUE(traits.isFullScreen);
    EXPECT_TRUE(flagged.isMinimized(platform));
    EXPECT_FALSE(traits.hasDialogButtons);

    // Unreadable facts give the neutral answers.
    sim.desk.window(id).failingCalls = {SimCall::facts};
    EXPECT_EQ(flagged.title(platform), std::nullopt);
    const WindowTraits unread = flagged.traits(platform, "x");
    EXPECT_EQ(unread.title, "");
    // TilingPolicy floats the role "other" as a dialog, so a window whose facts cannot be read is
    // not tiled by mistake. The flags fall back to false, and the frame stays readable because it
    // does not depend on the facts call.
    EXPECT_EQ(unread.role, WindowRole::other);
    EXPECT_FALSE(unread.isMinimized || unread.isModal || unread.isFullScreen || unread.hasMinimizeButton);
    EXPECT_FALSE(flagged.isMinimized(platform));
    EXPECT_TRUE(flagged.frame(platform).has_value());
}

// The key is built from two separate lookups of the same window, so it has to compare and hash by
// the window and not by the reference object. Another window of the same app must not match.
TEST_F(AXWindowTest, OneWindowReachedTwiceHasOneKey) {
    const AXWindow window = open({.title = "Todo"});
    std::unordered_map<ElementKey, int> registry{{ElementKey{window.element}, 1}};
    EXPECT_EQ(registry.count(ElementKey{*sim.element(pid, "Todo")}), 1u);
    open({.title = "Other"});
    EXPECT_EQ(registry.count(ElementKey{*sim.element(pid, "Other")}), 0u);
}

TEST_F(AXWindowTest, TrustIsAskedAnewEveryTime) {
    EXPECT_TRUE(AXAccess::isTrusted(platform));
    // The second answer changes with no new Platform or AXWindow in between, so the result of
    // isTrusted must not be cached.
    sim.desk.setTrusted(false);
    EXPECT_FALSE(AXAccess::isTrusted(platform));
    EXPECT_FALSE(AXAccess::requestPrompt(platform));
    // Just one prompt is counted after two isTrusted calls and one requestPrompt, so asking for
    // the state does not itself prompt the user.
    EXPECT_EQ(sim.desk.trustPromptCount(), 1);
}

} // namespace
} // namespace brivola
