/*
 * Checks how a window's minimum size is worked out from the sizes it takes when asked to fill a
 * smaller tile. Readings go in through observe with their times, and each returns an outcome: ask
 * again, learned, no fixed limit, or ignored with a reason. State is held per window, so the order
 * of the calls matters and the tests replay whole sequences. Other calls lower or drop what was
 * learned, count sizes that do not settle, and combine learned with declared minimums.
 */
#include "TilerCore/MinimumSizeLearner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brivola {
namespace {

using Outcome = MinimumSizeLearner::Outcome;
using Ignored = MinimumSizeLearner::Ignored;
using std::chrono::milliseconds;

// Times are milliseconds on one shared clock. An absent time means the event never happened, which
// differs from 0, a real moment at the start of that clock.
struct Step {
    TileSize asked;
    TileSize got;
    int nowMs;
    std::optional<int> dragEndMs = std::nullopt;
    std::optional<int> firstSeenMs = std::nullopt;
    std::optional<int> spaceChangeMs = std::nullopt;
};

std::optional<MonoTime> at(std::optional<int> ms) {
    return ms ? std::optional<MonoTime>(milliseconds(*ms)) : std::nullopt;
}

Outcome observe(MinimumSizeLearner& learner, const Step& s, WindowId window = 1,
                const std::string& app = "app") {
    return learner.observe(window, app, s.asked, s.got, milliseconds(s.nowMs), at(s.dragEndMs),
                           at(s.firstSeenMs), at(s.spaceChangeMs));
}

// A size must be read twice in a row to be learned, or three times within 1500 ms of the window's
// first sight or of a Space change; a reading at exactly 1500 already needs only two. Readings
// less than 3000 ms after a drag are ignored. Three differing readings in a row mark the window as
// having no fixed limit. Asking for a tile more than a point different starts the count again.
TEST(MinimumSizeLearner, WorkedSequencesGiveTheirOutcomes) {
    const TileSize tile{600, 800};
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
        std::vector<Outcome> outcomes;
        std::optional<TileSize> learned;
    };
    // The outcome carries the full reading, but the stored minimum keeps 0 on an axis that fitted:
    // asked for 600 by 800 and got 700 by 800, the window has a known width of 700 and no known
    // height.
    const Sequence sequences[] = {
        {"two agreeing readings",
         {{tile, {700, 800}, 10000, 5000, 0, 0}, {tile, {700, 800}, 10100, 5000, 0, 0}},
         {Outcome::askAgain(), Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"three while the window is new",
         {{tile, {700, 800}, 1000, {}, 0}, {tile, {700, 800}, 1200, {}, 0}, {tile, {700, 800}, 1400, {}, 0}},
         {Outcome::askAgain(), Outcome::askAgain(), Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"three after a Space change",
         {{tile, {700, 900}, 9000, {}, 0, 8000},
          {tile, {700, 900}, 9200, {}, 0, 8000},
          {tile, {700, 900}, 9400, {}, 0, 8000}},
         {Outcome::askAgain(), Outcome::askAgain(), Outcome::learned({700, 900})},
         TileSize{700, 900}},
        {"settle period ends exactly",
         {{tile, {700, 800}, 1000, {}, 0}, {tile, {700, 800}, 1500, {}, 0}},
         {Outcome::askAgain(), Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"a later pair agrees",
         {{tile, {700, 800}, 10000}, {tile, {720, 800}, 10100}, {tile, {720, 800}, 10200}},
         {Outcome::askAgain(), Outcome::askAgain(), Outcome::learned({720, 800})},
         TileSize{720, 0}},
        {"readings that keep moving",
         {{tile, {700, 800}, 10000},
          {tile, {720, 800}, 10100},
          {tile, {740, 800}, 10200},
          {tile, {700, 800}, 10300},
          {tile, {700, 800}, 10400}},
         {Outcome::askAgain(), Outcome::askAgain(), Outcome::noFixedLimit(),
          Outcome::ignored(Ignored::noFixedLimit), Outcome::ignored(Ignored::noFixedLimit)},
         std::nullopt},
        {"a fitting reading drops the sample",
         {{tile, {700, 800}, 10000},
          {tile, {601, 801}, 10100},
          {tile, {700, 800}, 10200},
          {tile, {700, 800}, 10300}},
         {Outcome::askAgain(), Outcome::ignored(Ignored::notBiggerThanAsked), Outcome::askAgain(),
          Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"quiet after a drag",
         {{tile, {700, 800}, 12900, 10000},
          {tile, {700, 800}, 13000, 10000},
          {tile, {700, 800}, 13100, 10000}},
         {Outcome::ignored(Ignored::afterDrag), Outcome::askAgain(), Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"a new tile restarts the count",
         {{tile, {700, 800}, 10000}, {{601.5, 800}, {700, 800}, 10100}, {{601.5, 800}, {700, 800}, 10200}},
         {Outcome::askAgain(), Outcome::askAgain(), Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"a tile within a point keeps counting",
         {{tile, {700, 800}, 10000}, {{601, 800}, {700, 800}, 10100}},
         {Outcome::askAgain(), Outcome::learned({700, 800})},
         TileSize{700, 0}},
        {"known width, taller now",
         {{tile, {700, 800}, 10000},
          {tile, {700, 800}, 10100},
          {{500, 500}, {700.5, 500}, 10200},
          {{500, 500}, {702, 500}, 10300},
          {{500, 500}, {702, 500}, 10400},
          {{500, 400}, {702, 450}, 10500},
          {{500, 400}, {702, 450}, 10600}},
         {Outcome::askAgain(), Outcome::learned({700, 800}), Outcome::ignored(Ignored::alreadyKnown),
          Outcome::askAgain(), Outcome::learned({702, 500}), Outcome::askAgain(),
          Outcome::learned({702, 450})},
         TileSize{702, 450}},
    };
    for (const Sequence& sequence : sequences) {
        MinimumSizeLearner learner;
        std::vector<Outcome> outcomes;
        for (const Step& step : sequence.steps) {
            outcomes.push_back(observe(learner, step));
        }
        EXPECT_EQ(outcomes, sequence.outcomes) << sequence.name;
        // The iterator is compared with the end of a second learned() call, which is valid only
        // because both calls refer to the same map.
        const auto found = learner.learned().find(1);
        EXPECT_EQ(found == learner.learned().end() ? std::nullopt : std::optional(found->second),
                  sequence.learned)
            << sequence.name;
    }
}

TEST(MinimumSizeLearner, KeepsWindowsAndAppsApart) {
    MinimumSizeLearner learner({}, {"com.example.never"});
    const Step big{{600, 800}, {700, 800}, 10000};
    EXPECT_EQ(observe(learner, big, 1, "com.example.never"), Outcome::ignored(Ignored::appExcluded));
    EXPECT_EQ(observe(learner, big, 1, "com.example.never"), Outcome::ignored(Ignored::appExcluded));
    EXPECT_EQ(observe(learner, big, 2), Outcome::askAgain());
    // This reading of window 3 falls between the two of window 2, which must still agree with each
    // other on the next line.
    EXPECT_EQ(observe(learner, {{600, 800}, {650, 800}, 10100}, 3), Outcome::askAgain());
    EXPECT_EQ(observe(learner, big, 2), Outcome::learned({700, 800}));
    EXPECT_TRUE(learner.learned().contains(2));
    EXPECT_FALSE(learner.learned().contains(1));
    EXPECT_FALSE(learner.learned().contains(3));

    // Forgetting takes a window back to nothing held, also from having no fixed limit.
    for (const int w : {720, 740}) {
        observe(learner, {{600, 800}, {static_cast<double>(w), 800}, 10200}, 3);
    }
    ASSERT_TRUE(learner.noFixedLimit().contains(3));
    learner.forget(3);
    learner.forget(2);
    EXPECT_TRUE(learner.noFixedLimit().empty());
    EXPECT_TRUE(learner.learned().empty());
    EXPECT_EQ(observe(learner, big, 3), Outcome::askAgain());
}

// A user resize shows that the window can be smaller than was learned. Each axis undercut by more
// than a point is cleared to 0: 650 by 600 against 700 by 500 leaves 0 by 500. When neither axis
// is left the entry goes altogether, while 699 is within the slack and changes nothing.
TEST(MinimumSizeLearner, UserResizeLowersWhatWasLearned) {
    struct Case {
        TileSize learned;
        TileSize resized;
        bool changed;
        std::optional<TileSize> after;
    };
    const Case cases[] = {
        {{700, 500}, {700, 500}, false, TileSize{700, 500}},
        {{700, 500}, {699, 900}, false, TileSize{700, 500}},
        {{700, 500}, {650, 600}, true, TileSize{0, 500}},
        {{700, 500}, {650, 400}, true, std::nullopt},
        {{700, 0}, {650, 100}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        MinimumSizeLearner learner;
        // Asks for 100 on each axis that should be learned and 0 on the others. An axis asked for
        // 0 and read as 0 counts as fitting, so nothing is learned for it.
        const TileSize asked{c.learned.width > 0 ? 100.0 : 0.0, c.learned.height > 0 ? 100.0 : 0.0};
        observe(learner, {asked, c.learned, 10000});
        observe(learner, {asked, c.learned, 10100});
        ASSERT_EQ(learner.learned().at(1), c.learned);
        EXPECT_EQ(learner.seen(1, c.resized), c.changed);
        const auto found = learner.learned().find(1);
        EXPECT_EQ(found == learner.learned().end() ? std::nullopt : std::optional(found->second), c.after);
    }
    MinimumSizeLearner empty;
    EXPECT_FALSE(empty.seen(1, {10, 10}));
}

// The result says whether to keep waiting: true for the first two unsettled readings, false from
// the third. One settled reading clears the count, and so does forgetting the window.
TEST(MinimumSizeLearner, GivesUpWaitingForASizeThatDoesNotSettle) {
    MinimumSizeLearner learner;
    EXPECT_TRUE(learner.readingDidNotSettle(1));
    EXPECT_TRUE(learner.readingDidNotSettle(1));
    EXPECT_FALSE(learner.hasGivenUpWaiting(1));
    EXPECT_FALSE(learner.readingDidNotSettle(1));
    EXPECT_TRUE(learner.hasGivenUpWaiting(1));
    EXPECT_FALSE(learner.hasGivenUpWaiting(2));
    learner.readingSettled(1);
    EXPECT_FALSE(learner.hasGivenUpWaiting(1));
    EXPECT_TRUE(learner.readingDidNotSettle(1));

    for (int i = 0; i < 3; ++i) {
        learner.readingDidNotSettle(2);
    }
    learner.forget(2);
    EXPECT_FALSE(learner.hasGivenUpWaiting(2));
}

TEST(MinimumSizeLearner, ADeclaredMinimumIsTheStartAndOutlivesForgetting) {
    MinimumSizeLearner learner;
    EXPECT_EQ(learner.minimumOf(1), std::nullopt);
    learner.declare(1, TileSize{500, 0});
    learner.declare(2, TileSize{0, 0}); // says nothing
    EXPECT_EQ(learner.minimumOf(1), (TileSize{500, 0}));
    EXPECT_EQ(learner.minimumOf(2), std::nullopt);

    // Learned taller than declared on one axis: each axis takes the larger.
    const TileSize tile{600, 300};
    // The width fits at 600 and only the height is learned as 450, so the declared width of 500
    // still supplies the other axis.
    observe(learner, {tile, {600, 450}, 10000});
    observe(learner, {tile, {600, 450}, 10100});
    EXPECT_EQ(learner.minimumOf(1), (TileSize{500, 450}));
    EXPECT_TRUE(learner.learned().contains(1));

    // Forgetting drops only what was learned, so the declared minimum shows again. Closing the
    // window drops that as well.
    learner.forget(1);
    EXPECT_EQ(learner.minimumOf(1), (TileSize{500, 0}));
    learner.closed(1);
    EXPECT_EQ(learner.minimumOf(1), std::nullopt);
}

// Both members must be numbers, so text and true are refused, while unknown members such as x are
// ignored.
TEST(TileSize, JsonNeedsBothNumbers) {
    EXPECT_EQ(TileSize({700, 0.5}).toJson(), nlohmann::json::parse(R"({"width": 700, "height": 0.5})"));
    EXPECT_EQ(TileSize::fromJson(nlohmann::json::parse(R"({"width": 1, "height": 2, "x": 3})")),
              TileSize({1, 2}));
    for (const char* bad : {R"({"width": 1})", R"({"width": 1, "height": "2"})",
                            R"({"width": true, "height": 2})", R"([1, 2])"}) {
        EXPECT_EQ(TileSize::fromJson(nlohmann::json::parse(bad)), std::nullopt) << bad;
    }
}

} // namespace
} // namespace brivola
