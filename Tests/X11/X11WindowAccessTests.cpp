/*
 * Runs real programs and a purpose-built test client on an X server and checks what the backend
 * says of them: the apps, their windows, and each window's facts such as title, kind, minimum size
 * and whether it can be resized. Each test runs twice, with openbox and without a window manager,
 * since a manager may rewrite a window's properties. A test starts a client, takes its window from
 * the process id and then asks the WindowAccess interface. What a client changes later reaches the
 * backend through events, so such checks are polled. The last tests cover what is kept too long or
 * goes away: a closed window, a process that runs another program, a server that stops.
 */
#include "Platform/X11/X11Elements.h"
#include "X11Harness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb_icccm.h>

namespace brivola {
namespace {

class X11WindowAccess : public testing::TestWithParam<bool> {
protected:
    // None means that the window has no facts, for instance because it is gone, which is not the
    // same as an empty title.
    std::optional<std::string> title(const WindowRef& window) {
        const std::optional<WindowFacts> facts = access.facts(window);
        return facts ? std::optional(facts->title) : std::nullopt;
    }

    X11Harness x{{.windowManager = GetParam()}};
    // Refers into the backend held by x, so it must stay declared after it: members are
    // initialized in the order of their declaration.
    WindowAccess& access = x.backend->windowAccess();
};

// The process id ties the answers together: the app found under it, its windows and its focused
// window must all describe the program that was started.
TEST_P(X11WindowAccess, ListsRealClientsAsAppsWithTheirWindows) {
    pid_t xterm = x.start({"xterm", "-geometry", "80x24+10+10", "-e", "cat"});
    pid_t xlogo = x.start({"xlogo", "-geometry", "200x200+600+100"});
    auto apps = x.backend->workspace().runningApps();
    // The test's own process, xterm and xlogo; a window manager may add more.
    ASSERT_GE(apps.size(), 3u);
    EXPECT_EQ(apps[0].pid, getpid());
    EXPECT_EQ(apps[0].activationPolicy, ActivationPolicy::accessory);
    // Looks in the list read above, not in a new one. A missing app gives an empty record, so the
    // comparisons below fail by name and the test goes on.
    auto find = [&](pid_t pid) {
        for (const auto& app : apps) {
            if (app.pid == pid) {
                return app;
            }
        }
        return RunningApp{};
    };
    // xlogo does not say its pid: the resource extension does.
    RunningApp term = find(xterm), logo = find(xlogo);
    EXPECT_EQ(term.bundleIdentifier, "XTerm");
    EXPECT_EQ(logo.bundleIdentifier, "XLogo");
    EXPECT_EQ(term.activationPolicy, ActivationPolicy::regular);
    EXPECT_EQ(term.bundlePath, "/usr/bin/xterm");
    ASSERT_TRUE(term.launchDate.has_value());
    // The start time is that of the process, so it is checked against the clock with a wide margin
    // for a slow machine.
    EXPECT_LT(std::chrono::abs(*term.launchDate - std::chrono::system_clock::now()), std::chrono::minutes(1));
    EXPECT_FALSE(term.isTerminated);

    auto windows = x.windowsOf(xterm);
    ASSERT_EQ(windows.size(), 1u);
    const std::optional<WindowFacts> facts = access.facts(windows[0]);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->kind, WindowKind::standard);
    // xterm takes its title from the command it is given to run.
    EXPECT_EQ(facts->title, "cat");
    EXPECT_TRUE(facts->hasMinimizeButton);
    EXPECT_TRUE(facts->hasFullScreenButton);
    EXPECT_FALSE(facts->isMinimized);
    EXPECT_TRUE(facts->isResizable);
    EXPECT_EQ(facts->frame, x.frameOf(windows[0]));
    EXPECT_EQ(access.focusedWindowOf(xterm), windows[0]);

    // A process with no windows answers an empty list; one that does not exist answers none, and cannot
    // be watched.
    EXPECT_EQ(access.windowsOf(getpid()), std::vector<WindowRef>{});
    EXPECT_EQ(access.focusedWindowOf(getpid()), std::nullopt);
    // A process id far above what Linux hands out, so it cannot belong to a running process by
    // chance.
    EXPECT_EQ(access.windowsOf(0x3fffffff), std::nullopt);
    EXPECT_EQ(access.watch(0x3fffffff, [](WindowRef, WindowEvent) {}), nullptr);
}

// xterm names its window in COMPOUND_TEXT when the title is more than Latin-1, as Xt programs do: each
// script comes through as the user typed it.
TEST_P(X11WindowAccess, ReadsTitlesInEveryScriptAClientNamesItsWindowIn) {
    // The first title still fits into Latin-1; the others do not and take the COMPOUND_TEXT way.
    const std::vector<std::string> titles = {
        "Café crème", "Привет, мир", "日本語のタイトル", "עברית", "Ελληνικά", "한국어", "中文标题",
    };
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        // The locale makes xterm read its title argument as UTF-8. env replaces itself with xterm,
        // so the process id that was started is also that of the window's owner.
        const pid_t pid = x.start({"env", "LC_ALL=C.UTF-8", "xterm", "-u8", "-title", title, "-e", "cat"});
        const auto windows = x.windowsOf(pid);
        ASSERT_EQ(windows.size(), 1u);
        // The loop's variable hides the fixture's method of the same name, hence this->.
        EXPECT_TRUE(x.waitUntil([&] { return this->title(windows[0]) == title; }))
            << this->title(windows[0]).value_or("(none)");
    }
}

// One row of the table below: the client's arguments and what the backend has to say of the
// resulting window. The defaults describe an ordinary window, so a row names only where it
// differs.
struct KindCase {
    std::vector<std::string> arguments;
    // Expected without a manager, and under openbox too unless kindUnderOpenbox is set.
    WindowKind kind;
    bool modal = false;
    std::optional<bool> resizable = true;            // none where the window manager decides
    std::optional<WindowKind> kindUnderOpenbox = {}; // where openbox rewrites what decides it
    bool listed = true;                              // a desktop's own window is no app's
};

// A stated window type decides first. Without one, a transient hint makes a dialog, and the three
// states skip taskbar, skip pager and sticky together make the window part of the desktop; any
// fewer, or a stated type of NORMAL beside them, leave it standard.
TEST_P(X11WindowAccess, TellsEachWindowTypeHintAndStateApart) {
    const std::vector<KindCase> cases = {
        {{"--type", "NORMAL"}, WindowKind::standard},
        {{"--type", "DIALOG"}, WindowKind::dialog},
        {{"--type", "UTILITY"}, WindowKind::floating},
        {{"--type", "TOOLBAR"}, WindowKind::floating},
        {{"--type", "MENU"}, WindowKind::floating},
        {{"--type", "SPLASH"}, WindowKind::other, false, std::nullopt},
        {{"--type", "NOTIFICATION"}, WindowKind::other, false, std::nullopt},
        {{"--type", "TOOLTIP"}, WindowKind::other, false, std::nullopt},
        {{"--type", "POPUP_MENU"}, WindowKind::other, false, std::nullopt},
        {{"--type", "DROPDOWN_MENU"}, WindowKind::other, false, std::nullopt},
        {{"--type", "COMBO"}, WindowKind::other, false, std::nullopt},
        {{"--type", "DND"}, WindowKind::other, false, std::nullopt},
        {{"--type", "DOCK"}, WindowKind::other, false, std::nullopt, {}, false},
        {{"--type", "DESKTOP"}, WindowKind::other, false, std::nullopt, {}, false},
        {{}, WindowKind::standard},
        {{"--transient"}, WindowKind::dialog},
        {{"--transient", "--modal"}, WindowKind::dialog, true},
        {{"--fixed", "300x200"}, WindowKind::standard, false, false},
        // fvwm's stock panel says what it is only through its states.
        // openbox drops the sticky state (it has none), so the window is an app window there.
        {{"--states", "SKIP_TASKBAR,SKIP_PAGER,STICKY"},
         WindowKind::other,
         false,
         std::nullopt,
         WindowKind::standard},
        {{"--states", "SKIP_TASKBAR,SKIP_PAGER"}, WindowKind::standard},
        {{"--type", "NORMAL", "--states", "SKIP_TASKBAR,SKIP_PAGER,STICKY"}, WindowKind::standard},
    };
    int number = 0;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // A class of its own for each row, so that findClient cannot pick up a window left from
        // the row before.
        const std::string wmClass = "BrivolaKind" + std::to_string(number++);
        auto args = c.arguments;
        args.insert(args.end(), {"--title", "kinds", "--class", wmClass});
        // With this argument the client opens two windows, the main one and the transient one that
        // belongs to it.
        const bool transient = std::find(args.begin(), args.end(), "--transient") != args.end();
        WindowRef w;
        pid_t pid = 0;
        if (c.listed) {
            const std::size_t count = transient ? 2 : 1;
            pid = x.startTestClient(args, count);
            const std::vector<WindowRef> windows = x.windowsOf(pid);
            ASSERT_EQ(windows.size(), count);
            // The transient one is mapped last, on top.
            w = windows.front();
        } else {
            // windowsOf() gives nothing for such a window, so it is started through the server and
            // found there by its class.
            args.insert(args.begin(), BRIVOLA_TEST_CLIENT);
            pid = x.server.spawn(args);
            ASSERT_TRUE(x.waitUntil([&] { return x.server.findClient(wmClass) != XCB_WINDOW_NONE; }));
            w = X11Elements::window(x.server.findClient(wmClass));
        }
        // Without an entry for openbox the same kind is expected either way.
        const WindowKind kind = GetParam() ? c.kindUnderOpenbox.value_or(c.kind) : c.kind;
        // A manager rewrites the state of a window it takes on: wait for it to settle.
        x.waitUntil([&] {
            const std::optional<WindowFacts> facts = access.facts(w);
            return facts && facts->kind == kind && facts->isModal == c.modal;
        });
        // The wait's own result is not checked; the facts are read again so that a failure names
        // the value that differs.
        const std::optional<WindowFacts> facts = access.facts(w);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->kind, kind);
        EXPECT_EQ(facts->isModal, c.modal);
        // Where the row gives none, either answer is accepted.
        if (c.resizable) {
            EXPECT_EQ(facts->isResizable, *c.resizable);
        }
        if (!c.listed) {
            EXPECT_TRUE(x.windowsOf(pid).empty());
        }
        // Ends the client before the next row, so that no earlier window lies about.
        x.server.stop(pid);
    }
}

// The size hints' minimum and steps, in points; none where a client gives none or one that says nothing.
TEST_P(X11WindowAccess, ReadsTheMinimumSizeAndTheSizeStepsAWindowAsksFor) {
    // No dpi is set for these servers, so a pixel is one point and the hints can be compared as
    // they are.
    struct Case {
        std::vector<std::string> argv;
        std::optional<PlatformSize> minimum;
        std::optional<PlatformSize> increment;
    };
    // xterm steps by one character cell of 6x13, and its minimum is one cell and 4 more each way:
    // 6 + 4 = 10 and 13 + 4 = 17. A fixed size counts as a minimum too, as the window cannot get
    // smaller. A minimum of 0x0 or 1x1 rules out nothing and so counts as none.
    const std::vector<Case> cases = {
        {{"xterm", "-geometry", "80x24+10+10", "-e", "cat"}, PlatformSize{10, 17}, PlatformSize{6, 13}},
        {{"xlogo"}, std::nullopt, std::nullopt},
        {{BRIVOLA_TEST_CLIENT, "--min", "300x200"}, PlatformSize{300, 200}, std::nullopt},
        {{BRIVOLA_TEST_CLIENT, "--fixed", "320x240"}, PlatformSize{320, 240}, std::nullopt},
        {{BRIVOLA_TEST_CLIENT, "--min", "0x0"}, std::nullopt, std::nullopt},
        {{BRIVOLA_TEST_CLIENT, "--min", "1x1"}, std::nullopt, std::nullopt},
        {{BRIVOLA_TEST_CLIENT, "--inc", "7x13"}, std::nullopt, PlatformSize{7, 13}},
        {{BRIVOLA_TEST_CLIENT}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        const pid_t pid = x.start(c.argv);
        const std::optional<WindowFacts> facts = access.facts(x.windowsOf(pid).at(0));
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->minimumSize, c.minimum);
        EXPECT_EQ(facts->sizeIncrement, c.increment);
        x.server.stop(pid);
    }
}

// The facts are read once before each change is made, so an answer kept from then would show up as
// stale.
TEST_P(X11WindowAccess, WhatAClientChangesOfItsWindowIsReadAfreshOncePickedUp) {
    pid_t pid = x.startTestClient({"--title", "before"});
    const WindowRef window = x.windowsOf(pid).at(0);
    ASSERT_EQ(title(window), "before");
    auto& c = x.server.connection();
    const auto client = static_cast<xcb_window_t>(window.token);
    // Writes the property from the test's connection in the client's place. The sync makes sure
    // that the server has taken the change before the test goes on.
    const auto set = [&](xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::uint32_t length,
                         const void* data) {
        xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, client, property, type, format, length, data);
        c.sync();
    };
    // A title alone, many times over: the last one is read.
    for (int i = 0; i < 50; ++i) {
        const std::string title = "title " + std::to_string(i);
        set(c.ewmh()._NET_WM_NAME, c.ewmh().UTF8_STRING, 8, static_cast<std::uint32_t>(title.size()),
            title.data());
    }
    EXPECT_TRUE(x.waitUntil([&] { return title(window) == "title 49"; }));

    // Hints that fix its size, and with it its minimum.
    std::uint32_t hints[18] = {};
    // The property is 18 words long: flags first, then at 5 and 6 the minimum width and height, at
    // 7 and 8 the maximum. The flags say which of them count, so the rest may stay zero.
    hints[0] = XCB_ICCCM_SIZE_HINT_P_MIN_SIZE | XCB_ICCCM_SIZE_HINT_P_MAX_SIZE;
    // Minimum and maximum are equal, 300x200, which is how a client says that it cannot be
    // resized.
    hints[5] = hints[7] = 300;
    hints[6] = hints[8] = 200;
    set(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    EXPECT_TRUE(x.waitUntil([&] {
        const std::optional<WindowFacts> facts = access.facts(window);
        return facts && !facts->isResizable && facts->minimumSize == PlatformSize{300, 200};
    }));

    // A type that makes it part of the desktop takes it out of its app's windows.
    const xcb_atom_t dock = c.ewmh()._NET_WM_WINDOW_TYPE_DOCK;
    set(c.ewmh()._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1, &dock);
    // The window itself stays open; only its type has changed, so it must leave the list without
    // an unmap or a close to prompt it.
    EXPECT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).empty(); }));
}

// The window is looked up by the process id, which the client leaves out of its properties. That
// it is found at all shows that the backend gets the id another way.
TEST_P(X11WindowAccess, FindsTheProcessOfAClientThatDoesNotSayIt) {
    pid_t pid = x.startTestClient({"--no-pid", "--title", "anonymous"});
    auto windows = x.windowsOf(pid);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(title(windows[0]), "anonymous");
}

TEST_P(X11WindowAccess, AVanishedWindowGivesEmptyAnswersNotCrashes) {
    pid_t pid = x.startTestClient({"--title", "short-lived"});
    WindowRef window = x.windowsOf(pid).at(0);
    x.server.stop(pid);
    // Waits until the backend itself has let go of the window, not only until the process has
    // ended.
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).empty(); }));
    // A reference to a window that is gone and an empty one that named none have to be answered
    // alike: none from the reads, false from what would change the window.
    for (const WindowRef& gone : {window, WindowRef{}}) {
        SCOPED_TRACE(gone.token);
        EXPECT_EQ(access.facts(gone), std::nullopt);
        EXPECT_EQ(access.frame(gone), std::nullopt);
        EXPECT_FALSE(access.setFrame(gone, {0, 0, 300, 300}));
        EXPECT_FALSE(access.setSize(gone, {300, 300}));
        EXPECT_FALSE(access.setPosition(gone, {3, 3}));
        EXPECT_FALSE(access.raise(gone));
        EXPECT_FALSE(access.focus(gone));
        EXPECT_FALSE(access.setMinimized(gone, false));
    }
}

// What is kept of a process must not outlive its program: the same pid running another program is
// another app.
TEST_P(X11WindowAccess, AProcessThatRunsAnotherProgramIsReadAfresh) {
    // Asked through the backend each time, as the answers before and after the change of program
    // are compared.
    Workspace& workspace = x.backend->workspace();
    auto find = [&](pid_t pid) {
        for (const RunningApp& app : workspace.runningApps()) {
            if (app.pid == pid) {
                return app;
            }
        }
        return RunningApp{};
    };
    // On the signal the client replaces itself with xlogo, which keeps the process id. An id alone
    // is thus not enough to recognise an app by.
    pid_t pid = x.startTestClient({"--exec-on-usr1", "/usr/bin/xlogo"});
    // Read before the change, so that the backend has had the chance to keep something that could
    // go stale.
    const RunningApp before = find(pid);
    EXPECT_EQ(before.bundleIdentifier, "BrivolaTestClient");
    // The path of a running program has its symbolic links resolved, so the expected one is
    // resolved as well.
    EXPECT_EQ(before.bundlePath, std::filesystem::canonical(BRIVOLA_TEST_CLIENT).string());
    ASSERT_TRUE(before.launchDate.has_value());

    ::kill(pid, SIGUSR1);
    // Waited for on the server's side only, so the backend hears of the change from its events alone.
    ASSERT_TRUE(x.waitUntil([&] { return x.server.findClient("XLogo") != XCB_WINDOW_NONE; }));
    // One window: that of the old program must be gone from the list and that of the new one in
    // it.
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).size() == 1; }));
    const RunningApp after = find(pid);
    EXPECT_EQ(after.bundleIdentifier, "XLogo");
    EXPECT_EQ(after.bundlePath, "/usr/bin/xlogo");
    // Replacing the program does not start a new process, so its start time stays.
    EXPECT_EQ(after.launchDate, before.launchDate);
}

TEST_P(X11WindowAccess, AServerThatGoesAwayEndsTrustButNothingElse) {
    pid_t pid = x.startTestClient({"--title", "orphan"});
    WindowRef window = x.windowsOf(pid).at(0);
    int ticks = 0;
    // Shows that the loop still gets round to its timers; a descriptor of a dead connection stays
    // readable and could keep it busy.
    Registration tick = x.loop.every(std::chrono::milliseconds(1), [&] { ++ticks; });
    x.server.stopServer();
    // The loop goes on without spinning on the dead connection, and every call answers.
    const std::size_t watched = x.loop.watchedDescriptors();
    x.loop.runFor(std::chrono::milliseconds(30));
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(x.loop.watchedDescriptors(), watched - 1);
    EXPECT_FALSE(access.isTrusted());
    // From here on reads give none and requests are refused, the same answers as for a window that
    // is gone, so a caller needs no case of its own for a lost server.
    EXPECT_EQ(access.frame(window), std::nullopt);
    EXPECT_FALSE(access.setSize(window, {100, 100}));
    EXPECT_EQ(access.windowsOf(pid), std::nullopt);
    EXPECT_EQ(access.watch(pid, [](WindowRef, WindowEvent) {}), nullptr);
    EXPECT_EQ(x.backend->windowList().onScreenWindows(), std::nullopt);
    EXPECT_EQ(x.backend->hotKeys().registerHotKey(47, 0x1800, {0, 1}).status == hotKeyStatus::success, false);
    // The results do not matter here; these calls only have to return with no server to ask.
    x.backend->workspace().runningApps();
    x.backend->screens().screens();
    x.backend->input().pointerLocation();
}

// The names stand for the parameter: true runs with openbox, false without a window manager.
INSTANTIATE_TEST_SUITE_P(Desktop, X11WindowAccess, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
