/*
 * Checks how a board spreads windows over a limited number of tiles, stacking the surplus or
 * keeping it waiting. A table of scenarios runs short operation sequences and compares the
 * resulting stacks and waiting list, and further tests cover the queries, cycling and the texts of
 * the rules. A final randomised test applies mixed operations and checks general invariants after
 * each step. Within a stack the first id is the front window, and the first stack is the main
 * tile.
 */
#include "TilerCore/TileBoard.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>

namespace brivola {
namespace {

using Tiles = std::vector<std::vector<WindowId>>;
using Ids = std::vector<WindowId>;
using NewWindow = TileBoard::NewWindow;
using WhenFull = TileBoard::WhenFull;

// Opens the windows in the given order with one unchanging focused window, which need not be on
// the board yet.
void openAll(TileBoard& board, const Ids& windows, std::optional<WindowId> active = std::nullopt) {
    for (auto w : windows)
        board.open(w, active);
}

struct Scenario {
    const char* name;
    std::int64_t capacity;
    NewWindow newWindow;
    WhenFull whenFull;
    // Runs on a fresh board built from the three settings above, and may change those settings
    // midway.
    std::function<void(TileBoard&)> steps;
    Tiles tiles;
    // Oldest first, which is also the order in which waiting windows get a free tile.
    Ids waiting;
};

TEST(TileBoard, ScenariosGiveTheExpectedStacksAndWaitingLists) {
    const auto next = NewWindow::nextFreeTile;
    const auto main = NewWindow::mainTile;
    const auto stack = WhenFull::stack;
    const auto floating = WhenFull::floating;
    // Windows 1 to 3 take the free tiles, then 4 and 5 go in front of the focused 2, giving {1},
    // {5, 4, 2}, {3}.
    const auto fiveOnThree = [](TileBoard& b) { openAll(b, {1, 2, 3, 4, 5}, 2); };
    // Ends as {1, 2}, {3, 4}, {5}: two stacks of equal depth, needed to see which one gives up a
    // window. Opening 2 and 4 puts them in front, so 1 and 3 are brought forward again.
    const auto tiedStacks = [](TileBoard& b) {
        openAll(b, {1, 3, 5});
        b.open(2, 1);
        b.open(4, 3);
        b.bringToFront(1);
        b.bringToFront(3);
    };
    // Ends as {1}, {5}, {6, 8}, with 6 in front and 8 stacked behind it.
    const auto withStack68 = [](TileBoard& b) {
        openAll(b, {1, 5, 6});
        b.open(8, 6);
        b.bringToFront(6);
    };
    const std::vector<Scenario> scenarios = {
        {"overflow goes in front of the focused tile",
         3,
         next,
         stack,
         fiveOnThree,
         {{1}, {5, 4, 2}, {3}},
         {}},
        {"close refills from the back of the deepest stack",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             fiveOnThree(b);
             // The emptied tile disappears and the later ones move up; then 2, the back of the
             // deepest stack, takes the free tile at the end.
             b.close(3);
         },
         {{1}, {5, 4}, {2}},
         {}},
        {"lower capacity stacks cut tiles at the back",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             fiveOnThree(b);
             b.close(3);
             // From {1}, {5, 4}, {2}, the tiles beyond the capacity join the back of the last one
             // kept, front windows before stacked ones.
             b.setCapacity(1);
         },
         {{1, 5, 4, 2}},
         {}},
        {"higher capacity unstacks back windows",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             fiveOnThree(b);
             b.close(3);
             b.setCapacity(1);
             // The single stack {1, 5, 4, 2} gives up its back window three times, so 2, 4 and 5
             // take the new tiles in that order.
             b.setCapacity(4);
         },
         {{1}, {2}, {4}, {5}},
         {}},
        {"float makes extra windows wait",
         2,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3, 4});
         },
         {{1}, {2}},
         {3, 4}},
        {"waiting windows refill first, oldest first",
         2,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3, 4});
             b.close(1);
         },
         {{2}, {3}},
         {4}},
        {"main tile pushes the others on and stacks the last",
         3,
         main,
         stack,
         [](TileBoard& b) {
             // Each new window takes the main tile. When 4 arrives, 3 and 2 move on and 2 lands in
             // front of 1; when 5 arrives, 3 lands in front of both.
             openAll(b, {1, 2, 3, 4, 5});
         },
         {{5}, {4}, {3, 2, 1}},
         {}},
        {"main tile with float makes the pushed-out windows wait",
         3,
         main,
         floating,
         [](TileBoard& b) {
             // The window pushed off the last tile joins the end of the waiting list: 1 when 4
             // opens, then 2 when 5 opens.
             openAll(b, {1, 2, 3, 4, 5});
         },
         {{5}, {4}, {3}},
         {1, 2}},
        {"main tile on a board with room",
         3,
         main,
         stack,
         [](TileBoard& b) {
             openAll(b, {1, 2});
         },
         {{2}, {1}},
         {}},
        {"refill tie goes to the later stack",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             tiedStacks(b);
             // Both stacks have two windows. The later one gives up its back window, 4, and the
             // earlier one stays whole.
             b.setCapacity(4);
         },
         {{1, 2}, {3}, {5}, {4}},
         {}},
        {"no focused window stacks onto the last tile",
         2,
         next,
         stack,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3});
         },
         {{1}, {3, 2}},
         {}},
        {"a focused window off the board stacks onto the last tile",
         2,
         next,
         stack,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3}, 99);
         },
         {{1}, {3, 2}},
         {}},
        {"a waiting focused window stacks onto the last tile",
         1,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2});
             b.whenFull = WhenFull::stack;
             // Window 2 has focus but no tile, so there is no stack to join; 3 goes to the last
             // tile and 2 keeps waiting.
             b.open(3, 2);
         },
         {{3, 1}},
         {2}},
        {"opening a window already there changes nothing",
         2,
         next,
         floating,
         [](TileBoard& b) {
             // The repeats cover both tiled and waiting windows. Neither gets a second entry or a
             // new place.
             openAll(b, {1, 2, 3, 1, 3, 2});
         },
         {{1}, {2}},
         {3}},
        {"float capacity down then up",
         3,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3});
             // Tiles are taken away from the end, so 3 starts waiting before 2. That is why 3 gets
             // the first free tile when the capacity rises again.
             b.setCapacity(1);
             b.setCapacity(3);
         },
         {{1}, {3}, {2}},
         {}},
        {"closing a window not on the board changes nothing",
         2,
         next,
         stack,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3});
             b.close(42);
         },
         {{1}, {3, 2}},
         {}},
        {"make primary exchanges with the main front",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             withStack68(b);
             // Windows 6 and 1 trade places, and 8 stays behind whichever window is in front of
             // it.
             b.makePrimary(6);
         },
         {{6}, {5}, {1, 8}},
         {}},
        {"make primary of a stacked window keeps it stacked elsewhere",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             withStack68(b);
             // Window 8 goes to the main tile and 1 takes its place behind 6, not the front of
             // that stack.
             b.makePrimary(8);
         },
         {{8}, {5}, {6, 1}},
         {}},
        {"make primary of a waiting window does nothing",
         1,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2});
             b.makePrimary(2);
         },
         {{1}},
         {2}},
        {"swap keeps front and stacked places",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             withStack68(b);
             b.swap(8, 1);
             // Swapping a window with itself must leave the board alone.
             b.swap(5, 5);
         },
         {{8}, {5}, {6, 1}},
         {}},
        {"swap within one stack and with a waiting window",
         1,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2});
             b.whenFull = WhenFull::stack;
             b.open(3, 1);
             b.swap(3, 1);
             // Has no effect, as 2 is waiting and only tiled windows can trade places.
             b.swap(1, 2);
         },
         {{1, 3}},
         {2}},
        {"bring to front keeps the others' order",
         3,
         next,
         stack,
         [&](TileBoard& b) {
             fiveOnThree(b);
             b.bringToFront(2);
             b.bringToFront(1);
         },
         {{1}, {2, 5, 4}, {3}},
         {}},
        {"stack onto drops the emptied tile without refilling",
         3,
         next,
         stack,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3});
             // Leaves two tiles on a board with room for three. The free tile is not refilled from
             // the new stack, or 1 would move straight out again.
             b.stack(3, 1);
             b.stack(2, 2);
             // Window 9 was never opened, and stacking must not add it.
             b.stack(9, 1);
         },
         {{3, 1}, {2}},
         {}},
        {"stack a waiting window onto a tiled one",
         1,
         next,
         floating,
         [](TileBoard& b) {
             openAll(b, {1, 2, 3});
             b.stack(2, 1);
             // The target has to be on a tile. Window 3 is waiting, so 1 stays where it is.
             b.stack(1, 3);
         },
         {{2, 1}},
         {3}},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        TileBoard board(s.capacity, s.newWindow, s.whenFull);
        s.steps(board);
        EXPECT_EQ(board.tiles(), s.tiles);
        EXPECT_EQ(board.waiting(), s.waiting);
    }
}

TEST(TileBoard, CapacityIsAtLeastOne) {
    TileBoard board(0, NewWindow::nextFreeTile, WhenFull::floating);
    EXPECT_EQ(board.capacity(), 1);
    openAll(board, {1, 2});
    // The lower bound holds for later changes as well as for the constructor.
    board.setCapacity(-7);
    EXPECT_EQ(board.capacity(), 1);
    EXPECT_EQ(board.tiles(), (Tiles{{1}}));
    EXPECT_EQ(board.waiting(), (Ids{2}));
}

TEST(TileBoard, QueriesDescribeStacksAndWaitingWindows) {
    TileBoard board(2, NewWindow::nextFreeTile, WhenFull::stack);
    openAll(board, {4, 9});
    board.open(3, 9);
    board.open(7, 9);
    // Affects later openings only: the existing stack stays, while 5 has to wait.
    board.whenFull = WhenFull::floating;
    board.open(5, std::nullopt);
    // Tiles [4], [7, 3, 9]; 5 waits.
    EXPECT_EQ(board.windows(), (Ids{4, 7, 3, 9, 5}));
    EXPECT_EQ(board.fronts(), (Ids{4, 7}));
    EXPECT_EQ(board.placements(),
              (std::vector<TileBoard::Placement>{{4, 0, true}, {7, 1, true}, {3, 1, false}, {9, 1, false}}));
    EXPECT_EQ(board.tile(9), 1);
    EXPECT_EQ(board.tile(5), std::nullopt);
    EXPECT_EQ(board.tile(8), std::nullopt);
    EXPECT_TRUE(board.contains(5));
    EXPECT_FALSE(board.contains(8));

    // Sorted by id, not by depth, so it stays the same while the front changes. `frontPosition` is
    // the index of the front window in this sorted list: 7 is at 1 in {3, 7, 9}.
    EXPECT_EQ(board.stackOrder(1), (Ids{3, 7, 9}));
    EXPECT_EQ(board.frontPosition(1), 1);
    // Tile indices out of range, negative ones included, give empty results.
    EXPECT_EQ(board.stackOrder(2), Ids{});
    EXPECT_EQ(board.stackOrder(-1), Ids{});
    EXPECT_EQ(board.frontPosition(2), std::nullopt);
    EXPECT_EQ(board.frontPosition(-1), std::nullopt);

    board.bringToFront(9);
    EXPECT_EQ(board.stackOrder(1), (Ids{3, 7, 9}));
    EXPECT_EQ(board.frontPosition(1), 2);
    // [9, 7, 3] now; the chips keep their id order while the front moves.
    board.bringToFront(3);
    EXPECT_EQ(board.tiles()[1], (Ids{3, 9, 7}));
    EXPECT_EQ(board.stackOrder(1), (Ids{3, 7, 9}));
    EXPECT_EQ(board.frontPosition(1), 0);
}

TEST(TileBoard, CycleStepsThroughAStack) {
    TileBoard board(1, NewWindow::nextFreeTile, WhenFull::stack);
    openAll(board, {9, 3, 7}); // [7, 3, 9]
    // The argument only names the stack; the step starts from its front. A forward step moves the
    // front to the back, {7, 3, 9} becoming {3, 9, 7}, and returns the new front.
    EXPECT_EQ(board.cycle(9, true), 3);
    EXPECT_EQ(board.tiles(), (Tiles{{3, 9, 7}}));
    // A backward step brings the back window forward: {3, 9, 7} becomes {7, 3, 9}, and the next
    // call gives {9, 7, 3}.
    EXPECT_EQ(board.cycle(3, false), 7);
    EXPECT_EQ(board.cycle(3, false), 9);
    EXPECT_EQ(board.tiles(), (Tiles{{9, 7, 3}}));
    EXPECT_EQ(board.cycle(42, true), std::nullopt);

    TileBoard single(2, NewWindow::nextFreeTile, WhenFull::stack);
    single.open(1, std::nullopt);
    // With no other window in the stack there is nothing to step to, so the result is empty.
    EXPECT_EQ(single.cycle(1, true), std::nullopt);
    EXPECT_EQ(single.cycle(1, false), std::nullopt);
}

TEST(TileBoard, RulesReadAndWriteTheirSettingsTexts) {
    EXPECT_EQ(toString(NewWindow::nextFreeTile), "nextFreeTile");
    EXPECT_EQ(toString(NewWindow::mainTile), "mainTile");
    EXPECT_EQ(toString(WhenFull::stack), "stack");
    // This text differs from the enumerator's name, and "floating" is rejected below.
    EXPECT_EQ(toString(WhenFull::floating), "float");
    for (auto rule : {NewWindow::nextFreeTile, NewWindow::mainTile})
        EXPECT_EQ(newWindowFromString(toString(rule)), rule);
    for (auto rule : {WhenFull::stack, WhenFull::floating})
        EXPECT_EQ(whenFullFromString(toString(rule)), rule);
    // Matching is exact: a different case, a trailing blank or an empty text gives no value, not a
    // default.
    for (const char* bad : {"", "MainTile", "mainTile ", "floating", "Stack"}) {
        EXPECT_EQ(newWindowFromString(bad), std::nullopt) << bad;
        EXPECT_EQ(whenFullFromString(bad), std::nullopt) << bad;
    }
}

// Returns a description of the first broken invariant, or an empty string.
std::string brokenInvariant(const TileBoard& board, const std::set<WindowId>& expected) {
    const auto all = board.windows();
    const std::set<WindowId> unique(all.begin(), all.end());
    // Has to look at the sizes, because the set has already merged duplicates and the comparison
    // with `expected` would not reveal them.
    if (unique.size() != all.size())
        return "a window is on the board twice";
    if (unique != expected)
        return "the board lost or invented a window";
    // Made signed to match the type of `capacity()`.
    const auto tiles = static_cast<std::int64_t>(board.tiles().size());
    if (board.capacity() < 1 || tiles > board.capacity())
        return "more tiles than capacity";
    bool deepStack = false;
    for (const auto& stack : board.tiles()) {
        if (stack.empty())
            return "an empty stack";
        deepStack = deepStack || stack.size() > 1;
    }
    if (!board.waiting().empty() && tiles != board.capacity())
        return "a window waits on a board that is not full";
    // Holds for the operations in the random test, which refill free tiles. `stack` may leave a
    // tile free beside a stack, so calling it there would trip this check.
    if (deepStack && tiles < board.capacity())
        return "a stacked window could have had a free tile";
    return {};
}

TEST(TileBoard, RandomChangesKeepTheInvariants) {
    // Fixed seeds keep the runs repeatable, and the failure message names the seed and step to
    // look at.
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        std::mt19937_64 rng(seed);
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(rng);
        };
        // Twelve ids are few enough that steps often hit windows already on the board, yet more
        // than the largest capacity drawn, 6, so boards do overflow.
        const auto window = [&] { return static_cast<WindowId>(pick(1, 12)); };
        // Capacities below one are drawn on purpose, so the lower bound is exercised here too.
        TileBoard board(pick(-1, 5), pick(0, 1) ? NewWindow::mainTile : NewWindow::nextFreeTile,
                        pick(0, 1) ? WhenFull::floating : WhenFull::stack);
        std::set<WindowId> expected;
        for (int step = 0; step < 200; ++step) {
            std::ostringstream did;
            switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2: {
                const auto w = window();
                // In about three of four cases some window has focus; it may be tiled, waiting or
                // not on the board.
                const auto active = pick(0, 3) ? std::optional<WindowId>(window()) : std::nullopt;
                board.open(w, active);
                // The set is a plain model of what must be on the board. Opening a window twice or
                // closing an absent one leaves it unchanged, just as it must leave the board's
                // contents.
                expected.insert(w);
                did << "open " << w;
                break;
            }
            case 3:
            case 4: {
                const auto w = window();
                board.close(w);
                expected.erase(w);
                did << "close " << w;
                break;
            }
            case 5: {
                const auto n = pick(-1, 6);
                board.setCapacity(n);
                did << "setCapacity " << n;
                break;
            }
            case 6: {
                // Both may be the same id, or absent from the board.
                const auto a = window(), b = window();
                board.swap(a, b);
                did << "swap " << a << " " << b;
                break;
            }
            case 7: {
                const auto w = window();
                board.makePrimary(w);
                did << "makePrimary " << w;
                break;
            }
            case 8: {
                const auto w = window();
                // The cast discards the window returned by `cycle` and gives both branches the
                // type void, as the conditional operator requires.
                pick(0, 1) ? board.bringToFront(w) : (void)board.cycle(w, pick(0, 1) == 1);
                did << "bringToFront or cycle " << w;
                break;
            }
            case 9:
                // The rules change under a filled board, so stacks and waiting windows can exist
                // side by side afterwards.
                board.newWindow = pick(0, 1) ? NewWindow::mainTile : NewWindow::nextFreeTile;
                board.whenFull = pick(0, 1) ? WhenFull::floating : WhenFull::stack;
                did << "change rules";
                break;
            }
            // Checked after each step, so the message names the operation that broke the rule and
            // not a later one.
            const auto broken = brokenInvariant(board, expected);
            ASSERT_EQ(broken, "") << "seed " << seed << ", step " << step << " (" << did.str() << ")";
        }
    }
}

} // namespace
} // namespace brivola
