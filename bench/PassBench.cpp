// The reconcile pass over the simulated desktop: a steady pass, a pass that opens one window and a pass
// after a screen change, for 10 to 500 windows on 1 and 3 screens. The simulated desktop answers at once,
// so the figures are the controller's own cost plus the simulation's bookkeeping.
#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Controller/TilerController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace brivola {

// Runs a pass at once, without waiting for the controller's timers.
struct ControllerProbe {
    [[gnu::noinline]] static void reconcile(TilerController& c) { c.reconcile(); }
};

namespace {

constexpr std::int64_t windowsPerApp = 5;

class Desk {
public:
    Desk(std::int64_t windows, std::int64_t screenCount) {
        folder_ = std::filesystem::temp_directory_path() / ("brivola-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        for (std::int64_t s = 0; s < screenCount; ++s) {
            const double x = 1920.0 * static_cast<double>(s);
            const SimScreenSpec spec{.frame = {x, 0, 1920, 1080}, .visibleFrame = {x, 0, 1920, 1055}};
            screens_.push_back(desk.addScreen(spec));
            specs_[screens_.back()] = spec;
        }
        for (std::int64_t w = 0; w < windows; ++w) {
            if (w % windowsPerApp == 0) {
                const std::string name = "App " + std::to_string(w / windowsPerApp);
                pids_.push_back(desk.launchApp(
                    {.bundleIdentifier = "org.example.app" + std::to_string(w), .localizedName = name}));
            }
            const double x = 1920.0 * static_cast<double>(w % screenCount) + 100;
            desk.openWindow(pids_.back(),
                            {.title = "Window " + std::to_string(w), .frame = {x, 100, 800, 600}});
        }
        controller =
            std::make_unique<TilerController>(desk.platform(), SettingsStore(folder_ / "settings.json"));
        controller->start();
        // The first pass, the settling look and the size learner's second looks.
        desk.advance(secondsSpan(10));
        pass();
        settle();
    }
    ~Desk() {
        controller.reset();
        std::filesystem::remove_all(folder_);
    }

    // The pass alone: what it queued (notifications of its own frame writes, a settling look) is left for
    // `settle`, outside the timing.
    void pass() { ControllerProbe::reconcile(*controller); }
    void settle() { desk.runDue(); }

    // Another monitor in the place of `shown`, with its own display key.
    void swap(std::uint32_t shown, std::uint32_t replacement) {
        SimScreenSpec spec = specs_.at(screens_.back());
        spec.number = replacement;
        desk.removeScreen(shown);
        desk.addScreen(spec);
        settle();
    }

    SimDesktop desk;
    std::unique_ptr<TilerController> controller;
    std::vector<std::uint32_t> screens_;
    std::vector<std::int32_t> pids_;

private:
    std::filesystem::path folder_;
    std::map<std::uint32_t, SimScreenSpec> specs_;
};

void perWindow(benchmark::State& state) {
    state.counters["perWindow"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void steadyPass(benchmark::State& state) {
    Desk desk(state.range(0), state.range(1));
    for (auto _ : state) {
        desk.pass();
    }
    perWindow(state);
}

// A new window of a running app is identified, placed and its screen laid out; it closes again, out of
// the timing, so that every pass finds the same desktop.
void openOnePass(benchmark::State& state) {
    Desk desk(state.range(0), state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        const SimWindowId added =
            desk.desk.openWindow(desk.pids_.front(), {.title = "New", .frame = {100, 100, 800, 600}});
        desk.settle();
        state.ResumeTiming();
        desk.pass();
        state.PauseTiming();
        desk.settle();
        desk.desk.closeWindow(added);
        desk.settle();
        desk.pass();
        desk.settle();
        state.ResumeTiming();
    }
    perWindow(state);
}

// The last screen is swapped for another monitor in its place: its board goes and its windows are
// remembered, the other screen gets a board and the windows, and is laid out. The next swap brings the first
// monitor back, and its windows return to their tiles.
void screenChangePass(benchmark::State& state) {
    Desk desk(state.range(0), state.range(1));
    std::uint32_t shown = desk.screens_.back();
    std::uint32_t other = shown + 100;
    for (auto _ : state) {
        state.PauseTiming();
        desk.swap(shown, other);
        std::swap(shown, other);
        state.ResumeTiming();
        desk.pass();
        state.PauseTiming();
        desk.settle();
        state.ResumeTiming();
    }
    perWindow(state);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"windows", "screens"})->ArgsProduct({{10, 100, 500}, {1, 3}})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(steadyPass)->Apply(sizes);
BENCHMARK(openOnePass)->Apply(sizes);
BENCHMARK(screenChangePass)->Apply(sizes);

} // namespace
} // namespace brivola
