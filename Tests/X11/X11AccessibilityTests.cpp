/*
 * Checks the backend's accessibility calls against live X clients. Each test starts a client
 * process, gets its windows by pid from the harness, then reads attributes, sets them or performs
 * actions through the Accessibility interface. The suite's bool parameter goes to the harness as
 * windowManager, so the tests run both with and without Openbox. What the backend learns from
 * events arrives late, so such changes are awaited with waitUntil rather than read once.
 */
#include "Platform/AXNames.h"
#include "X11Harness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb_icccm.h>

namespace brivola {
namespace {

// A failed read gives nullopt, which compares unequal to any string, so an expectation fails with
// a readable message. An attribute of another type makes std::get throw, which fails the test as
// well.
std::optional<std::string> text(Accessibility& ax, const WindowRef& e, std::string_view attribute) {
    auto r = ax.copyAttribute(e, attribute);
    if (!r.isSuccess()) {
        return std::nullopt;
    }
    return std::get<std::string>(*r.value);
}

// A failed read and a false value both give false, so only a true result proves that the attribute
// was read.
bool flag(Accessibility& ax, const WindowRef& e, std::string_view attribute) {
    auto r = ax.copyAttribute(e, attribute);
    return r.isSuccess() && std::get<bool>(*r.value);
}

class X11Accessibility : public testing::TestWithParam<bool> {
protected:
    X11Harness x{{.windowManager = GetParam()}};
    // Declared after x because members are initialised in order and this reference comes from x's
    // backend.
    Accessibility& ax = x.backend->accessibility();
};

TEST_P(X11Accessibility, ListsRealClientsAsAppsWithTheirWindows) {
    pid_t xterm = x.start({"xterm", "-geometry", "80x24+10+10", "-e", "cat"});
    pid_t xlogo = x.start({"xlogo", "-geometry", "200x200+600+100"});
    auto apps = x.backend->workspace().runningApps();
    // The test process itself, xterm and xlogo make three; more are allowed. It is an ASSERT
    // because apps[0] is read next.
    ASSERT_GE(apps.size(), 3u);
    EXPECT_EQ(apps[0].pid, getpid());
    EXPECT_EQ(apps[0].activationPolicy, ActivationPolicy::accessory);
    auto find = [&](pid_t pid) {
        for (const auto& app : apps) {
            if (app.pid == pid) {
                return app;
            }
        }
        // A pid that is not listed gives an empty app, so the expectations below fail on its
        // fields.
        return RunningApp{};
    };
    // xlogo does not say its pid: the resource extension does.
    RunningApp term = find(xterm), logo = find(xlogo);
    EXPECT_EQ(term.bundleIdentifier, "XTerm");
    EXPECT_EQ(logo.bundleIdentifier, "XLogo");
    EXPECT_EQ(term.activationPolicy, ActivationPolicy::regular);
    EXPECT_EQ(term.bundlePath, "/usr/bin/xterm");
    ASSERT_TRUE(term.launchDate.has_value());
    // The distance counts in both directions, so a start time rounded to just after now passes
    // too.
    EXPECT_LT(std::chrono::abs(*term.launchDate - std::chrono::system_clock::now()), std::chrono::minutes(1));
    EXPECT_FALSE(term.isTerminated);

    auto windows = x.windowsOf(xterm);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(text(ax, windows[0], axname::role), "AXWindow");
    EXPECT_EQ(text(ax, windows[0], axname::subrole), "AXStandardWindow");
    // Without a -title, xterm names its window after the program given to -e.
    EXPECT_EQ(text(ax, windows[0], axname::title), "cat");
    EXPECT_TRUE(ax.copyAttribute(windows[0], axname::minimizeButton).isSuccess());
    EXPECT_TRUE(ax.copyAttribute(windows[0], axname::fullScreenButton).isSuccess());
    EXPECT_FALSE(flag(ax, windows[0], axname::minimized));
    EXPECT_EQ(ax.isAttributeSettable(windows[0], axname::size).value, true);
    EXPECT_EQ(ax.copyAttribute(windows[0], "AXNoSuchThing").status, AXStatus::attributeUnsupported);

    // A process with no windows answers an empty list; one that does not exist fails.
    auto none = ax.copyAttribute(ax.applicationElement(getpid()), axname::windows);
    ASSERT_TRUE(none.isSuccess());
    EXPECT_TRUE(std::get<std::vector<WindowRef>>(*none.value).empty());
    // 0x3fffffff is 1073741823, far above the largest pid Linux hands out (4194304), so no process
    // can have it.
    EXPECT_FALSE(ax.copyAttribute(ax.applicationElement(0x3fffffff), axname::windows).isSuccess());
}

// One row: the options given to the test client and what its window must then report.
// subroleUnderOpenbox replaces subrole only in the Openbox run; where it is empty, both runs
// expect subrole.
struct TraitCase {
    std::vector<std::string> arguments;
    std::string subrole;
    bool modal;
    std::optional<bool> resizable;                    // none where the window manager decides
    std::optional<std::string> subroleUnderOpenbox{}; // where openbox rewrites what decides it
};

// xterm names its window in COMPOUND_TEXT when the title is more than Latin-1, as Xt programs do: each
// script comes through as the user typed it.
TEST_P(X11Accessibility, ReadsTitlesInEveryScriptAClientNamesItsWindowIn) {
    const std::vector<std::string> titles = {
        "Café crème", "Привет, мир", "日本語のタイトル", "עברית", "Ελληνικά", "한국어", "中文标题",
    };
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        // env replaces itself with xterm, so the pid returned here is the one that owns the
        // window. The earlier xterms keep running, but each has its own pid, so windowsOf still
        // finds one window.
        const pid_t pid = x.start({"env", "LC_ALL=C.UTF-8", "xterm", "-u8", "-title", title, "-e", "cat"});
        const auto windows = x.windowsOf(pid);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_TRUE(x.waitUntil([&] { return text(ax, windows[0], axname::title) == title; }))
            << text(ax, windows[0], axname::title).value_or("(none)");
    }
}

TEST_P(X11Accessibility, MapsWindowTypesHintsAndStatesToTraits) {
    const std::vector<TraitCase> cases = {
        {{"--type", "NORMAL"}, "AXStandardWindow", false, true},
        {{"--type", "DIALOG"}, "AXDialog", false, true},
        {{"--type", "UTILITY"}, "AXFloatingWindow", false, true},
        {{"--type", "SPLASH"}, "AXUnknown", false, std::nullopt},
        {{"--transient"}, "AXDialog", false, true},
        {{"--transient", "--modal"}, "AXDialog", true, true},
        {{"--fixed", "300x200"}, "AXStandardWindow", false, false},
        // fvwm's stock panel says what it is only through its states.
        // openbox drops the sticky state (it has none), so the window is an app window there.
        {{"--states", "SKIP_TASKBAR,SKIP_PAGER,STICKY"},
         "AXUnknown",
         false,
         std::nullopt,
         "AXStandardWindow"},
        {{"--states", "SKIP_TASKBAR,SKIP_PAGER"}, "AXStandardWindow", false, true},
        {{"--type", "NORMAL", "--states", "SKIP_TASKBAR,SKIP_PAGER,STICKY"}, "AXStandardWindow", false, true},
    };
    for (const TraitCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        auto args = c.arguments;
        args.insert(args.end(), {"--title", "traits"});
        // With --transient the client has two windows, the transient one and another, so both the
        // harness and the size check below expect 2.
        std::size_t count = std::find(args.begin(), args.end(), "--transient") != args.end() ? 2 : 1;
        pid_t pid = x.startTestClient(args, count);
        auto windows = x.windowsOf(pid);
        ASSERT_EQ(windows.size(), count);
        // The transient one is mapped last, on top.
        const WindowRef& w = windows.front();
        // For the row with SKIP_TASKBAR, SKIP_PAGER, STICKY and no type this gives
        // AXStandardWindow under Openbox and AXUnknown without it. The DIALOG row has no override
        // and gives AXDialog in both runs.
        const std::string subrole = GetParam() ? c.subroleUnderOpenbox.value_or(c.subrole) : c.subrole;
        // A manager rewrites the state of a window it takes on: wait for it to settle.
        x.waitUntil(
            [&] { return text(ax, w, axname::subrole) == subrole && flag(ax, w, axname::modal) == c.modal; });
        // The result of the wait is not checked: if it timed out, these expectations fail and
        // print the values that were read.
        EXPECT_EQ(text(ax, w, axname::subrole), subrole);
        EXPECT_EQ(flag(ax, w, axname::modal), c.modal);
        if (c.resizable) {
            EXPECT_EQ(ax.isAttributeSettable(w, axname::size).value, c.resizable);
        }
        // Ends this row's client so that the next row does not start with its windows still on the
        // server.
        x.server.stop(pid);
    }
}

TEST_P(X11Accessibility, WhatAClientChangesOfItsWindowIsReadAfreshOncePickedUp) {
    pid_t pid = x.startTestClient({"--title", "before"});
    const WindowRef window = x.windowsOf(pid).at(0);
    ASSERT_EQ(text(ax, window, axname::title), "before");
    // The changes go through the test's own connection, as another program's would, and the
    // backend has to pick them up.
    auto& c = x.server.connection();
    const auto client = static_cast<xcb_window_t>(window.token);
    const auto set = [&](xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::uint32_t length,
                         const void* data) {
        // The length counts items of the given format, not bytes: the size hints below are 18
        // items of 32 bits.
        xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, client, property, type, format, length, data);
        // xcb buffers requests; without this the change could still be unsent while the test waits
        // for its effect.
        c.sync();
    };
    // A title alone, many times over: the last one is read.
    for (int i = 0; i < 50; ++i) {
        // The titles run from "title 0" to "title 49". Those in between may be skipped, but the
        // backend must not settle on one of them.
        const std::string title = "title " + std::to_string(i);
        set(c.ewmh()._NET_WM_NAME, c.ewmh().UTF8_STRING, 8, static_cast<std::uint32_t>(title.size()),
            title.data());
    }
    EXPECT_TRUE(x.waitUntil([&] { return text(ax, window, axname::title) == "title 49"; }));

    // Hints that fix its size.
    std::uint32_t hints[18] = {};
    // In WM_SIZE_HINTS word 0 holds the flags, words 5 and 6 the minimum width and height, and
    // words 7 and 8 the maximum. The flags make both pairs count, and as both are 300 by 200 the
    // window has no room to resize.
    hints[0] = XCB_ICCCM_SIZE_HINT_P_MIN_SIZE | XCB_ICCCM_SIZE_HINT_P_MAX_SIZE;
    hints[5] = hints[7] = 300;
    hints[6] = hints[8] = 200;
    set(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    EXPECT_TRUE(x.waitUntil([&] { return ax.isAttributeSettable(window, axname::size).value == false; }));

    // A type that makes it part of the desktop takes it out of its app's windows.
    const xcb_atom_t dock = c.ewmh()._NET_WM_WINDOW_TYPE_DOCK;
    set(c.ewmh()._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1, &dock);
    // The client still runs and its window still exists; only the changed type can empty the list.
    EXPECT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).empty(); }));
}

TEST_P(X11Accessibility, FindsTheProcessOfAClientThatDoesNotSayIt) {
    pid_t pid = x.startTestClient({"--no-pid", "--title", "anonymous"});
    auto windows = x.windowsOf(pid);
    // This is the real check: windowsOf goes by pid, so the list would be empty if the backend
    // relied on the client's own word for it.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(text(ax, windows[0], axname::title), "anonymous");
}

TEST_P(X11Accessibility, AVanishedWindowGivesStatusesNotCrashes) {
    pid_t pid = x.startTestClient({"--title", "short-lived"});
    WindowRef window = x.windowsOf(pid).at(0);
    x.server.stop(pid);
    // The backend has to have noticed the loss first; until then the calls below could still find
    // the window in its records.
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).empty(); }));
    EXPECT_EQ(ax.copyAttribute(window, axname::position).status, AXStatus::invalidElement);
    EXPECT_EQ(ax.copyAttribute(window, axname::subrole).status, AXStatus::invalidElement);
    EXPECT_EQ(ax.setAttribute(window, axname::size, PlatformSize{300, 300}), AXStatus::invalidElement);
    EXPECT_EQ(ax.setAttribute(window, axname::position, PlatformPoint{3, 3}), AXStatus::invalidElement);
    EXPECT_EQ(ax.performAction(window, axname::raise), AXStatus::invalidElement);
    EXPECT_EQ(ax.setAttribute(window, axname::main, true), AXStatus::invalidElement);
    EXPECT_EQ(ax.isAttributeSettable(window, axname::size).status, AXStatus::invalidElement);
    // A reference that never named a window is answered like one whose window is gone.
    EXPECT_EQ(ax.copyAttribute(WindowRef{}, axname::role).status, AXStatus::invalidElement);
}

// What is kept of a process must not outlive its program: the same pid running another program is
// another app.
TEST_P(X11Accessibility, AProcessThatRunsAnotherProgramIsReadAfresh) {
    Workspace& workspace = x.backend->workspace();
    // The list is fetched anew on each call, so the second lookup cannot return what the first one
    // saw.
    auto find = [&](pid_t pid) {
        for (const RunningApp& app : workspace.runningApps()) {
            if (app.pid == pid) {
                return app;
            }
        }
        return RunningApp{};
    };
    pid_t pid = x.startTestClient({"--exec-on-usr1", "/usr/bin/xlogo"});
    const RunningApp before = find(pid);
    EXPECT_EQ(before.bundleIdentifier, "BrivolaTestClient");
    // The configured path may go through links; canonical resolves them so that it can equal the
    // path reported for the running program.
    EXPECT_EQ(before.bundlePath, std::filesystem::canonical(BRIVOLA_TEST_CLIENT).string());
    ASSERT_TRUE(before.launchDate.has_value());

    ::kill(pid, SIGUSR1);
    // Waited for on the server's side only, so the backend hears of the change from its events alone.
    ASSERT_TRUE(x.waitUntil([&] { return x.server.findClient("XLogo") != XCB_WINDOW_NONE; }));
    ASSERT_TRUE(x.waitUntil([&] { return x.windowsOf(pid).size() == 1; }));
    const RunningApp after = find(pid);
    EXPECT_EQ(after.bundleIdentifier, "XLogo");
    EXPECT_EQ(after.bundlePath, "/usr/bin/xlogo");
    // Running another program by exec keeps the process, and with it the start time, so only the
    // identifier and the path may differ.
    EXPECT_EQ(after.launchDate, before.launchDate);
}

TEST_P(X11Accessibility, AServerThatGoesAwayEndsTrustButNothingElse) {
    pid_t pid = x.startTestClient({"--title", "orphan"});
    WindowRef window = x.windowsOf(pid).at(0);
    int ticks = 0;
    // A 1 ms timer beside the backend's own watches: its count shows that the loop still gets
    // round to other work.
    Registration tick = x.loop.every(std::chrono::milliseconds(1), [&] { ++ticks; });
    x.server.stopServer();
    // The loop goes on without spinning on the dead connection, and every call answers.
    const std::size_t watched = x.loop.watchedDescriptors();
    x.loop.runFor(std::chrono::milliseconds(30));
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(x.loop.watchedDescriptors(), watched - 1);
    EXPECT_FALSE(ax.isTrusted());
    EXPECT_FALSE(ax.copyAttribute(window, axname::position).isSuccess());
    EXPECT_NE(ax.setAttribute(window, axname::size, PlatformSize{100, 100}), AXStatus::success);
    // nullopt tells a query that failed from an empty list, which would mean that no window is on
    // screen.
    EXPECT_EQ(x.backend->windowList().onScreenWindows(), std::nullopt);
    // Only success is ruled out; which failure status comes back is left open.
    EXPECT_EQ(x.backend->hotKeys().registerHotKey(47, 0x1800, {0, 1}).status == hotKeyStatus::success, false);
    // The results of these three calls are dropped: what counts is that they return at all without
    // a server.
    x.backend->workspace().runningApps();
    x.backend->screens().screens();
    x.backend->input().pointerLocation();
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Accessibility, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
