/*
 * Runs real clients on a test X server, writes frames through the backend's window access and
 * checks what comes back. The parameterised fixture repeats its tests with and without a window
 * manager, while the later tests bring their own managers. A write may take effect after the call
 * returns, so results are polled with a wait and then checked. Tests that count requests read
 * sequence numbers on the backend's own connection, and anything done by another client goes over
 * the server fixture's connection.
 */
#include "Platform/X11/X11Desktop.h"
#include "Support/ProcessTree.h"
#include "X11Harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace brivola {
namespace {

class X11Frames : public testing::TestWithParam<bool> {
protected:
    // Writes a frame the way the tiler does: size, position, size again.
    void write(const WindowRef& w, const PlatformRect& r) {
        // All three writes must report success, so this suits only windows that can be resized: on
        // a fixed-size window setSize returns false, and that test calls the access object
        // directly.
        EXPECT_TRUE(access.setSize(w, {r.width, r.height}));
        EXPECT_TRUE(access.setPosition(w, {r.x, r.y}));
        EXPECT_TRUE(access.setSize(w, {r.width, r.height}));
    }

    // A written frame reads back within 2 px once the server or the manager has acted on it; a client with
    // size increments may fall short by less than one increment.
    void expectTaken(const WindowRef& w, const PlatformRect& target) {
        // The window is looked up only for its size hints. Both increments are copied before the
        // wait, so the pointer is not used once events are being handled again.
        const X11Window* known = x.backend->desktop().window(X11ElementsWindow(w));
        ASSERT_NE(known, nullptr);
        // A missing or zero increment counts as 1, which leaves the plain 2 px slack. With
        // increments of 7x13 and a target of 777x555, widths from 771 to 779 and heights from 543
        // to 557 pass.
        double incW = std::max(1, known->client.sizeHints.widthIncrement);
        double incH = std::max(1, known->client.sizeHints.heightIncrement);
        const auto taken = [&](const PlatformRect& frame) {
            return std::abs(frame.x - target.x) <= 2 && std::abs(frame.y - target.y) <= 2 &&
                   frame.width <= target.width + 2 && frame.width >= target.width - std::max(2.0, incW - 1) &&
                   frame.height <= target.height + 2 &&
                   frame.height >= target.height - std::max(2.0, incH - 1);
        };
        // The result of the wait is dropped on purpose: the checks below read the frame once more
        // and report which side is off, where a failed wait would only say that something was.
        x.waitUntil([&] {
            const auto frame = x.frameOf(w);
            return frame && taken(*frame);
        });
        auto frame = x.frameOf(w);
        ASSERT_TRUE(frame.has_value());
        EXPECT_NEAR(frame->x, target.x, 2);
        EXPECT_NEAR(frame->y, target.y, 2);
        EXPECT_LE(frame->width, target.width + 2);
        EXPECT_GE(frame->width, target.width - std::max(2.0, incW - 1));
        EXPECT_LE(frame->height, target.height + 2);
        EXPECT_GE(frame->height, target.height - std::max(2.0, incH - 1));
    }

    static xcb_window_t X11ElementsWindow(const WindowRef& e) { return static_cast<xcb_window_t>(e.token); }

    // Must stay above the access reference, which is initialised from this harness's backend:
    // members are set up in the order they are declared.
    X11Harness x{{.windowManager = GetParam()}};
    WindowAccess& access = x.backend->windowAccess();
};

TEST_P(X11Frames, WrittenFramesReadBackOnRealClients) {
    const std::vector<std::vector<std::string>> clients = {
        {"xterm", "-geometry", "80x24+30+30", "-e", "cat"},
        {"xlogo", "-geometry", "250x250+500+300"},
        {BRIVOLA_TEST_CLIENT, "--inc", "7x13", "--geometry", "300x200+100+600"},
    };
    // On a 1920x1080 area the first target is the left half and the second the lower right
    // quarter. The other two line up with no such division, and the last is smaller than the
    // others.
    const std::vector<PlatformRect> targets = {
        {0, 0, 960, 1080}, {960, 540, 960, 540}, {101, 57, 777, 555}, {1500, 20, 300, 260}};
    for (const auto& argv : clients) {
        SCOPED_TRACE(argv.front());
        pid_t pid = x.start(argv);
        WindowRef w = x.windowsOf(pid).at(0);
        for (const PlatformRect& target : targets) {
            SCOPED_TRACE(testing::Message()
                         << target.x << "," << target.y << " " << target.width << "x" << target.height);
            write(w, target);
            expectTaken(w, target);
        }
    }
}

TEST_P(X11Frames, AMaximisedWindowTakesItsFrame) {
    if (!GetParam()) {
        GTEST_SKIP() << "only a window manager maximises";
    }
    pid_t pid = x.startTestClient({"--geometry", "300x200+40+40"});
    WindowRef w = x.windowsOf(pid).at(0);
    auto& c = x.server.connection();
    xcb_window_t client = static_cast<xcb_window_t>(w.token);
    // Sent on the test's connection, as another program would ask, so the backend has to learn of
    // the new state from the server and not from a call of its own.
    xcb_ewmh_request_change_wm_state(
        &c.ewmh(), 0, client, XCB_EWMH_WM_STATE_ADD, c.ewmh()._NET_WM_STATE_MAXIMIZED_VERT,
        c.ewmh()._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    // The window starts 300 wide, so a width above 1800 shows that the manager has acted. Writing
    // earlier could let the maximise arrive after the write and undo it.
    ASSERT_TRUE(x.waitUntil([&] { return x.frameOf(w)->width > 1800; }));
    const PlatformRect target{200, 100, 640, 480};
    write(w, target);
    expectTaken(w, target);
}

TEST_P(X11Frames, AFixedSizeWindowMovesButKeepsItsSize) {
    pid_t pid = x.startTestClient({"--fixed", "320x240"});
    WindowRef w = x.windowsOf(pid).at(0);
    auto before = x.frameOf(w);
    ASSERT_TRUE(before.has_value());
    // The expected frame takes its width and height from the one read at the start, so a move that
    // also changes the size by more than 2 px fails here too.
    const auto movesTo = [&](double left, double top) {
        const PlatformRect moved{left, top, before->width, before->height};
        // A frame that cannot be read becomes an all-zero rectangle, which matches neither
        // expected position, so the wait goes on.
        x.waitUntil([&] { return near(x.frameOf(w).value_or(PlatformRect{}), moved, 2); });
        auto after = x.frameOf(w);
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(near(*after, moved, 2));
    };
    EXPECT_FALSE(access.setSize(w, {800, 800}));
    EXPECT_TRUE(access.setPosition(w, {400, 300}));
    movesTo(400, 300);
    // A whole frame moves it too, and says the size did not take.
    EXPECT_FALSE(access.setFrame(w, {100, 120, 800, 800}));
    movesTo(100, 120);
}

// What the server sends next: a request that asks nothing between two probes leaves their numbers one apart.
std::uint32_t nextSequence(X11Connection& c) {
    // xcb numbers a request when it is issued, so the cookie gives the number without waiting for
    // the server. The reply is discarded because nobody will collect it. The probe uses up a
    // number itself.
    const unsigned int sequence = xcb_get_input_focus(c.xcb()).sequence;
    xcb_discard_reply(c.xcb(), sequence);
    return sequence;
}

TEST_P(X11Frames, AnUnchangedFrameIsNotAskedForAgainButAMoveByAnotherClientIsSeen) {
    pid_t pid = x.start({"xlogo", "-geometry", "200x150+50+60"});
    WindowRef w = x.windowsOf(pid).at(0);
    auto first = x.frameOf(w);
    ASSERT_TRUE(first.has_value());
    auto& ours = x.backend->desktop().connection();
    // If this probe is number 100, a frame answered from the cache makes the next probe 101; one
    // geometry request in between would make it 102. The read above has already filled the cache.
    const std::uint32_t probe = nextSequence(ours);
    EXPECT_EQ(x.frameOf(w), first);
    EXPECT_EQ(nextSequence(ours), probe + 1) << "the frame was asked for again";

    // Any client may send the root a made-up notice of a move: only the server's own word counts.
    const X11Window* known = x.backend->desktop().window(X11ElementsWindow(w));
    ASSERT_NE(known, nullptr);
    auto& theirs = x.server.connection();
    // The notice names the real frame window and the root, as a genuine one would, and its 900,900
    // 10x10 would show at once if believed. The server marks events sent by clients with the top
    // bit of the response type.
    xcb_configure_notify_event_t fake{};
    fake.response_type = XCB_CONFIGURE_NOTIFY;
    fake.event = theirs.root();
    fake.window = known->frame;
    fake.x = 900, fake.y = 900, fake.width = 10, fake.height = 10;
    xcb_send_event(theirs.xcb(), 0, theirs.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&fake));
    // Their connection is synced first so that the server has handled the send, then ours so that
    // the notice has arrived. In the other order the check could pass just because the notice was
    // still on its way.
    ASSERT_TRUE(theirs.sync());
    ASSERT_TRUE(ours.sync());
    EXPECT_EQ(x.frameOf(w), first);

    // Someone else moves it, behind the window manager's back if there is one.
    const std::uint32_t to[] = {700, 400};
    // Moves the outer frame and not the client inside it, so the position must read back as
    // exactly 700,400. The values follow the order of the mask bits, x before y.
    xcb_configure_window(theirs.xcb(), known->frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to);
    ASSERT_TRUE(theirs.sync());
    EXPECT_TRUE(x.waitUntil([&] {
        auto now = x.frameOf(w);
        return now && now->x == 700 && now->y == 400 && now->width == first->width;
    }));
}

TEST_P(X11Frames, AFrameWriteIsOneRequestThatWaitsForNothing) {
    pid_t pid = x.start({"xlogo", "-geometry", "200x150+50+60"});
    WindowRef w = x.windowsOf(pid).at(0);
    const PlatformRect first{100, 80, 500, 400};
    const PlatformRect second{700, 300, 640, 480};
    ASSERT_TRUE(access.setFrame(w, first));
    expectTaken(w, first);
    auto& ours = x.backend->desktop().connection();
    // Only the second write is counted. With this probe at number N, the write takes N+1 and the
    // next probe N+2; a question to the server would need a request of its own and push the number
    // higher.
    const std::uint32_t probe = nextSequence(ours);
    ASSERT_TRUE(access.setFrame(w, second));
    EXPECT_EQ(nextSequence(ours), probe + 2) << "more than one request, or a round trip";
    expectTaken(w, second);
}

// Managers without _NET_MOVERESIZE_WINDOW take a plain configure request; twm sets no EWMH at all, so its
// clients are found inside its frames.
TEST(X11FramesWithoutTheMoveResizeMessage, FramesAreWrittenWithAPlainRequest) {
    struct Manager {
        const char* name;
        std::vector<std::string> argv;
        // twm places its frame off the asked corner by its own border.
        double positionSlack;
    };
    // The process id keeps test runs going on at the same time apart. wmaker gets this directory
    // as HOME, so its settings stay out of the user's own.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("brivola-frames-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    const std::filesystem::path twmrc = home / "twmrc";
    // Without RandomPlacement twm waits for the user to place a new window by pointer. The stream
    // is a temporary, closed at the end of this statement, so the file is complete before twm
    // reads it.
    std::ofstream(twmrc) << "RandomPlacement\nNoGrabServer\nTitleFont \"fixed\"\nResizeFont \"fixed\"\n"
                            "MenuFont \"fixed\"\nIconFont \"fixed\"\nIconManagerFont \"fixed\"\n";
    const Manager managers[] = {
        {"wmaker", {"env", "HOME=" + home.string(), "wmaker", "--no-dock", "--no-clip"}, 2},
        {"twm", {"twm", "-f", twmrc.string()}, 5},
    };
    // Counts the managers really run: one that is not installed is passed over, and the test is
    // skipped only when both are missing.
    int tried = 0;
    for (const Manager& manager : managers) {
        SCOPED_TRACE(manager.name);
        if (std::system(("command -v " + std::string(manager.name) + " >/dev/null").c_str()) != 0) {
            std::cout << manager.name << " is not installed\n";
            continue;
        }
        ++tried;
        // Each manager gets a server of its own, started without the usual manager, since only one
        // client at a time can manage a root window.
        X11Harness x{{.windowManager = false}};
        WindowAccess& access = x.backend->windowAccess();
        x.server.spawn(manager.argv);
        const pid_t pid = x.start({"xlogo", "-geometry", "200x150+50+60"});
        // Taken on once it sits in a frame of the manager's.
        ASSERT_TRUE(x.waitUntil([&] {
            const std::vector<WindowRef> windows = x.windowsOf(pid);
            // The client may be known before the manager has wrapped it, when its frame is still
            // the client window itself. The window is looked up afresh on each poll because the
            // entry may change in between.
            const X11Window* known =
                windows.empty()
                    ? nullptr
                    : x.backend->desktop().window(static_cast<xcb_window_t>(windows.front().token));
            return known != nullptr && known->frame != known->client.window;
        }));
        const WindowRef w = x.windowsOf(pid).at(0);
        const PlatformRect target{300, 200, 640, 480};
        ASSERT_TRUE(access.setFrame(w, target));
        // The manager's slack applies to the position only. For twm, x may lie from 295 to 305,
        // but the width must still be within 638 to 642.
        const auto taken = [&] {
            const auto frame = x.frameOf(w);
            return frame && std::abs(frame->x - target.x) <= manager.positionSlack &&
                   std::abs(frame->y - target.y) <= manager.positionSlack &&
                   std::abs(frame->width - target.width) <= 2 && std::abs(frame->height - target.height) <= 2;
        };
        EXPECT_TRUE(x.waitUntil(taken)) << "frame " << x.frameOf(w)->x << "," << x.frameOf(w)->y << " "
                                        << x.frameOf(w)->width << "x" << x.frameOf(w)->height;
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (tried == 0) {
        GTEST_SKIP() << "neither wmaker nor twm is installed";
    }
}

// mutter's frame windows hold invisible resize borders: what the user sees is the client grown by its
// _NET_FRAME_EXTENTS, and that is what lands on the asked frame.
TEST(X11FramesWithInvisibleBorders, TheVisibleFrameLandsWhereItWasAsked) {
    if (std::system("command -v mutter >/dev/null && command -v dbus-run-session >/dev/null") != 0) {
        GTEST_SKIP() << "mutter is not installed";
    }
    X11Harness x{{.windowManager = false}};
    WindowAccess& access = x.backend->windowAccess();
    const pid_t wrapper =
        x.server.spawn({"dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"});
    // mutter ends before its server and the wrapper after it, taking its bus along: killed outright, the
    // wrapper would leave both running.
    struct EndMutter {
        // Declared after the harness and before the first assertion that can return early, so its
        // destructor runs on each way out from there, while the server and backend are still
        // alive.
        X11Harness& x;
        pid_t wrapper;
        ~EndMutter() {
            // Taken before anything is ended: once the wrapper has gone, its children can no
            // longer be found through it.
            const std::vector<pid_t> underIt = childrenOf(wrapper); // mutter and the bus
            EXPECT_FALSE(endUnderSessionBus(wrapper).empty()) << "mutter ended early";
            EXPECT_TRUE(x.server.waitUntil([&] { return hasExited(wrapper); }, std::chrono::seconds(20)));
            x.server.stop(wrapper);
            // The wrapper ends the bus as it goes; the bus may take a moment to be gone.
            for (const pid_t pid : underIt) {
                EXPECT_TRUE(x.server.waitUntil([&] { return !isRunning(pid); }, std::chrono::seconds(20)))
                    << pid << " outlived the session bus wrapper";
            }
        }
    } endMutter{x, wrapper};
    // The client starts only after the backend has seen a manager.
    ASSERT_TRUE(x.server.waitUntil([&] { return x.backend->desktop().hasWindowManager(); },
                                   std::chrono::seconds(30)));
    const pid_t pid = x.start({"xlogo", "-geometry", "200x150+50+60"});
    auto& c = x.server.connection();
    xcb_window_t client = XCB_WINDOW_NONE;
    // What the user sees, read on the test's own connection.
    const auto visible = [&]() -> std::optional<PlatformRect> {
        xcb_ewmh_get_extents_reply_t extents{};
        auto geometry = c.reply(xcb_get_geometry_reply, xcb_get_geometry(c.xcb(), client));
        // Geometry gives a position relative to the parent, which is the manager's frame here, so
        // the client's own origin is translated to root coordinates instead.
        auto origin = c.reply(xcb_translate_coordinates_reply,
                              xcb_translate_coordinates(c.xcb(), client, c.root(), 0, 0));
        if (geometry == nullptr || origin == nullptr ||
            xcb_ewmh_get_frame_extents_reply(&c.ewmh(), xcb_ewmh_get_frame_extents(&c.ewmh(), client),
                                             &extents, nullptr) == 0) {
            return std::nullopt;
        }
        // The translated origin lies inside the border, so border and extents are both taken off.
        // An origin of 20,50 with size 200x150, border 1 and extents 5 left, 5 right, 30 top and 5
        // bottom gives 14,19 and 212x187.
        const double border = geometry->border_width;
        return PlatformRect{origin->dst_x - border - extents.left, origin->dst_y - border - extents.top,
                            geometry->width + 2 * border + extents.left + extents.right,
                            geometry->height + 2 * border + extents.top + extents.bottom};
    };
    // Sets the client that the lambda above reads, so this has to come before any other use of it.
    // An empty window list resets it to none and ends the poll before the server is asked.
    ASSERT_TRUE(x.waitUntil([&] {
        const std::vector<WindowRef> windows = x.windowsOf(pid);
        client = windows.empty() ? xcb_window_t{XCB_WINDOW_NONE}
                                 : static_cast<xcb_window_t>(windows.front().token);
        return client != XCB_WINDOW_NONE && visible().has_value();
    }));
    const WindowRef w = x.windowsOf(pid).at(0);
    for (const PlatformRect& target : {PlatformRect{8, 8, 952, 528}, PlatformRect{968, 544, 944, 528}}) {
        SCOPED_TRACE(testing::Message() << target.x << "," << target.y);
        ASSERT_TRUE(access.setFrame(w, target));
        // Both views must agree with the target in the same poll: what the server shows, and what
        // the backend reports. A backend that counted the invisible borders would fail the second
        // even with the window in place.
        EXPECT_TRUE(x.waitUntil([&] {
            const auto seen = visible();
            const auto read = x.frameOf(w);
            return seen && read && near(*seen, target, 1) && near(*read, target, 1);
        })) << "seen "
            << visible().value_or(PlatformRect{}).x << "," << visible().value_or(PlatformRect{}).y << " "
            << visible().value_or(PlatformRect{}).width << "x" << visible().value_or(PlatformRect{}).height;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Frames, testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace brivola
