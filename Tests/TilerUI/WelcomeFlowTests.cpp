/*
 * Steps a WelcomeFlow through its pages without a window: intro, access, layout and done, at start
 * indices 0 to 3. make() builds a flow on a chosen page; the tests then press its buttons, move
 * the harness's clock and read the resulting state, while two counters record the finish and
 * surface callbacks. The permission has to be set before make() where the start matters: a flow
 * that begins with access granted leaves the access page out, unless it opens on it, and one that
 * begins without access keeps the page.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Welcome/WelcomeFlow.h"

#include <gtest/gtest.h>
#include <memory>

namespace brivola {
namespace {

using Step = WelcomeFlow::Step;

struct WelcomeFlowTest : testing::Test, ControllerHarness {
    WelcomeFlowTest() { addScreen(); }

    // Builds the flow under test and makes it appear. The previous flow is destroyed on
    // assignment, so a reference from an earlier call must not be used afterwards. Start index 0
    // brings the opening sequence with it; with asks false the access page does not prompt.
    WelcomeFlow& make(std::int64_t startStep, bool asks = true) {
        WelcomeFlow::Callbacks callbacks;
        callbacks.finish = [this] { ++finished; };
        callbacks.surface = [this] { ++surfaced; };
        flow = std::make_unique<WelcomeFlow>(controller(), callbacks, startStep, startStep == 0, asks);
        flow->appear();
        return *flow;
    }

    void completeWelcome() {
        controller().update([](TilerSettings& settings) { settings.hasCompletedWelcome = true; });
    }

    std::unique_ptr<WelcomeFlow> flow;
    int finished = 0;
    int surfaced = 0;
};

TEST_F(WelcomeFlowTest, EachPageOffersItsButtons) {
    // One row is a start page with its state and what it must show. Completion turns the access
    // page's Continue into Done and takes away back and progress, while index 3 looks the same
    // either way. Index 2 is page 3 of 4 without access but 2 of 3 with it, as the access page
    // drops out.
    struct Case {
        std::int64_t step;
        bool completed;
        bool granted;
        const char* primary;
        bool enabled;
        bool back;
        bool progress;
        const char* progressText;
    };
    // Granted from the start, the access page is left out unless the welcome opens on it.
    const Case cases[] = {
        {0, false, true, "Get started", true, false, true, "1 of 3"},
        {1, false, false, "Continue", false, true, true, "2 of 4"},
        {1, false, true, "Continue", true, true, true, "2 of 4"},
        {1, true, false, "Done", false, false, false, "2 of 4"},
        {1, true, true, "Done", true, false, false, "2 of 4"},
        {2, false, false, "Continue", true, true, true, "3 of 4"},
        {2, false, true, "Continue", true, true, true, "2 of 3"},
        {3, false, false, "Start tiling", true, true, true, "4 of 4"},
        {3, true, false, "Start tiling", true, true, true, "4 of 4"},
        {3, false, true, "Start tiling", true, true, true, "3 of 3"},
    };
    for (const Case& c : cases) {
        controller().update([&](TilerSettings& settings) { settings.hasCompletedWelcome = c.completed; });
        desk().setTrusted(c.granted);
        WelcomeFlow& page = make(c.step);
        page.endOpening();
        const std::string row = "step " + std::to_string(c.step) + (c.completed ? " completed" : "") +
                                (c.granted ? " granted" : "");
        EXPECT_EQ(page.primaryTitle(), c.primary) << row;
        EXPECT_EQ(page.primaryEnabled(), c.enabled) << row;
        EXPECT_EQ(page.showsBack(), c.back) << row;
        EXPECT_EQ(page.showsProgress(), c.progress) << row;
        EXPECT_EQ(page.progressText(), c.progressText) << row;
    }
    WelcomeFlow& past = make(7);
    EXPECT_EQ(past.step(), Step::done) << "an index past the end shows the last page";
}

TEST_F(WelcomeFlowTest, TheOpeningAddsWindowsThenSettlesAndReturnEndsItFirst) {
    WelcomeFlow& page = make(0);
    EXPECT_TRUE(page.opening());
    EXPECT_FALSE(page.showsProgress());
    // advanceTo() takes a time on the harness's clock, not a step from now. The second window
    // comes between 0.2 and 0.23, the third by 0.45, and the opening ends between 0.75 and 0.77
    // seconds.
    const std::pair<double, std::int64_t> timeline[] = {{0.2, 1}, {0.23, 2}, {0.45, 3}, {0.75, 3}};
    for (const auto& [at, windows] : timeline) {
        advanceTo(at);
        EXPECT_TRUE(page.opening()) << at;
        EXPECT_EQ(page.introWindows(), windows) << at;
    }
    advanceTo(0.77);
    EXPECT_FALSE(page.opening());
    EXPECT_EQ(page.introScene().caption, "And a third. Nothing to drag.");

    WelcomeFlow& early = make(0);
    advance(0.1);
    // At 0.1 seconds the second window has not come, so the count is still 1 and must stay 1 once
    // the sequence is stopped.
    early.pressPrimary();
    EXPECT_FALSE(early.opening());
    EXPECT_EQ(early.step(), Step::intro) << "Return during the opening only ends it";
    advance(1.0);
    EXPECT_EQ(early.openingCount(), 1) << "the stopped sequence changes nothing more";
    early.pressPrimary();
    EXPECT_EQ(early.step(), Step::layout) << "the windows can be moved already: no access page";
}

TEST_F(WelcomeFlowTest, AccessGrantedFromTheStartLeavesItsPageOutBothWays) {
    WelcomeFlow& page = make(0);
    page.endOpening();
    const std::pair<void (WelcomeFlow::*)(), std::pair<Step, const char*>> presses[] = {
        {&WelcomeFlow::pressPrimary, {Step::layout, "2 of 3"}},
        {&WelcomeFlow::pressBack, {Step::intro, "1 of 3"}},
        {&WelcomeFlow::pressPrimary, {Step::layout, "2 of 3"}},
        {&WelcomeFlow::pressPrimary, {Step::done, "3 of 3"}},
        {&WelcomeFlow::pressBack, {Step::layout, "2 of 3"}},
    };
    for (const auto& [press, expected] : presses) {
        (page.*press)();
        EXPECT_EQ(page.step(), expected.first) << expected.second;
        EXPECT_EQ(page.progressText(), expected.second);
        EXPECT_EQ(page.pageCount(), 3);
    }
    EXPECT_EQ(desk().trustPromptCount(), 0);
}

TEST_F(WelcomeFlowTest, ScenesCycleAfterASkippedTickUnlessMotionIsReduced) {
    WelcomeFlow& page = make(0);
    page.endOpening();
    // The checks stand at 1.85, 3.65 and 5.45 seconds, each just past a tick of about 1.8. The
    // first tick keeps the third scene up; the next two go on to closing a window and then round
    // to the first scene.
    advance(1.85);
    EXPECT_EQ(page.introScene().windows, 3) << "the first tick is skipped";
    advance(1.8);
    EXPECT_EQ(page.introScene().windows, 2);
    EXPECT_EQ(page.introScene().caption, "Close one. The rest fill the gap.");
    advance(1.8);
    EXPECT_EQ(page.introScene().caption, "Open a window. It fills the screen.");

    desk().setAppearance({.reduceMotion = true});
    WelcomeFlow& still = make(0);
    EXPECT_FALSE(still.opening()) << "ended at once";
    advance(20);
    EXPECT_EQ(still.introWindows(), 3);
    EXPECT_EQ(still.introScene().caption, "And a third. Nothing to drag.");
}

TEST_F(WelcomeFlowTest, TheAccessPageAsksOnceAndMovesOnWhenThePermissionArrives) {
    desk().setTrusted(false);
    WelcomeFlow& page = make(0);
    page.endOpening();
    EXPECT_EQ(desk().trustPromptCount(), 0);
    page.pressPrimary();
    EXPECT_EQ(desk().trustPromptCount(), 1) << "arriving at the page asks";
    page.pressPrimary();
    EXPECT_EQ(page.step(), Step::access) << "Continue waits for the permission";
    page.pressBack();
    page.pressPrimary();
    EXPECT_EQ(page.step(), Step::access) << "the page stays in a welcome that began without access";
    EXPECT_EQ(desk().trustPromptCount(), 1) << "never a second time";

    // Waiting is counted in whole one-second ticks: 14 at 14.5 seconds, which is too few for the
    // hint, and 15 at 15.5, which is enough.
    advance(14.5);
    EXPECT_FALSE(page.showsReopenHint());
    advance(1);
    EXPECT_EQ(page.secondsWaiting(), 15);
    EXPECT_TRUE(page.showsReopenHint());

    desk().setTrusted(true);
    // The tick at 16.0 finds the permission, calls surface once and starts a delay of about 0.9
    // seconds, so the page still stands at 16.85 and has moved on at 16.95. This tick is not
    // counted as waiting, so secondsWaiting() stays at 15.
    advanceTo(16.0); // the tick after the switch
    EXPECT_TRUE(page.granted());
    EXPECT_EQ(surfaced, 1);
    EXPECT_EQ(page.step(), Step::access);
    EXPECT_TRUE(page.movingOn());
    advanceTo(16.85);
    EXPECT_EQ(page.step(), Step::access);
    advanceTo(16.95);
    EXPECT_EQ(page.step(), Step::layout);
    EXPECT_FALSE(page.movingOn());
    EXPECT_EQ(page.secondsWaiting(), 15);

    // Back on the page, it says it is allowed but no longer that it moves on: it stays until Continue.
    page.pressBack();
    advance(3);
    EXPECT_EQ(page.step(), Step::access);
    EXPECT_FALSE(page.movingOn());
    EXPECT_TRUE(page.primaryEnabled());
}

TEST_F(WelcomeFlowTest, WithoutTheSelfAskNothingPrompts) {
    desk().setTrusted(false);
    WelcomeFlow& page = make(1, false);
    advance(3);
    EXPECT_EQ(page.step(), Step::access);
    EXPECT_EQ(desk().trustPromptCount(), 0);
}

TEST_F(WelcomeFlowTest, APermissionArrivingElsewhereOnlyUpdatesTheState) {
    desk().setTrusted(false);
    WelcomeFlow& page = make(1);
    // Leaves the access page, so the permission arrives where no page waits for it: no surface
    // callback and no page change, but the flow has the new state once Continue is pressed.
    page.pressBack();
    ASSERT_EQ(page.step(), Step::intro);
    desk().setTrusted(true);
    advance(3);
    EXPECT_EQ(surfaced, 0);
    EXPECT_EQ(page.step(), Step::intro);
    page.pressPrimary();
    EXPECT_TRUE(page.primaryEnabled());
}

TEST_F(WelcomeFlowTest, ACompletedWelcomeClosesWhenThePermissionArrives) {
    completeWelcome();
    desk().setTrusted(false);
    WelcomeFlow& page = make(1);
    // Two seconds of waiting, then the permission: the next tick surfaces, and finish follows
    // about 0.9 seconds later, in place of the step to the layout page that an unfinished welcome
    // takes.
    advance(2);
    desk().setTrusted(true);
    advance(1);
    EXPECT_EQ(surfaced, 1);
    EXPECT_EQ(finished, 0);
    advance(0.9);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(page.step(), Step::access) << "the layout page is not visited";
}

TEST_F(WelcomeFlowTest, StartTilingAppliesTheChoicesToTheActiveScreen) {
    addScreen({1440, 0, 1440, 900});
    controller().update([](TilerSettings& settings) { settings.isEnabled = false; });
    start();
    advance(0.5);
    WelcomeFlow& page = make(3);
    page.setStyle(LayoutStyle::columns);
    page.setCount(2);
    page.setSameEverywhere(true);
    page.pressPrimary();

    EXPECT_EQ(finished, 1);
    const TilerSettings settings = savedSettings();
    EXPECT_TRUE(settings.isEnabled);
    EXPECT_TRUE(settings.hasCompletedWelcome);
    EXPECT_TRUE(settings.sameOnEveryScreen);
    const auto displays = Displays::all(desk().platform());
    EXPECT_EQ(controller().prefs(displays[0].key).style, LayoutStyle::columns);
    EXPECT_EQ(controller().prefs(displays[0].key).count, 2);
    // The shared setting does not copy the choices into the second screen's own preferences, which
    // keep their defaults.
    EXPECT_EQ(controller().prefs(displays[1].key), ScreenPrefs()) << "the switch counts from now on";
    EXPECT_EQ(page.step(), Step::done);
}

TEST_F(WelcomeFlowTest, TheLoginSwitchShowsTheRealStatusAndANoteWhenItFails) {
    WelcomeFlow& page = make(3);
    EXPECT_FALSE(page.openAtLogin());
    desk().system().setLoginFailure("not in a place the system accepts");
    // The switch shows the system's status and not the request, so it stays off when registration
    // fails; the note is the system's message with a capital first letter, and a later success
    // clears it.
    page.setLogin(true);
    EXPECT_FALSE(page.openAtLogin());
    EXPECT_EQ(page.loginNote(), "Not in a place the system accepts");
    desk().system().setLoginFailure(std::nullopt);
    page.setLogin(true);
    EXPECT_TRUE(page.openAtLogin());
    EXPECT_FALSE(page.loginNote());

    WelcomeFlow& again = make(3);
    EXPECT_TRUE(again.openAtLogin()) << "read when the page appears";
}

} // namespace
} // namespace brivola
