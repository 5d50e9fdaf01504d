/*
 * Checks the wording shown when windows do not fit, and the memory that keeps such notices from
 * coming too often. `FitNotice` turns a list of app names into sentences, and `NoticeMemory`
 * decides by text, screen and time whether a notice may appear. The two are tested apart, and the
 * times are plain numbers, so no test waits.
 */
#include "TilerCore/FitNotice.h"
#include "TilerCore/NoticeMemory.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

using std::chrono::seconds;

TEST(FitNotice, ChoosesSingularOrPluralByEntries) {
    struct Case {
        std::vector<std::string> apps;
        const char* names;
        const char* overlap;
        const char* note;
        const char* divider;
    };
    // The number of entries decides between singular and plural, not the number of different
    // names: "Mail" twice gives "need" and "their tiles". An empty list reads as one unnamed
    // window.
    const Case cases[] = {
        {{},
         "A window",
         "A window needs more room than its tile, so it sits over its neighbour.",
         "A window needs more room than its tile, so it sits over its neighbour. Choose fewer windows, or "
         "turn that "
         "app off under Apps.",
         "A window needs this much room."},
        {{"Safari"},
         "Safari",
         "Safari needs more room than its tile, so it sits over its neighbour.",
         "Safari needs more room than its tile, so it sits over its neighbour. Choose fewer windows, or turn "
         "that app "
         "off under Apps.",
         "Safari needs this much room."},
        {{"Mail", "Mail"},
         "Mail and Mail",
         "Mail and Mail need more room than their tiles, so they sit over their neighbours.",
         "Mail and Mail need more room than their tiles, so they sit over their neighbours. Choose fewer "
         "windows, or "
         "turn those apps off under Apps.",
         "Mail and Mail need this much room."},
        {{"Mail", "Notes", "Xcode"},
         "Mail, Notes and Xcode",
         "Mail, Notes and Xcode need more room than their tiles, so they sit over their neighbours.",
         "Mail, Notes and Xcode need more room than their tiles, so they sit over their neighbours. Choose "
         "fewer "
         "windows, or turn those apps off under Apps.",
         "Mail, Notes and Xcode need this much room."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitNotice::names(c.apps), c.names);
        EXPECT_EQ(FitNotice::overlap(c.apps), c.overlap);
        EXPECT_EQ(FitNotice::overlapNote(c.apps), c.note);
        EXPECT_EQ(FitNotice::dividerStopped(c.apps), c.divider);
    }
    // Commas separate the names except before the last, which gets "and" alone.
    EXPECT_EQ(FitNotice::names({"A", "B", "C", "D"}), "A, B, C and D");
    EXPECT_EQ(FitNotice::overlapTitle, "Windows overlap");
    EXPECT_EQ(FitNotice::dividerTitle, "Divider stopped");
}

TEST(NoticeMemory, KeepsEachScreenQuietAndHoldsBackRepeats) {
    NoticeMemory memory;
    EXPECT_EQ(memory.anyTextQuiet(), seconds(5));
    const auto repeat = seconds(60);
    struct Step {
        const char* text;
        const char* screen;
        int at;
        bool shown;
    };
    // The steps share one memory, so their order matters. On screen A, 104 is 4 s after the notice
    // at 100 and too early; at 105 the quiet time is over, but the same text has to wait until 100
    // + 60 = 160. At 170 "overlap" is shown again after 10 s, because "other" at 165 has replaced
    // it as the remembered notice.
    const Step steps[] = {
        {"overlap", "A", 100, true},  {"other", "A", 104, false},  // quiet after any notice
        {"other", "B", 104, true},                                 // screens do not hold each other back
        {"overlap", "A", 105, false},                              // same text within its repeat span
        {"overlap", "A", 159, false}, {"overlap", "A", 160, true}, // refusals did not move the time
        {"other", "A", 165, true},    {"overlap", "A", 170, true}, // only the latest notice is remembered
    };
    for (const Step& s : steps) {
        EXPECT_EQ(memory.shouldShow(s.text, s.screen, seconds(s.at), repeat), s.shown)
            << s.text << " on " << s.screen << " at " << s.at;
    }
    // A short repeat span still waits out the quiet time.
    EXPECT_FALSE(memory.shouldShow("overlap", "B", seconds(108), seconds(1)));
    // The last notice on B was at 104, so 108 is too early and 109 is exactly 5 s later. The later
    // times already used on A do not matter here.
    EXPECT_TRUE(memory.shouldShow("overlap", "B", seconds(109), seconds(1)));
}

} // namespace
} // namespace brivola
