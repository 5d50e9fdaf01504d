/*
 * Checks when the watcher reports a change in an app's windows and when it stays silent. Each
 * fixture counts calls of onChange. A test observes an app, causes a change and settles the
 * desktop, since notifications wait in a queue until then, and finally reads the count. The
 * simulated app can refuse single events or the whole observer, which shows what counts as being
 * watched.
 */
#include "TestDesktop.h"
#include "TilerSystem/Adapters/WindowCatalog.h"
#include "TilerSystem/Adapters/WindowWatcher.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

// Fails the test and returns an empty app when the pid is not running, so the caller carries on
// with a pid that matches nothing useful.
RunningApp appWithPid(const Platform& platform, std::int32_t pid) {
    for (const RunningApp& app : platform.workspace.runningApps()) {
        if (app.pid == pid) {
            return app;
        }
    }
    ADD_FAILURE() << "no app with pid " << pid;
    return {};
}

class WindowWatcherOnDesktop : public OnEveryDesktop {
protected:
    // The base has to run first, because it creates the desktop whose platform the watcher is
    // built on.
    void SetUp() override {
        OnEveryDesktop::SetUp();
        watcher = std::make_unique<WindowWatcher>(desktop->platform());
        watcher->onChange = [this] { ++signals; };
    }

    // As a member of the derived class it is destroyed before the desktop held by the base.
    std::unique_ptr<WindowWatcher> watcher;
    int signals = 0;
};

TEST_P(WindowWatcherOnDesktop, ANewWindowOfAWatchedAppSignalsUntilTheWatcherStops) {
    const std::int32_t pid = desktop->launchApp("com.example.notes");
    const RunningApp app = appWithPid(desktop->platform(), pid);
    watcher->observe(app);
    desktop->settle();
    // Cleared after settling, so that notices left over from the launch are not counted for the
    // first window.
    signals = 0;

    desktop->openWindow(pid, {.title = "First"});
    desktop->settle();
    // One new window may raise several notices, such as its creation and a change of focus, so
    // only a lower bound holds on every desktop.
    EXPECT_GE(signals, 1);

    watcher->stopAll();
    signals = 0;
    desktop->openWindow(pid, {.title = "Second"});
    desktop->settle();
    EXPECT_EQ(signals, 0);

    // Stopping is not final: the same watcher takes the same app again.
    watcher->observe(app);
    desktop->openWindow(pid, {.title = "Third"});
    desktop->settle();
    EXPECT_GE(signals, 1);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowWatcherOnDesktop, ::testing::ValuesIn(testDesktops()), desktopName);

class WindowWatcherTest : public ::testing::Test {
protected:
    WindowWatcherTest() {
        // The window is opened and settled before any app is observed, so the count starts at
        // zero.
        sim.openWindow(pid, {.title = "Todo"});
        sim.settle();
        watcher.onChange = [this] { ++signals; };
    }

    // One notification, of one kind, from the watched app.
    int signalsForOneMove() {
        signals = 0;
        // Starts from the current frame, so each call is a real move of 10 points, and the
        // unchanged size raises no resize notice.
        PlatformRect frame = sim.desk.window(sim.idOf("Todo")).frame;
        frame.x += 10;
        sim.desk.moveWindow(sim.idOf("Todo"), frame);
        sim.settle();
        return signals;
    }

    // The order of these members matters: the platform and the pid are taken from the desktop, and
    // the watcher is built on the platform. Destruction runs the other way, so the watcher goes
    // first.
    SimTestDesktop sim;
    Platform platform = sim.platform();
    std::int32_t pid = sim.launchApp("com.example.notes");
    WindowWatcher watcher{platform};
    int signals = 0;
};

TEST_F(WindowWatcherTest, AProcessIsObservedOnce) {
    watcher.observe(appWithPid(platform, pid));
    // A second registration for the same pid would double the count to 2.
    watcher.observe(appWithPid(platform, pid));
    EXPECT_EQ(signalsForOneMove(), 1);
}

TEST_F(WindowWatcherTest, AnAppThatRefusesNewWindowNoticesIsTriedAgainLater) {
    SimApp& app = sim.desk.app(pid);
    app.refusedEvents = {WindowEvent::created};
    watcher.observe(appWithPid(platform, pid));
    EXPECT_FALSE(watcher.isObserving(pid));
    // Only the creation notice was refused, yet the move is not heard either, so nothing of the
    // failed attempt stays in force.
    EXPECT_EQ(signalsForOneMove(), 0);

    app.refusedEvents.clear();
    // This works because the failed attempt did not mark the pid as observed. Otherwise the call
    // would be taken for a repeat, as in the test above.
    watcher.observe(appWithPid(platform, pid));
    EXPECT_EQ(signalsForOneMove(), 1);
}

TEST_F(WindowWatcherTest, OnlyTheNewWindowNoticeDecidesWhetherAnAppIsWatched) {
    SimApp& app = sim.desk.app(pid);
    // Every event but creation is refused. The app still counts as watched, although its moves go
    // unheard.
    app.refusedEvents = {WindowEvent::focusChanged, WindowEvent::minimized, WindowEvent::restored,
                         WindowEvent::destroyed,    WindowEvent::moved,     WindowEvent::resized};
    watcher.observe(appWithPid(platform, pid));
    EXPECT_TRUE(watcher.isObserving(pid));
    EXPECT_EQ(signalsForOneMove(), 0);
}

TEST_F(WindowWatcherTest, AProcessWithoutAnObserverIsTriedAgainLater) {
    // Here the observer itself cannot be had, so no event is even asked for. The pid must stay
    // free for the later attempt.
    sim.desk.app(pid).observerFails = true;
    watcher.observe(appWithPid(platform, pid));
    EXPECT_EQ(signalsForOneMove(), 0);
    sim.desk.app(pid).observerFails = false;
    watcher.observe(appWithPid(platform, pid));
    EXPECT_EQ(signalsForOneMove(), 1);
}

TEST_F(WindowWatcherTest, NotificationsQueuedBeforeStoppingAreNotDelivered) {
    watcher.observe(appWithPid(platform, pid));
    // The move is still queued when stopAll runs and would be delivered by settle, so the watcher
    // has to drop what was already on its way.
    sim.desk.moveWindow(sim.idOf("Todo"), {300, 300, 800, 600});
    watcher.stopAll();
    sim.settle();
    EXPECT_EQ(signals, 0);
}

TEST_F(WindowWatcherTest, AQuitProcessIsDroppedSoThatItsPidCanBeWatchedAgain) {
    watcher.observe(appWithPid(platform, pid));
    sim.desk.quitApp(pid);
    // The new app takes over the pid of the one that quit, and the watcher keeps its records by
    // pid.
    sim.desk.launchApp({.bundleIdentifier = "com.example.mail", .pid = pid});
    // The old observer died with its process: the newcomer is not heard until it is observed itself.
    watcher.observe(appWithPid(platform, pid));
    signals = 0;
    sim.openWindow(pid, {.title = "Draft"});
    sim.settle();
    EXPECT_EQ(signals, 0);

    // Until this call the pid still counts as observed, which is why observing the newcomer above
    // had no effect. For a quit app, stopObserving must come before the next observe.
    watcher.stopObserving(pid);
    EXPECT_FALSE(watcher.isObserving(pid));
    watcher.observe(appWithPid(platform, pid));
    EXPECT_TRUE(watcher.isObserving(pid));
    signals = 0;
    sim.openWindow(pid, {.title = "Inbox"});
    sim.settle();
    EXPECT_GE(signals, 1);
}

} // namespace
} // namespace brivola
