#include "Platform/X11/X11FrameCache.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

constexpr xcb_window_t frame = 0x400001;
constexpr X11Rect before{10, 10, 300, 200};
constexpr X11Rect after{500, 40, 640, 480};

TEST(X11FrameCache, AReplyOlderThanAChangeAlreadySeenIsNotKept) {
    struct Case {
        std::uint32_t request;
        std::uint32_t event;
        bool kept;
    };
    // An event carries the sequence of the last request the server had handled: one equal to the
    // request's came after its reply.
    const Case cases[] = {
        {10, 12, false}, {12, 12, false}, {13, 12, true}, {0xfffffff0u, 5, false}, {5, 0xfffffff0u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request << ", event " << c.event);
        X11FrameCache cache;
        cache.changed(frame, c.event);
        cache.store(frame, before, c.request);
        EXPECT_EQ(cache.find(frame).has_value(), c.kept);
    }
}

TEST(X11FrameCache, EventsAndWritesReplaceOrDropWhatWasRead) {
    X11FrameCache cache;
    cache.store(frame, before, 20);
    EXPECT_EQ(cache.find(frame), before);
    cache.configured(frame, after, 21);
    EXPECT_EQ(cache.find(frame), after);
    cache.store(frame, before, 21); // answered before the move it was read against
    EXPECT_EQ(cache.find(frame), after);
    cache.forget(frame);
    EXPECT_FALSE(cache.find(frame));
    cache.store(frame, after, 30);
    cache.changed(frame, 31); // unmapped, say
    EXPECT_FALSE(cache.find(frame));

    cache.store(frame, before, 40);
    cache.store(frame + 1, after, 40);
    cache.keepOnly({frame + 1});
    EXPECT_FALSE(cache.find(frame));
    EXPECT_EQ(cache.find(frame + 1), after);
}

} // namespace
} // namespace brivola
