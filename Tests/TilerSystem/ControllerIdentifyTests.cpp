/*
 * Checks how windows get their ids, how long a missing window is remembered, and what the listing
 * log and the forgotten list record. Each test changes the simulated desktop, calls list() to run
 * the listing half of a pass by hand, and reads the result from the pass or through the probe.
 * Because the controller is built but never started, passes happen only where a test asks for
 * them, and the time between two misses is exactly what advance() adds.
 */
#include "ControllerFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace brivola {
namespace {

// Listings as a pass makes them, on a controller that is not started, so that nothing else runs.
class ControllerIdentifyTest : public ControllerTest {
protected:
    void SetUp() override {
        addScreen();
        pid_ = launch("com.example.notes", "Notes");
        make();
    }

    auto list() { return ControllerProbe::listWindows(controller()); }

    std::set<WindowId> known() {
        std::set<WindowId> ids;
        for (const auto& [id, entry] : ControllerProbe::windows(controller()).entries()) {
            ids.insert(id);
        }
        return ids;
    }

    // The window's frame cannot be read: the listing still names it, but it gets no id this time.
    void setUnreadable(SimWindowId window, bool unreadable) {
        // Taken by reference, so the change reaches the simulated window itself.
        auto& failing = desk().window(window).failingCalls;
        if (unreadable) {
            failing.insert(SimCall::frame);
        } else {
            failing.erase(SimCall::frame);
        }
    }

    const std::vector<std::string>& listingLog() { return ControllerProbe::listingLog(controller()); }
    const std::vector<std::string>& forgotten() { return ControllerProbe::forgotten(controller()); }

    std::int32_t pid_ = 0;
};

TEST_F(ControllerIdentifyTest, IdsStartAtOneAndAreNeverHandedOutAgain) {
    const auto first = openWindow(pid_);
    list();
    EXPECT_EQ(known(), (std::set<WindowId>{1}));
    EXPECT_EQ(ControllerProbe::windows(controller()).entries().at(1).bundle, "com.example.notes");
    EXPECT_EQ(ControllerProbe::windows(controller()).entries().at(1).pid, pid_);

    desk().closeWindow(first);
    list();
    // The listing just before was the first miss; one 0.15 s later is the second, and it drops the
    // window.
    advance(0.15);
    list();
    EXPECT_TRUE(known().empty());

    openWindow(pid_);
    openWindow(pid_);
    list();
    EXPECT_EQ(known(), (std::set<WindowId>{2, 3}));
    // A window listed again keeps its id.
    list();
    EXPECT_EQ(known(), (std::set<WindowId>{2, 3}));
    // New windows join the workspace; forgotten ones leave it.
    EXPECT_EQ(ControllerProbe::workspaces(controller()).workspaces().at(0).windows,
              (std::vector<WindowId>{2, 3}));
}

TEST_F(ControllerIdentifyTest, AMissingWindowIsKeptUntilTwoCompleteListingsApartMissIt) {
    // Listings name the front window first: the window opened last gets id 1.
    const auto closing = openWindow(pid_);
    openWindow(pid_);
    list();
    EXPECT_TRUE(listingLog().empty()); // everything present, nothing gone: no line

    advance(412);
    setUnreadable(closing, true);
    auto pass = list();
    // A pass asks for a retry while a known window is missing but not yet given up.
    EXPECT_TRUE(pass.retry);
    EXPECT_TRUE(pass.seen.contains(2));
    // The unreadable window still counts among the 2 elements, yet is not present; gone stays
    // empty because this is only its first miss.
    EXPECT_EQ(listingLog().back(), "t412 elements=2 complete=true known=[1, 2] present=[1] gone=[]");

    // Too soon for a second miss to count.
    advance(0.149);
    pass = list();
    EXPECT_TRUE(pass.retry);
    EXPECT_EQ(known(), (std::set<WindowId>{1, 2}));

    // Seen again while kept: the same id.
    setUnreadable(closing, false);
    list();
    EXPECT_EQ(known(), (std::set<WindowId>{1, 2}));

    desk().closeWindow(closing);
    list();
    advance(0.15);
    pass = list();
    EXPECT_FALSE(pass.retry);
    EXPECT_EQ(known(), (std::set<WindowId>{1}));
    // The closed window is missed at 412.149 s and again at 412.299 s, where id 2 goes. The log
    // prints whole seconds, so both read t412.
    EXPECT_EQ(listingLog().back(), "t412 elements=1 complete=true known=[1, 2] present=[1] gone=[2]");
    EXPECT_EQ(forgotten(), std::vector<std::string>{"2@412s"});
}

TEST_F(ControllerIdentifyTest, AWindowForgottenAndSeenAgainGetsANewId) {
    const auto window = openWindow(pid_);
    list();
    setUnreadable(window, true);
    list();
    // Longer than the 0.15 s two misses must lie apart, so the next listing forgets the window,
    // and its return counts as a new one.
    advance(0.2);
    list();
    EXPECT_TRUE(known().empty());
    setUnreadable(window, false);
    list();
    EXPECT_EQ(known(), (std::set<WindowId>{2}));
}

TEST_F(ControllerIdentifyTest, AnIncompleteListingKeepsEveryKnownWindowOnItsBoard) {
    openWindow(pid_);
    openWindow(pid_);
    list();
    // No layout runs here, so window 2 is put on a board by hand. Window 1 stays off it, which is
    // why homes names only 2.
    ControllerProbe::boards(controller())["screen"].open(2, std::nullopt);
    desk().app(pid_).listingFails = true;
    // Five misses a second apart would be plenty to forget a window if the listings were complete;
    // a failed listing proves nothing about what is gone.
    for (int i = 0; i < 5; ++i) {
        advance(1);
        const auto pass = list();
        EXPECT_TRUE(pass.retry);
        EXPECT_EQ(pass.homes, (std::map<WindowId, std::string>{{2, "screen"}}));
    }
    EXPECT_EQ(known(), (std::set<WindowId>{1, 2}));
    EXPECT_EQ(listingLog().back(), "t5 elements=0 complete=false known=[1, 2] present=[] gone=[]");
}

TEST_F(ControllerIdentifyTest, AParkedWindowCountsAsPresent) {
    const auto window = openWindow(pid_);
    list();
    // Parking is keyed by the window's id, and this first window has id 1.
    ControllerProbe::parking(controller()).park(1, TileRect{100, 100, 800, 600});
    setUnreadable(window, true);
    for (int i = 0; i < 3; ++i) {
        advance(1);
        EXPECT_FALSE(list().retry);
    }
    EXPECT_EQ(known(), (std::set<WindowId>{1}));
    // With the parked window counted as present nothing is missing, so no line is written either.
    EXPECT_TRUE(listingLog().empty());
}

TEST_F(ControllerIdentifyTest, TheListingLogKeepsTwelveLinesAndTheForgottenListThirty) {
    // 35 windows are five more than the forgotten list holds.
    for (int i = 0; i < 35; ++i) {
        openWindow(pid_);
    }
    list();
    desk().app(pid_).listingFails = true;
    for (int second = 1; second <= 14; ++second) {
        advance(1);
        list();
    }
    ASSERT_EQ(listingLog().size(), 12u);
    // The failed listings at 1 to 14 s write one line each; keeping twelve drops t1 and t2.
    EXPECT_EQ(listingLog().front().substr(0, 4), "t3 e");
    EXPECT_EQ(listingLog().back().substr(0, 4), "t14 ");

    desk().app(pid_).listingFails = false;
    // The loop walks a copy, so closing windows cannot disturb it through the app's own list.
    for (SimWindowId window : std::vector<SimWindowId>(desk().app(pid_).windows)) {
        desk().closeWindow(window);
    }
    list();
    advance(1);
    list();
    ASSERT_EQ(forgotten().size(), 30u);
    // All 35 are first missed at 14 s and forgotten at 15 s. The list drops its oldest entries,
    // ids 1 to 5, and so begins with 6.
    EXPECT_EQ(forgotten().front(), "6@15s");
    EXPECT_EQ(forgotten().back(), "35@15s");
    EXPECT_EQ(listingLog().size(), 12u);
}

} // namespace
} // namespace brivola
