/*
 * Puts hand-made properties, many of them malformed, on bare X windows and checks what is read
 * back. The first test goes through a table whose rows each set properties and check the client
 * that X11Clients::read returns, with no backend involved. The second uses the whole backend and
 * follows a window that gets its class only after it was mapped. Both change properties on the
 * test's own connection and sync before looking at the outcome.
 */
#include "Platform/X11/X11Client.h"
#include "Platform/X11/X11Desktop.h"
#include "TilerCore/Text.h"
#include "X11Harness.h"
#include "XServer.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb_icccm.h>

namespace brivola {
namespace {

// Whatever another client puts in its properties, what we read of it is sound: texts are UTF-8, short or
// mistyped values are ignored, nothing is read past what the server sent.
TEST(X11ClientProperties, ClientsWithMalformedPropertiesAreReadSafely) {
    XServer server({});
    X11Connection& c = server.connection();
    auto& ewmh = c.ewmh();

    // The count is in items of the given format, not in bytes; putText can pass the text's size
    // because its items are 8 bits wide.
    auto put = [&](xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                   const void* data, std::uint32_t count) {
        xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, w, property, type, format, count, data);
    };
    auto putText = [&](xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
        put(w, property, type, 8, text.data(), static_cast<std::uint32_t>(text.size()));
    };
    // The text is 1 + 2000 * 2 = 4001 bytes. The leading "a" makes each two-byte character start
    // at an odd offset, so a cut after an even number of bytes, such as 1024, splits a character.
    std::string accents = "a";
    for (int i = 0; i < 2000; ++i) {
        accents += "\xc3\xa9";
    }

    // set runs before the sync and check after the read, on the one client that came back.
    struct Case {
        const char* name;
        std::function<void(xcb_window_t)> set;
        std::function<void(const X11Client&)> check;
    };
    const Case cases[] = {
        {"class in Latin-1",
         [&](xcb_window_t w) {
             // The length is given because the text holds zero bytes: 4 + 1 + 4 + 1 = 10. Without
             // it the string would end at the first zero and lose the class.
             putText(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("caf\xe9\0Caf\xe9\0", 10));
         },
         [](const X11Client& client) {
             EXPECT_EQ(client.instanceName, "caf\xc3\xa9");
             EXPECT_EQ(client.className, "Caf\xc3\xa9");
         }},
        {"class in UTF-8 stays as it is",
         [&](xcb_window_t w) {
             // These bytes are valid UTF-8 although the type says STRING. Converting them from
             // Latin-1 would turn the two bytes of the last letter into four.
             putText(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("caf\xc3\xa9\0Caf\xc3\xa9\0", 12));
         },
         [](const X11Client& client) { EXPECT_EQ(client.className, "Caf\xc3\xa9"); }},
        {"over-long class without separator",
         [&](xcb_window_t w) { putText(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string(5000, 'x')); },
         [](const X11Client& client) {
             // With no zero byte, all of the text counts as the instance name, which must be cut
             // to at most 1024 bytes, and the class stays empty. hasClass is true even so, as the
             // property is there.
             EXPECT_TRUE(client.hasClass);
             EXPECT_LE(client.instanceName.size(), 1024u);
             EXPECT_EQ(client.className, "");
         }},
        {"name that is not UTF-8",
         [&](xcb_window_t w) { putText(w, ewmh._NET_WM_NAME, ewmh.UTF8_STRING, "ok\xff\xfe"); },
         [](const X11Client& client) {
             // 0xff and 0xfe occur nowhere in UTF-8. The sound start must survive; what becomes of
             // the two bytes is left open.
             EXPECT_TRUE(text::isValidUtf8(client.title));
             EXPECT_EQ(client.title.substr(0, 2), "ok");
         }},
        {"over-long name cut inside a character",
         [&](xcb_window_t w) { putText(w, ewmh._NET_WM_NAME, ewmh.UTF8_STRING, accents); },
         [](const X11Client& client) {
             EXPECT_TRUE(text::isValidUtf8(client.title));
             // The name may be shortened but not thrown away: at least 1000 of the 4001 bytes must
             // remain.
             EXPECT_GE(client.title.size(), 1000u);
         }},
        {"size hints too short, or of the wrong format",
         [&](xcb_window_t w) {
             // The flags promise a minimum and a maximum size, but the value ends after this one
             // word. Trusting them would mean reading past its end.
             const std::uint32_t flagsOnly[] = {XCB_ICCCM_SIZE_HINT_P_MIN_SIZE |
                                                XCB_ICCCM_SIZE_HINT_P_MAX_SIZE};
             put(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, flagsOnly, 1);
             putText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "hints");
         },
         [](const X11Client& client) {
             EXPECT_EQ(client.sizeHints, X11SizeHints{});
             EXPECT_FALSE(client.sizeHints.fixed());
         }},
        {"pid of the wrong format",
         [&](xcb_window_t w) {
             // Two 16-bit items take 4 bytes, as one 32-bit pid would, so only the format tells
             // them apart.
             const std::uint16_t pid[] = {1, 2};
             put(w, ewmh._NET_WM_PID, XCB_ATOM_CARDINAL, 16, pid, 2);
             putText(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, "\x01\x02");
         },
         [](const X11Client& client) {
             // With the property ignored, the pid has to come from elsewhere; the window was
             // created on this process's connection, so it is the test's own.
             EXPECT_EQ(client.pid, static_cast<std::int32_t>(::getpid()));
             EXPECT_EQ(client.sizeHints, X11SizeHints{});
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        xcb_window_t w = xcb_generate_id(c.xcb());
        xcb_create_window(c.xcb(), XCB_COPY_FROM_PARENT, w, c.root(), 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        test.set(w);
        ASSERT_TRUE(c.sync());
        auto clients = X11Clients::read(c, {w});
        ASSERT_EQ(clients.size(), 1u);
        EXPECT_TRUE(clients[0].alive);
        // Checked for each row, whatever the row's own check looks at.
        EXPECT_TRUE(text::isValidUtf8(clients[0].instanceName));
        EXPECT_TRUE(text::isValidUtf8(clients[0].className));
        test.check(clients[0]);
        xcb_destroy_window(c.xcb(), w);
    }
}

// Without a window manager only a window with a class is an application's; one may name it after mapping.
TEST(X11ClientProperties, AWindowThatNamesItsClassOnlyOnceMappedIsListedThen) {
    X11Harness x{{}};
    X11Connection& c = x.server.connection();
    xcb_window_t w = xcb_generate_id(c.xcb());
    xcb_create_window(c.xcb(), XCB_COPY_FROM_PARENT, w, c.root(), 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c.xcb(), w);
    ASSERT_TRUE(c.sync());
    X11Desktop& desktop = x.backend->desktop();
    // Seen mapped, and passed over.
    ASSERT_TRUE(desktop.connection().sync());
    // The backend has met the window and turned it down, so a later listing must come from the
    // property change and not from a first look.
    EXPECT_EQ(desktop.window(w), nullptr);
    ASSERT_TRUE(desktop.connection().sync());

    const std::string wmClass("late\0Late\0", 10);
    xcb_change_property(c.xcb(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    ASSERT_TRUE(c.sync());
    EXPECT_TRUE(x.waitUntil([&] {
        // Looked up anew on each try, as it is null until the backend has handled the change.
        const X11Window* known = desktop.window(w);
        return known != nullptr && known->client.className == "Late";
    }));
}

} // namespace
} // namespace brivola
