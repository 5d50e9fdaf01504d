// What a steady pass reads of every window, through the string-keyed accessibility layer and through the
// typed window seam, over the same real clients (xlogo) on an Xvfb server of its own, no window manager.
//
//     brivola-bench-seam [clients=100] [passes=20]
//
// Instructions come from callgrind, one function a side (callgrind_annotate --inclusive=yes):
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='brivola::readThrough*'
//         build-rel/bench/brivola-bench-seam 100 10
#include "Platform/AXNames.h"
#include "Platform/X11/X11Backend.h"
#include "PollRunLoop.h"
#include "XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace brivola {

using Clock = std::chrono::steady_clock;

// What the adapters ask of one window today: its traits, its frame and its size steps.
[[gnu::noinline]] std::size_t readThroughAccessibility(Accessibility& ax,
                                                       const std::vector<std::int32_t>& pids) {
    // Counts answers, up to 11 a window: ten attributes and the settable question. The caller
    // checks the total against the number of clients.
    std::size_t answered = 0;
    for (std::int32_t pid : pids) {
        // An application whose window list cannot be read adds nothing, and the pass goes on with
        // the next.
        const AXResult<AXValue> listed = ax.copyAttribute(ax.applicationElement(pid), axname::windows);
        if (!listed.isSuccess() || !listed.value) {
            continue;
        }
        for (const WindowRef& window : std::get<std::vector<WindowRef>>(*listed.value)) {
            // An attribute counts only if the read succeeded and brought a value, so one that a
            // window lacks is asked for at full cost but not counted.
            const auto has = [&](std::string_view attribute) {
                const AXResult<AXValue> read = ax.copyAttribute(window, attribute);
                return read.isSuccess() && read.value.has_value();
            };
            for (std::string_view attribute :
                 {axname::subrole, axname::title, axname::minimizeButton, axname::fullScreenButton,
                  axname::modal, axname::minimized, axname::fullScreen, axname::position, axname::size,
                  axname::sizeIncrement}) {
                answered += has(attribute) ? 1 : 0;
            }
            // Counts that the question was answered, whichever way, not that the size can be set.
            answered += ax.isAttributeSettable(window, axname::size).isSuccess() ? 1 : 0;
        }
    }
    return answered;
}

// The typed side asks once for each window, so a full pass returns exactly the number of windows.
// Kept out of line, and named with the same prefix as the other side, so that the callgrind
// pattern above catches both as separate functions.
[[gnu::noinline]] std::size_t readThroughWindowAccess(WindowAccess& access,
                                                      const std::vector<std::int32_t>& pids) {
    std::size_t answered = 0;
    for (std::int32_t pid : pids) {
        // A process without a list is read as having no windows. `value_or` returns a vector of
        // its own, which the loop keeps alive until it ends.
        for (const WindowRef& window : access.windowsOf(pid).value_or(std::vector<WindowRef>{})) {
            answered += access.facts(window).has_value() ? 1 : 0;
        }
    }
    return answered;
}

// Works on a copy; with an even count it takes the upper middle value, and 0 stands for no values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void run(std::size_t clients, int passes) {
    XServer server(XServer::Options{});
    PollRunLoop loop;
    auto backend = X11Backend::open(loop, server.display());
    if (!backend) {
        throw std::runtime_error("cannot open " + server.display());
    }
    // The zero timeout lets the loop handle what is ready without blocking the server's own wait.
    server.addPump(backend->fd(), [&] { loop.runOnce(std::chrono::milliseconds(0)); });
    std::vector<std::int32_t> pids;
    for (std::size_t i = 0; i < clients; ++i) {
        // Lays the clients out ten to a row: number 37 goes to x 1260, y 300. The 180 by 100 steps
        // keep 160 by 90 windows apart; from number 100 on the places repeat.
        const int x = static_cast<int>(i % 10) * 180;
        const int y = static_cast<int>(i / 10 % 10) * 100;
        pids.push_back(
            server.spawn({"xlogo", "-geometry", "160x90+" + std::to_string(x) + "+" + std::to_string(y)}));
    }
    WindowAccess& access = backend->windowAccess();
    // Waits until each process has exactly one window, which the exact count checked after each
    // pass relies on.
    const bool listed = server.waitUntil(
        [&] {
            return std::all_of(pids.begin(), pids.end(), [&](std::int32_t pid) {
                return access.windowsOf(pid).value_or(std::vector<WindowRef>{}).size() == 1;
            });
        },
        std::chrono::seconds(60));
    if (!listed) {
        throw std::runtime_error("not every client was listed");
    }
    std::vector<double> typed, attributes;
    for (int i = 0; i < passes; ++i) {
        // Events already waiting are handled before the clock starts, so neither side is charged
        // for them.
        loop.runOnce(std::chrono::milliseconds(0));
        auto start = Clock::now();
        const std::size_t a = readThroughAccessibility(backend->accessibility(), pids);
        attributes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        start = Clock::now();
        const std::size_t t = readThroughWindowAccess(access, pids);
        typed.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // The typed side must answer once for every client. The attribute side has only a lower
        // bound, as the number of attributes a window answers can vary.
        if (t != clients || a < clients) {
            throw std::runtime_error("a window did not answer");
        }
    }
    std::printf("%zu windows: attributes %.0f us a pass (%.2f us a window), typed facts %.0f us (%.2f us)\n",
                clients, median(attributes), median(attributes) / static_cast<double>(clients), median(typed),
                median(typed) / static_cast<double>(clients));
    // The pump refers to `loop`, which is destroyed before `server`, so it is taken out while both
    // still exist.
    server.clearPumps();
}

} // namespace brivola

// Takes 100 clients and 20 passes unless told otherwise; any exception from the run ends in a
// message and exit code 1.
int main(int argc, char** argv) {
    try {
        brivola::run(argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 100,
                     argc > 2 ? std::atoi(argv[2]) : 20);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brivola-bench-seam: %s\n", failure.what());
        return 1;
    }
    return 0;
}
