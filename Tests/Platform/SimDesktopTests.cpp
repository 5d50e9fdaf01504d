/*
 * Exercises the simulated desktop through the same Platform interfaces the program uses, while the
 * desk object plays the user, the apps and the system. A test sets up apps and windows on desk,
 * makes calls through platform, and then compares the answers with the state kept in desk. Both
 * sides share one simulated clock, so slow answers and late effects cost simulated time. Events
 * are queued, so a test must run the loop, usually with runDue, before it can expect a handler to
 * have been called.
 */
#include "Platform/Sim/SimDesktop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brivola {
namespace {

using std::chrono::milliseconds;

struct SimDesktopTest : ::testing::Test {
    // Members are initialised in the order written: platform comes from desk, windows refers to
    // what platform holds, and pid needs a running desk. Moving desk down would use it before it
    // exists.
    SimDesktop desk;
    Platform platform = desk.platform();
    WindowAccess& windows = platform.windows;
    std::int32_t pid = desk.launchApp({.bundleIdentifier = "com.example.notes", .localizedName = "Notes"});

    // An unreadable frame stays nullopt, so a failed read can't be mistaken for a window of size
    // zero.
    std::optional<PlatformSize> sizeOf(SimWindowId id) {
        const std::optional<PlatformRect> frame = windows.frame(desk.elementOf(id));
        if (!frame) {
            return std::nullopt;
        }
        return PlatformSize{frame->width, frame->height};
    }
    bool writeSize(SimWindowId id, PlatformSize size) { return windows.setSize(desk.elementOf(id), size); }
};

TEST_F(SimDesktopTest, SizeWritesFollowTheWindowsConstraints) {
    struct Case {
        const char* what;
        SimWindowSpec spec;
        PlatformSize asked;
        bool taken;
        PlatformSize got;
    };
    // In the cells case the size grows from the minimum in whole steps, rounded down. The width is
    // 100 + 85 * 7 = 695, since 86 steps would make 702, and the height is 100 + 30 * 13 = 490.
    // The fixed window refuses the write and keeps the default 800 by 600.
    const Case cases[] = {
        {"free", {}, {700, 500}, true, {700, 500}},
        {"bigger than asked", {.minSize = PlatformSize{900, 300}}, {700, 500}, true, {900, 500}},
        {"capped", {.maxSize = PlatformSize{650, 450}}, {700, 500}, true, {650, 450}},
        {"cells",
         {.minSize = PlatformSize{100, 100}, .sizeIncrement = PlatformSize{7, 13}},
         {700, 500},
         true,
         {695, 490}},
        {"fixed", {.isResizable = false}, {700, 500}, false, {800, 600}},
    };
    for (const Case& c : cases) {
        SimWindowId id = desk.openWindow(pid, c.spec);
        // A write that is clamped still counts as taken, so callers must read the size back to
        // learn what they got.
        EXPECT_EQ(writeSize(id, c.asked), c.taken) << c.what;
        EXPECT_EQ(sizeOf(id), c.got) << c.what;
        const std::optional<WindowFacts> facts = windows.facts(desk.elementOf(id));
        ASSERT_TRUE(facts) << c.what;
        EXPECT_EQ(facts->isResizable, c.spec.isResizable) << c.what;
        EXPECT_EQ(facts->minimumSize, c.spec.minSize) << c.what;
        EXPECT_EQ(facts->sizeIncrement, c.spec.sizeIncrement) << c.what;
        // Once the window stops declaring its minimum, facts reports none. A caller then can't
        // tell an undeclared limit from a missing one.
        desk.window(id).declaresMinSize = false;
        EXPECT_EQ(windows.facts(desk.elementOf(id))->minimumSize, std::nullopt) << c.what;
    }
}

TEST_F(SimDesktopTest, AFrameIsWrittenAsASizeAPositionAndTheSizeAgain) {
    const SimWindowId id = desk.openWindow(pid, {.frame = {0, 0, 400, 300}});
    EXPECT_TRUE(windows.setFrame(desk.elementOf(id), {1000, 100, 600, 500}));
    // The size is written before and after the single position write, hence two size writes for
    // one frame.
    EXPECT_EQ(desk.window(id).sizeWrites, 2);
    EXPECT_EQ(desk.window(id).positionWrites, 1);
    EXPECT_EQ(desk.window(id).frame, (PlatformRect{1000, 100, 600, 500}));

    // A failing part fails the whole, and the other writes are still made.
    desk.window(id).failingCalls = {SimCall::setPosition};
    // The position write fails, but both size writes go through: the count rises from 2 to 4, and
    // the window has the new 500 by 400 at its old origin of 1000, 100.
    EXPECT_FALSE(windows.setFrame(desk.elementOf(id), {0, 0, 500, 400}));
    EXPECT_EQ(desk.window(id).sizeWrites, 4);
    EXPECT_EQ(desk.window(id).frame, (PlatformRect{1000, 100, 500, 400}));
    // A failure of setFrame itself stops the call before its parts, so the count of size writes
    // stays at 4.
    desk.window(id).failingCalls = {SimCall::setFrame};
    EXPECT_FALSE(windows.setFrame(desk.elementOf(id), {0, 0, 400, 300}));
    EXPECT_EQ(desk.window(id).sizeWrites, 4);
}

TEST_F(SimDesktopTest, LateSizeArrivesDuringASleepAndNeverSizeNeverDoes) {
    SimWindowId late = desk.openWindow(pid, {});
    SimWindowId stubborn = desk.openWindow(pid, {});
    desk.window(late).sizeDelay = milliseconds(20);
    desk.window(stubborn).takesSize = false;
    // Both writes report success although neither window has changed yet: one takes the size 20 ms
    // later, the other not at all. The result alone doesn't prove the new size.
    EXPECT_TRUE(writeSize(late, {500, 400}));
    EXPECT_TRUE(writeSize(stubborn, {500, 400}));
    EXPECT_EQ(sizeOf(late), (PlatformSize{800, 600}));

    int mainWork = 0;
    auto work = platform.runLoop.after(milliseconds(5), [&] { ++mainWork; });
    // Sleeping 30 ms passes the 20 ms delay, so the late size lands. The work due at 5 ms belongs
    // to the main thread, which is blocked by the sleep, so it stays unrun.
    platform.runLoop.sleep(milliseconds(30));
    EXPECT_EQ(sizeOf(late), (PlatformSize{500, 400}));
    EXPECT_EQ(sizeOf(stubborn), (PlatformSize{800, 600}));
    EXPECT_EQ(mainWork, 0);
}

TEST_F(SimDesktopTest, SlowAppsFailPastTheirTimeOutAndTimePasses) {
    SimWindowId id = desk.openWindow(pid, {});
    const WindowRef window = desk.elementOf(id);
    desk.app(pid).responseDelay = milliseconds(700);

    windows.setAnswerTimeout(pid, milliseconds(1000));
    // An answer after 700 ms is within the 1000 ms limit, and the wait shows on the clock.
    EXPECT_EQ(windows.windowsOf(pid), (std::vector<WindowRef>{window}));
    EXPECT_EQ(desk.clock().now(), milliseconds(700));

    // The process's time-out holds for its windows too, unless a window has its own.
    windows.setAnswerTimeout(pid, milliseconds(500));
    // Each failed call costs the time-out, not the full delay: 700 + 500 + 500 = 1700 ms.
    EXPECT_FALSE(windows.windowsOf(pid));
    EXPECT_FALSE(windows.frame(window));
    EXPECT_EQ(desk.clock().now(), milliseconds(1700));
    // The window's own 800 ms outranks the 500 ms of its process, so the read succeeds after 700
    // ms and the clock reaches 2400.
    windows.setAnswerTimeout(window, milliseconds(800));
    EXPECT_TRUE(windows.frame(window));
    EXPECT_EQ(desk.clock().now(), milliseconds(2400));
    // With zero set for both the process and the window, the short limits no longer hold: a 700 ms
    // answer is accepted and the clock reaches 3100.
    windows.setAnswerTimeout(pid, Duration{0});
    windows.setAnswerTimeout(window, Duration{0});
    EXPECT_TRUE(windows.focusedWindowOf(pid));
    EXPECT_EQ(desk.clock().now(), milliseconds(3100));

    desk.app(pid).responseDelay = Duration{0};
    // A failed listing gives no value instead of an empty list, and it leaves reads of a known
    // window working. Losing trust makes those reads fail too.
    desk.app(pid).listingFails = true;
    EXPECT_FALSE(windows.windowsOf(pid));
    EXPECT_TRUE(windows.facts(window));
    desk.setTrusted(false);
    EXPECT_FALSE(windows.facts(window));
    EXPECT_FALSE(windows.focusedWindowOf(pid));
}

TEST_F(SimDesktopTest, WindowDiesBetweenReads) {
    SimWindowId id = desk.openWindow(pid, {.title = "Todo"});
    // One read is allowed, so facts succeeds and the frame read right after it fails. The app
    // itself still answers, which is why its list is empty and not missing.
    desk.window(id).readsBeforeDeath = 1;
    WindowRef element = desk.elementOf(id);
    EXPECT_EQ(windows.facts(element)->title, "Todo");
    EXPECT_FALSE(windows.frame(element));
    EXPECT_FALSE(windows.raise(element));
    EXPECT_EQ(windows.windowsOf(pid), std::vector<WindowRef>{});
}

TEST_F(SimDesktopTest, WatchesGetQueuedEventsUntilDropped) {
    std::vector<WindowEvent> seen;
    std::vector<WindowRef> refs;
    auto watch = windows.watch(pid, [&](WindowRef window, WindowEvent event) {
        refs.push_back(window);
        seen.push_back(event);
    });
    ASSERT_TRUE(watch);
    SimWindowId id = desk.openWindow(pid, {});
    desk.moveWindow(id, {5, 5, 800, 600});
    EXPECT_TRUE(seen.empty()) << "never inline";
    desk.runDue();
    // Opening a window queues two events, created and then focusChanged, and the move adds a
    // third. The three refs all name the same window.
    EXPECT_EQ(seen, (std::vector{WindowEvent::created, WindowEvent::focusChanged, WindowEvent::moved}));
    EXPECT_EQ(refs, std::vector<WindowRef>(3, desk.elementOf(id)));

    // These changes queue events while the watch is still alive, so the unchanged count of 3 shows
    // that dropping it also stops what was already queued.
    desk.closeWindow(id);
    desk.openWindow(pid, {});
    watch.reset(); // queued deliveries die with it
    desk.runDue();
    EXPECT_EQ(seen.size(), 3u);

    // A refused event is not heard; without the created event there is no watch.
    desk.app(pid).refusedEvents = {WindowEvent::moved, WindowEvent::focusChanged};
    seen.clear();
    auto deaf = windows.watch(pid, [&](WindowRef, WindowEvent event) { seen.push_back(event); });
    ASSERT_TRUE(deaf);
    // The window is opened first, as the argument of moveWindow. That would normally give three
    // events, but with two kinds refused just created is left.
    desk.moveWindow(desk.openWindow(pid, {}), {9, 9, 800, 600});
    desk.runDue();
    EXPECT_EQ(seen, std::vector{WindowEvent::created});
    desk.app(pid).refusedEvents = {WindowEvent::created};
    EXPECT_FALSE(windows.watch(pid, [](WindowRef, WindowEvent) {}));
    // The refusals are cleared first, so that the failing observer is the one reason left for
    // getting no watch.
    desk.app(pid).refusedEvents.clear();
    desk.app(pid).observerFails = true;
    EXPECT_FALSE(windows.watch(pid, [](WindowRef, WindowEvent) {}));
}

TEST_F(SimDesktopTest, FocusRaiseAndTheWindowList) {
    SimWindowId back = desk.openWindow(pid, {.frame = {0, 0, 400, 300}});
    SimWindowId front = desk.openWindow(pid, {.frame = {50, 50, 400, 300}});
    std::int32_t other = desk.launchApp({.bundleIdentifier = "com.example.mail"});
    SimWindowId mail = desk.openWindow(other, {.frame = {10, 10, 400, 300}, .alpha = std::nullopt});
    // The minimised window leaves the on-screen list, so two of the three windows remain,
    // frontmost first.
    desk.setMinimized(front, true);

    auto list = platform.windowList.onScreenWindows();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The missing alpha is passed on as nullopt, not replaced by a number, and the entry's window
    // number equals the simulated window's id.
    EXPECT_EQ((*list)[0], (WindowListEntry{0.0, other, std::nullopt, PlatformRect{10, 10, 400, 300}, mail}));
    EXPECT_EQ((*list)[1].windowNumber, back);

    EXPECT_EQ(platform.workspace.frontmostApp()->pid, other);
    EXPECT_TRUE(platform.workspace.activate(pid));
    // Activating the app lifts both of its windows above mail and keeps their order. The minimised
    // one still has its place in zOrder, though the on-screen list leaves it out.
    EXPECT_EQ(desk.zOrder(), (std::vector<SimWindowId>{front, back, mail}));
    // Raising one window also moves the focus to it, and the app then reports it as its focused
    // window.
    EXPECT_TRUE(windows.raise(desk.elementOf(back)));
    EXPECT_EQ(desk.focusedWindow(), back);
    EXPECT_EQ(windows.focusedWindowOf(pid), desk.elementOf(back));

    desk.setWindowListReadable(false);
    EXPECT_FALSE(platform.windowList.onScreenWindows());
}

TEST_F(SimDesktopTest, WorkspaceAndScreenNewsArriveOnTheLoop) {
    std::vector<std::string> news;
    auto launched =
        platform.workspace.observe(WorkspaceEvent::appLaunched, [&] { news.push_back("launched"); });
    auto quit = platform.workspace.observe(WorkspaceEvent::appTerminated, [&] { news.push_back("quit"); });
    auto woke = platform.workspace.observe(WorkspaceEvent::didWake, [&] { news.push_back("woke"); });
    auto screens = platform.screens.observeParameters([&] { news.push_back("screens"); });

    std::int32_t mail = desk.launchApp({.bundleIdentifier = "com.example.mail"});
    std::uint32_t wide = desk.addScreen({.frame = {0, 0, 1920, 1080}});
    desk.addScreen({.frame = {1920, 0, 1440, 900}, .reportsNumber = false});
    desk.quitApp(mail);
    // The watch is cancelled before the wake-up, so "woke" is missing from the news below while
    // the other four changes arrive in the order they happened.
    woke.cancel();
    desk.wake();
    EXPECT_TRUE(news.empty());
    desk.runDue();
    EXPECT_EQ(news, (std::vector<std::string>{"launched", "screens", "screens", "quit"}));

    auto running = platform.workspace.runningApps();
    ASSERT_EQ(running.size(), 2u); // this process and Notes
    EXPECT_EQ(running[0].pid, platform.process.pid());
    EXPECT_EQ(running[0].activationPolicy, ActivationPolicy::accessory);
    EXPECT_TRUE(desk.app(mail).isTerminated);

    // The second screen reports no number, so its entry has nullopt there; code that looks up
    // screens by number must cope with that.
    auto listed = platform.screens.screens();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].screenNumber, wide);
    EXPECT_FALSE(listed[1].screenNumber);
    // A UUID in text form has 36 characters: 32 hex digits and 4 hyphens. An unknown screen number
    // gives no value.
    EXPECT_EQ(platform.screens.displayUUID(wide)->size(), 36u);
    EXPECT_FALSE(platform.screens.displayUUID(99));

    std::uint32_t small =
        desk.addScreen({.frame = {0, 1080, 1280, 800}, .visibleFrame = {0, 1080, 1280, 775}});
    // Naming just one screen puts it first, and the others follow.
    desk.arrangeScreens({small});
    // With one rectangle given, the visible frame becomes the full new frame, as the check on
    // listed[1] shows.
    desk.setScreenFrames(wide, {0, 0, 2560, 1440});
    listed = platform.screens.screens();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].visibleFrame, (PlatformRect{0, 1080, 1280, 775}));
    EXPECT_EQ(listed[1].visibleFrame, (PlatformRect{0, 0, 2560, 1440}));
}

TEST_F(SimDesktopTest, WindowsOfASpaceThatIsNotShowingAreHiddenNotGone) {
    const SimWindowId before = desk.openWindow(pid, {});
    // Until the first switchSpace the desktop has no spaces, so neither the current space nor a
    // window's space has a value.
    EXPECT_FALSE(platform.workspace.currentSpace());
    EXPECT_FALSE(platform.workspace.spaceOf(desk.elementOf(before)));

    desk.switchSpace(1);
    const SimWindowId here = desk.openWindow(pid, {});
    const SimWindowId there = desk.openWindow(pid, {.space = 2});
    // A failed listing is turned into an empty one here, which would still fail the comparisons
    // below because they expect two windows.
    const auto listing = [&] { return windows.windowsOf(pid).value_or(std::vector<WindowRef>{}); };
    // A window opened before there were spaces shows on every one.
    EXPECT_EQ(listing(), (std::vector<WindowRef>{desk.elementOf(here), desk.elementOf(before)}));
    EXPECT_EQ(platform.workspace.spaceOf(desk.elementOf(before)), allSpaces);
    EXPECT_EQ(platform.workspace.spaceOf(desk.elementOf(there)), 2u);
    EXPECT_EQ(desk.platform().windowList.onScreenWindows()->size(), 2u);
    // Hidden, it still answers.
    EXPECT_TRUE(sizeOf(there));

    desk.switchSpace(2);
    EXPECT_EQ(platform.workspace.currentSpace(), 2u);
    // The window of space 1 has left the list and that of space 2 has joined it, while the one on
    // all spaces appears in both.
    EXPECT_EQ(listing(), (std::vector<WindowRef>{desk.elementOf(there), desk.elementOf(before)}));
    // A closed window has no space at all, unlike a hidden one, so this tells gone from hidden.
    desk.closeWindow(there);
    EXPECT_FALSE(platform.workspace.spaceOf(desk.elementOf(there)));
}

TEST_F(SimDesktopTest, HotKeysRegisterOnceAndPressesReachHandlersOnTheLoop) {
    const std::uint32_t mods = modifierFlag::control | modifierFlag::option;
    std::vector<std::uint32_t> pressed;
    auto handler = platform.hotKeys.installHandler([&](HotKeyID id) { pressed.push_back(id.id); });

    // The handler receives the id given here, 4, and not the key code, which is how a press is
    // matched to its action.
    auto left = platform.hotKeys.registerHotKey(123, mods, {0x504B4E58, 4});
    ASSERT_EQ(left.status, hotKeyStatus::success);
    EXPECT_EQ(platform.hotKeys.registerHotKey(123, mods, {0x504B4E58, 5}).status, hotKeyStatus::alreadyTaken);
    // The combination is taken without going through registerHotKey, and registering it fails with
    // the same status as a repeated registration.
    desk.reserveHotKey(124, mods);
    EXPECT_EQ(platform.hotKeys.registerHotKey(124, mods, {0x504B4E58, 6}).status, hotKeyStatus::alreadyTaken);

    EXPECT_TRUE(desk.pressHotKey(123, mods));
    // Modifiers must match exactly: the key was registered with control and option, so control
    // alone finds nothing.
    EXPECT_FALSE(desk.pressHotKey(123, modifierFlag::control));
    EXPECT_TRUE(pressed.empty());
    desk.runDue();
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{4}));

    // Unregistering needs the ref returned by a successful registration; afterwards the same press
    // finds no hot key.
    EXPECT_EQ(platform.hotKeys.unregisterHotKey(*left.ref), hotKeyStatus::success);
    EXPECT_FALSE(desk.pressHotKey(123, mods));
}

TEST(SimDesktopLifetime, HandlesOutlivingTheDesktopAreHarmless) {
    // These are declared outside the inner block, so they outlive the desktop and the loop they
    // were made from. Cancelling or resetting them afterwards must cope with the desktop being
    // gone.
    Registration timer;
    Registration news;
    std::unique_ptr<WindowWatch> watch;
    {
        SimDesktop desk;
        Platform platform = desk.platform();
        std::int32_t pid = desk.launchApp({});
        timer = platform.runLoop.every(milliseconds(10), [] {});
        news = platform.workspace.observe(WorkspaceEvent::didWake, [] {});
        watch = platform.windows.watch(pid, [](WindowRef, WindowEvent) {});
        ASSERT_TRUE(watch);
    }
    timer.cancel();
    news.cancel();
    watch.reset();
}

TEST(SimSystem, StoresKeepWhatTheyAreGiven) {
    SimDesktop desk;
    Platform platform = desk.platform();
    platform.defaults.setValue("BrivolaLastQuit", "unknown, today");
    // Foreign values are looked up by domain and key together; a pair that was not set gives no
    // value.
    desk.system().setForeignValue("com.apple.WindowManager", "GloballyEnabled", true);
    EXPECT_EQ(platform.defaults.value("BrivolaLastQuit"), nlohmann::json("unknown, today"));
    platform.defaults.removeValue("BrivolaLastQuit");
    EXPECT_FALSE(platform.defaults.value("BrivolaLastQuit"));
    EXPECT_EQ(platform.defaults.foreignValue("com.apple.WindowManager", "GloballyEnabled"),
              nlohmann::json(true));
    EXPECT_FALSE(platform.defaults.foreignValue("com.apple.symbolichotkeys", "AppleSymbolicHotKeys"));

    platform.logStore.write("app.brivola.Brivola", "tiler", LogLevel::notice, "started");
    desk.advance(std::chrono::hours(2));
    // The first entry was written at hour 0 and the clock now stands at hour 2, so a limit of hour
    // 1 leaves just the entry written after the advance.
    const WallTime hourAgo = platform.runLoop.wallNow() - std::chrono::hours(1);
    platform.logStore.write("com.apple.other", "net", LogLevel::error, "late");
    auto recent = platform.logStore.entries(hourAgo);
    ASSERT_TRUE(recent);
    ASSERT_EQ(recent->size(), 1u);
    EXPECT_EQ((*recent)[0].message, "late");

    // While a failure is set, registering throws and the status stays notRegistered. Clearing it
    // with nullopt lets the next attempt succeed.
    desk.system().setLoginFailure("not allowed");
    EXPECT_THROW(platform.loginItem.registerItem(), std::runtime_error);
    EXPECT_EQ(platform.loginItem.status(), LoginItemStatus::notRegistered);
    desk.system().setLoginFailure(std::nullopt);
    platform.loginItem.registerItem();
    EXPECT_EQ(platform.loginItem.status(), LoginItemStatus::enabled);

    platform.process.startChild("/bin/sh", {"-c", "true"});
    EXPECT_EQ(desk.system().children().size(), 1u);
}

} // namespace
} // namespace brivola
