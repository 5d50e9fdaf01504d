// The reconcile pass over the simulated desktop: a steady pass, a pass that opens one window and a pass
// after a screen change, for 10 to 500 windows on 1 and 3 screens. The simulated desktop answers at once,
// so the figures are the controller's own cost plus the simulation's bookkeeping.
#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/TilerController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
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
            screens_.push_back(
                desk.addScreen({.frame = {x, 0, 1920, 1080}, .visibleFrame = {x, 0, 1920, 1055}}));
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
    }
    ~Desk() {
        controller.reset();
        std::filesystem::remove_all(folder_);
    }

    void pass() {
        ControllerProbe::reconcile(*controller);
        // What the pass queued (notifications of its own frame writes) is delivered, as the run loop would.
        desk.runDue();
    }

    SimDesktop desk;
    std::unique_ptr<TilerController> controller;
    std::vector<std::uint32_t> screens_;
    std::vector<std::int32_t> pids_;

private:
    std::filesystem::path folder_;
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
        desk.desk.runDue();
        state.ResumeTiming();
        desk.pass();
        state.PauseTiming();
        desk.desk.closeWindow(added);
        desk.desk.runDue();
        desk.pass();
        state.ResumeTiming();
    }
    perWindow(state);
}

// The first screen changes its resolution: every screen's boards are checked and the changed one laid out.
void screenChangePass(benchmark::State& state) {
    Desk desk(state.range(0), state.range(1));
    bool wide = false;
    for (auto _ : state) {
        state.PauseTiming();
        wide = !wide;
        const double width = wide ? 1680 : 1920;
        desk.desk.setScreenFrames(desk.screens_.front(), {0, 0, width, 1080}, {0, 0, width, 1055});
        desk.desk.runDue();
        state.ResumeTiming();
        desk.pass();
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
