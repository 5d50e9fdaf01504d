/*
 * Checks how ScreenMemory keeps layout preferences per screen on top of shared defaults, and how
 * it is written to and read from JSON. A screen without its own entry shows the defaults; a setter
 * that changes something copies them into an entry and leaves the defaults alone. Setters clamp or
 * refuse bad numbers, while reading keeps whole counts as stored and rejects a malformed object
 * entirely.
 */
#include "TilerCore/ScreenMemory.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace brivola {
namespace {

using Weights = std::vector<double>;

// Fills in both hand-set sizes, weights and main split, so that a test can see which of them a
// change keeps and which it drops.
ScreenPrefs sized(LayoutStyle style, std::int64_t count, MainShare share) {
    return ScreenPrefs(style, count, share, Weights{2, 1}, 0.7);
}

TEST(ScreenMemory, ChangesGoIntoTheScreensOwnEntry) {
    ScreenMemory memory;
    memory.defaults = sized(LayoutStyle::grid, 3, MainShare::half);
    const ScreenMemory fresh = memory;

    // No-ops: the style or count the screen already shows, and resetting a screen without own entry.
    memory.setStyle(LayoutStyle::grid, "A");
    // Besides the values, the equality below proves that no entry for A was made: an entry equal
    // to the defaults would no longer follow them.
    memory.setCount(3, "A");
    memory.resetSizes("A");
    EXPECT_EQ(memory, fresh);
    EXPECT_EQ(memory.prefs("A"), memory.defaults);

    // 9 is clamped to 5, and a new count drops both weights and main split, as they were set for
    // the old layout.
    memory.setCount(9, "A");
    EXPECT_EQ(memory.prefs("A"), ScreenPrefs(LayoutStyle::grid, 5, MainShare::half));
    memory.setCount(0, "A");
    EXPECT_EQ(memory.prefs("A").count, 1);

    // A new style drops both sizes too, but keeps the count and share taken from the defaults.
    memory.setStyle(LayoutStyle::side, "B");
    EXPECT_EQ(memory.prefs("B"), ScreenPrefs(LayoutStyle::side, 3, MainShare::half));

    // The unchanged share still makes an entry, keeps the weights and drops the main split.
    memory.setMainShare(MainShare::half, "C");
    EXPECT_EQ(memory.prefs("C"), ScreenPrefs(LayoutStyle::grid, 3, MainShare::half, Weights{2, 1}));

    // nullopt clears just the one size it is given for: D loses its weights and keeps the split of
    // 0.7, E below the reverse.
    memory.setWeights(std::nullopt, "D");
    EXPECT_EQ(memory.prefs("D"), ScreenPrefs(LayoutStyle::grid, 3, MainShare::half, std::nullopt, 0.7));
    memory.setMainSplit(std::nullopt, "E");
    EXPECT_EQ(memory.prefs("E"), ScreenPrefs(LayoutStyle::grid, 3, MainShare::half, Weights{2, 1}));
    memory.setWeights(Weights{1, 3}, "E");
    memory.setMainSplit(0.4, "E");
    EXPECT_EQ(memory.prefs("E"), ScreenPrefs(LayoutStyle::grid, 3, MainShare::half, Weights{1, 3}, 0.4));

    // A clamped count equal to the current one keeps the hand-set sizes.
    memory.setCount(3, "E");
    EXPECT_EQ(memory.prefs("E").weights, (Weights{1, 3}));

    // Numbers that would corrupt the file are refused.
    const ScreenMemory before = memory;
    // JSON has no way to write NaN or infinity. The split is refused for F, which has no entry
    // yet, so the comparison also shows that a refused change makes none.
    memory.setWeights(Weights{1, std::numeric_limits<double>::quiet_NaN()}, "E");
    memory.setMainSplit(std::numeric_limits<double>::infinity(), "F");
    EXPECT_EQ(memory, before);

    // Clears weights and split together; style, count and share stay.
    memory.resetSizes("E");
    EXPECT_EQ(memory.prefs("E"), ScreenPrefs(LayoutStyle::grid, 3, MainShare::half));
    EXPECT_EQ(memory.defaults, fresh.defaults);
    // A to E have entries, E even after its reset; F has none.
    EXPECT_EQ(memory.perScreen.size(), 5u);
}

// Unset sizes are left out of the JSON, and null reads as unset. Unknown keys such as x are
// ignored.
TEST(ScreenMemory, JsonRoundTripsAndKeepsStoredCounts) {
    EXPECT_EQ(ScreenPrefs().toJson(), nlohmann::json::parse(R"({"count":3,"mainShare":0.5,"style":"grid"})"));
    EXPECT_EQ(
        ScreenMemory().toJson(),
        nlohmann::json::parse(R"({"defaults":{"count":3,"mainShare":0.5,"style":"grid"},"perScreen":{}})"));

    ScreenMemory memory;
    memory.perScreen["A"] = sized(LayoutStyle::columns, 2, MainShare::twoThirds);
    memory.perScreen["B"] = ScreenPrefs(LayoutStyle::rows, 4, MainShare::sixty);
    // Two thirds is stored rounded to four decimals, and reading must turn exactly that figure
    // back into the same share.
    EXPECT_EQ(memory.toJson()["perScreen"]["A"]["mainShare"].get<double>(), 0.6667);
    EXPECT_EQ(ScreenMemory::fromJson(memory.toJson()), memory);

    const auto read = ScreenMemory::fromJson(nlohmann::json::parse(R"({
        "defaults": {"style": "side", "count": 0, "mainShare": 0.6, "weights": null, "mainSplit": null, "x": 1},
        "perScreen": {"A": {"style": "rows", "count": 9, "mainShare": 0.6667}}})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->defaults.count, 0);
    EXPECT_FALSE(read->defaults.weights);
    EXPECT_EQ(read->prefs("A").count, 9);
    // The stored 9 survives reading; clamping happens when a count is set, so 7 becomes 5 here.
    ScreenMemory changed = *read;
    changed.setCount(7, "A");
    EXPECT_EQ(changed.prefs("A").count, 5);
}

// Shares near a known one, such as 0.66 or 0.67 for 0.6667, are not rounded to it. Counts must be
// whole numbers that fit: 9223372036854775808.0 is one more than the largest std::int64_t.
TEST(ScreenMemory, OneBadEntryRejectsTheWholeObject) {
    const std::string good = R"({"style":"grid","count":3,"mainShare":0.5})";
    const std::string cases[] = {
        R"({"style":"grid","count":3,"mainShare":0.66})",
        R"({"style":"grid","count":3,"mainShare":0.67})",
        R"({"style":"grid","count":3,"mainShare":"0.5"})",
        R"({"style":"Grid","count":3,"mainShare":0.5})",
        R"({"style":"grid","count":"3","mainShare":0.5})",
        R"({"style":"grid","count":true,"mainShare":0.5})",
        R"({"style":"grid","count":2.5,"mainShare":0.5})",
        R"({"style":"grid","count":9223372036854775808.0,"mainShare":0.5})",
        R"({"style":"grid","mainShare":0.5})",
        R"({"style":null,"count":3,"mainShare":0.5})",
        R"({"style":"grid","count":3,"mainShare":0.5,"weights":1})",
        R"({"style":"grid","count":3,"mainShare":0.5,"weights":[1,"2"]})",
        R"({"style":"grid","count":3,"mainShare":0.5,"mainSplit":"0.4"})",
    };
    // The good text must load first; otherwise the rejections below could come from a mistake in
    // the wrapping text.
    EXPECT_TRUE(
        ScreenMemory::fromJson(nlohmann::json::parse(R"({"defaults":)" + good + R"(,"perScreen":{}})")));
    for (const std::string& prefs : cases) {
        SCOPED_TRACE(prefs);
        EXPECT_FALSE(
            ScreenMemory::fromJson(nlohmann::json::parse(R"({"defaults":)" + prefs + R"(,"perScreen":{}})")));
        // The bad entry comes second, after a good one, so a reader that kept the good part would
        // be caught.
        EXPECT_FALSE(ScreenMemory::fromJson(nlohmann::json::parse(
            R"({"defaults":)" + good + R"(,"perScreen":{"A":)" + good + R"(,"B":)" + prefs + "}}")));
    }
    // Both top-level keys are required, and each must hold an object.
    for (const char* memory : {R"({"defaults":{"style":"grid","count":3,"mainShare":0.5}})",
                               R"({"perScreen":{}})", R"({"defaults":null,"perScreen":{}})",
                               R"({"defaults":{"style":"grid","count":3,"mainShare":0.5},"perScreen":[]})"}) {
        SCOPED_TRACE(memory);
        EXPECT_FALSE(ScreenMemory::fromJson(nlohmann::json::parse(memory)));
    }
}

} // namespace
} // namespace brivola
