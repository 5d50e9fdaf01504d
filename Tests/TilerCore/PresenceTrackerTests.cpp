/*
 * Feeds a PresenceTracker timed listings of windows and checks when it reports a known window as
 * closed. Each timeline runs through one tracker in time order, because misses carry over from one
 * update to the next. After each update hasPending is asked about the same sets, so the ids
 * reported and the state kept are both checked.
 */
#include "TilerCore/PresenceTracker.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using namespace std::chrono_literals;
using Ids = std::set<WindowId>;

// One listing of window 1's app; window 2 is known and always listed.
struct Listing {
    bool showsWindow;
    // A window absent from an incomplete listing does not count as missed, yet one present in it
    // still clears an earlier miss.
    bool complete;
    MonoTime at;
    Ids closed;
    bool pendingAfter;
};

struct Timeline {
    const char* name;
    std::int64_t missesBeforeClosing;
    std::vector<Listing> listings;
};

// The gap is 150 ms from the first miss. With misses at 0, 100 and 160 ms the window closes at
// 160; had the miss at 100 restarted the count, only 60 ms would have passed.
TEST(PresenceTracker, AWindowClosesAfterTwoCompleteMissesSpacedByTheGap) {
    const std::vector<Timeline> timelines = {
        {"second miss later closes", 2, {{false, true, 0ms, {}, true}, {false, true, 200ms, {1}, false}}},
        {"second miss exactly at the gap closes",
         2,
         {{false, true, 1s, {}, true}, {false, true, 1150ms, {1}, false}}},
        {"second miss just inside the gap waits",
         2,
         {{false, true, 0ms, {}, true}, {false, true, 149999us, {}, true}, {false, true, 150ms, {1}, false}}},
        {"a quick miss keeps the first miss's time",
         2,
         {{false, true, 0ms, {}, true}, {false, true, 100ms, {}, true}, {false, true, 160ms, {1}, false}}},
        {"an incomplete listing that shows the window clears the record",
         2,
         {{false, true, 0ms, {}, true},
          {true, false, 50ms, {}, false},
          {false, true, 200ms, {}, true},
          {false, true, 400ms, {1}, false}}},
        {"an incomplete listing closes nothing",
         2,
         {{false, true, 0ms, {}, true}, {false, false, 200ms, {}, true}, {false, true, 300ms, {1}, false}}},
        {"a listed window is never closed", 2, {{true, true, 0ms, {}, false}, {true, true, 1s, {}, false}}},
        {"one miss is enough when so set", 1, {{false, true, 0ms, {1}, false}}},
    };
    const Ids known = {1, 2};
    for (const auto& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        PresenceTracker tracker;
        tracker.missesBeforeClosing = timeline.missesBeforeClosing;
        for (const auto& listing : timeline.listings) {
            const Ids listed = listing.showsWindow ? Ids{1, 2} : Ids{2};
            EXPECT_EQ(tracker.update(known, listed, listing.complete, listing.at), listing.closed)
                << "at " << listing.at.count() << " ns";
            // Window 1 stays in known even after it was reported, so the answer must come from the
            // tracker's record too.
            EXPECT_EQ(tracker.hasPending(known, listed), listing.pendingAfter)
                << "at " << listing.at.count() << " ns";
        }
    }
}

TEST(PresenceTracker, NothingKnownNothingClosed) {
    PresenceTracker tracker;
    // Window 3 is listed but not known, and must not be reported.
    EXPECT_EQ(tracker.update({}, {3}, true, 0ms), Ids{});
    EXPECT_EQ(tracker.update({}, {}, true, 1s), Ids{});
    EXPECT_FALSE(tracker.hasPending({}, {}));
}

} // namespace
} // namespace brivola
