// What the tiling core costs: the layout engine for every style, the fit planner at its worst, and the
// tile board's operations.
#include "TilerCore/FitPlanner.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/TileBoard.h"

#include <benchmark/benchmark.h>
#include <string>

namespace brivola {
namespace {

const ScreenTraits laptop{{0, 25, 1440, 875}};
const ScreenTraits desktop{{0, 25, 1920, 1055}};

LayoutRequest request(LayoutStyle style, std::int64_t count, const ScreenTraits& screen, MainShare share) {
    return {style, count, screen, share, 8, std::nullopt, std::nullopt};
}

// Every style at its largest count on a 1920 x 1055 screen; columns and rows with hand-set weights.
void layoutTiles(benchmark::State& state) {
    const auto style = allLayoutStyles[static_cast<std::size_t>(state.range(0))];
    LayoutRequest request = brivola::request(style, LayoutEngine::absoluteMax, desktop, MainShare::sixty);
    if (state.range(1) != 0) {
        request.weights = std::vector<double>{2, 1, 1, 1, 1};
        request.mainSplit = 0.55;
    }
    request.count = LayoutEngine::capacity(style, desktop);
    state.SetLabel(std::string(toString(style)) + " x" + std::to_string(request.count));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutEngine::tiles(request));
    }
}
BENCHMARK(layoutTiles)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->ArgNames({"style", "handSet"});

// Every window fits its tile: one arrangement.
void fitPlanFits(benchmark::State& state) {
    const LayoutRequest request = brivola::request(LayoutStyle::side, 4, laptop, MainShare::half);
    const std::vector<WindowId> windows{1, 2, 3, 4};
    const std::unordered_map<WindowId, TileSize> minimums{{1, {400, 300}}, {3, {300, 200}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitPlanner::plan(request, windows, minimums));
    }
}
BENCHMARK(fitPlanFits);

// The main window needs more than any split can give and the user set the split by hand: the first check,
// all 50 eased steps and all 51 split candidates fail, so every arrangement the planner can try is tried.
void fitPlanWorstSide(benchmark::State& state) {
    LayoutRequest request = brivola::request(LayoutStyle::side, 4, laptop, MainShare::half);
    request.mainSplit = 0.3;
    const std::vector<WindowId> windows{1, 2, 3, 4};
    const std::unordered_map<WindowId, TileSize> minimums{{1, {1400, 300}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitPlanner::plan(request, windows, minimums));
    }
}
BENCHMARK(fitPlanWorstSide);

// Columns with hand-set weights that no easing saves: eased steps, grown weights and a final check.
void fitPlanWorstColumns(benchmark::State& state) {
    LayoutRequest request = brivola::request(LayoutStyle::columns, 3, laptop, MainShare::half);
    request.weights = std::vector<double>{0.2, 0.4, 0.4};
    const std::vector<WindowId> windows{1, 2, 3};
    const std::unordered_map<WindowId, TileSize> minimums{{1, {900, 0}}, {2, {700, 0}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitPlanner::plan(request, windows, minimums));
    }
}
BENCHMARK(fitPlanWorstColumns);

TileBoard filled(std::int64_t windows, TileBoard::WhenFull whenFull) {
    TileBoard board(5, TileBoard::NewWindow::nextFreeTile, whenFull);
    for (WindowId w = 1; w <= static_cast<WindowId>(windows); ++w) {
        board.open(w, w > 1 ? std::optional<WindowId>(w - 1) : std::nullopt);
    }
    return board;
}

// Opening n windows on a board of 5 tiles, then closing them oldest first: every close refills.
void boardOpenClose(benchmark::State& state) {
    const auto n = static_cast<WindowId>(state.range(0));
    const auto whenFull = state.range(1) != 0 ? TileBoard::WhenFull::floating : TileBoard::WhenFull::stack;
    for (auto _ : state) {
        TileBoard board(5, TileBoard::NewWindow::nextFreeTile, whenFull);
        for (WindowId w = 1; w <= n; ++w) {
            board.open(w, w > 1 ? std::optional<WindowId>(w - 1) : std::nullopt);
        }
        for (WindowId w = 1; w <= n; ++w) {
            board.close(w);
        }
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(2 * n));
}
BENCHMARK(boardOpenClose)->ArgsProduct({{5, 20, 100}, {0, 1}})->ArgNames({"windows", "float"});

// Lowering the capacity to 1 and raising it back to 5 moves every window.
void boardCapacity(benchmark::State& state) {
    TileBoard board = filled(state.range(0), TileBoard::WhenFull::stack);
    for (auto _ : state) {
        board.setCapacity(1);
        board.setCapacity(5);
        benchmark::DoNotOptimize(board);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(boardCapacity)->Arg(5)->Arg(20)->Arg(100)->ArgName("windows");

// The operations of drags, shortcuts and handles on a board of 20 windows, and the queries of a layout.
void boardEdits(benchmark::State& state) {
    TileBoard board = filled(20, TileBoard::WhenFull::stack);
    const WindowId back = board.tiles().back().back();
    for (auto _ : state) {
        board.swap(1, 2);
        board.makePrimary(back);
        board.bringToFront(back);
        benchmark::DoNotOptimize(board.cycle(back, true));
        benchmark::DoNotOptimize(board.cycle(back, false));
        benchmark::DoNotOptimize(board.tile(back));
        benchmark::DoNotOptimize(board.stackOrder(0));
    }
    state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(boardEdits);

void boardQueries(benchmark::State& state) {
    const TileBoard board = filled(state.range(0), TileBoard::WhenFull::stack);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.windows());
        benchmark::DoNotOptimize(board.fronts());
        benchmark::DoNotOptimize(board.placements());
    }
}
BENCHMARK(boardQueries)->Arg(5)->Arg(100)->ArgName("windows");

} // namespace
} // namespace brivola
