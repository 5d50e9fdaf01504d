// The reconcile pass over the X11 backend on an Xvfb server of its own with real clients (xlogo):
// a steady pass's wall time and its round trips with 20 and 100 clients, and the time from a client
// mapping its window to the window reaching its tile.
//
//     brivola-bench-x11 [passes] [map runs]
//     brivola-bench-x11 --program PATH [map runs]     map to tile only, tiled by that program (as installed)
//     brivola-bench-x11 compare PATH [runs]           that program beside herbstluftwm and i3 where installed
//     brivola-bench-x11 layoutkey PATH [runs] [clients]  a layout key's settling beside KWin, fvwm, xfwm4,
//     openbox
//     brivola-bench-x11 hotkeys [runs]                the default shortcuts registered, each run on a fresh
//     server
//
// Round trips are counted where libxcb waits for a reply (every reply function ends there): a wait whose
// reply has not arrived yet is a round trip; one whose reply is already in is pipelined. Checked requests
// without a reply count as a round trip each, which is their worst case.
#include "Platform/Host/HostDefaults.h"
#include "Platform/Host/HostLog.h"
#include "Platform/Host/HostLoginItem.h"
#include "Platform/Host/HostProcess.h"
#include "Platform/X11/X11Backend.h"
#include "PollRunLoop.h"
#include "Support/ProcessTree.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/HotkeyCenter.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUnderMeasure.h"
#include "XServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> replyWaits{0};
std::atomic<long> blockingWaits{0};
std::atomic<long> requestChecks{0};
// Checked requests whose outcome had not arrived yet: each makes libxcb send a sync and wait for it.
std::atomic<long> blockingChecks{0};

// With BRIVOLA_BENCH_TRACE set, where the waits come from.
std::map<std::string, long>& waitSites() {
    static std::map<std::string, long> sites;
    return sites;
}

void traceWait() {
    static const bool tracing = std::getenv("BRIVOLA_BENCH_TRACE") != nullptr;
    if (!tracing) {
        return;
    }
    void* frames[8];
    const int n = ::backtrace(frames, 8);
    char** names = ::backtrace_symbols(frames, n);
    std::string site;
    for (int i = 2; i < n && i < 7; ++i) {
        std::string name = names[i];
        const auto open = name.find('(');
        const auto plus = name.find('+', open);
        site += (site.empty() ? "" : " < ") + name.substr(open + 1, plus - open - 1);
    }
    std::free(names);
    ++waitSites()[site];
}

template <class F> F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    static const auto wait =
        real<void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>("xcb_wait_for_reply");
    if (counting) {
        ++replyWaits;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, request, &reply, &error) != 0) {
            if (e != nullptr) {
                *e = error;
            } else {
                std::free(error);
            }
            return reply;
        }
        ++blockingWaits;
        traceWait();
    }
    return wait(c, request, e);
}

extern "C" void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    static const auto wait =
        real<void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**)>("xcb_wait_for_reply64");
    if (counting) {
        ++replyWaits;
        ++blockingWaits;
    }
    return wait(c, request, e);
}

extern "C" xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    static const auto check =
        real<xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t)>("xcb_request_check");
    if (counting) {
        ++requestChecks;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, cookie.sequence, &reply, &error) != 0) {
            std::free(reply);
            return error;
        }
        ++blockingChecks;
        traceWait();
    }
    return check(c, cookie);
}

namespace brivola {

// Runs a pass at once, without waiting for the controller's timers.
struct ControllerProbe {
    static void reconcile(TilerController& c) { c.reconcile(); }
    static std::size_t tiled(TilerController& c) {
        std::size_t n = 0;
        for (const auto& [key, board] : c.boards_) {
            n += board.windows().size();
        }
        return n;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Watches the server from a thread of its own, so that every map and configure is stamped when it arrives,
// whatever the tiler's loop is doing.
class Observer {
public:
    explicit Observer(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        thread_ = std::thread([this] { run(); });
    }
    ~Observer() {
        // An event of our own wakes the thread for its last look.
        stopping_ = true;
        xcb_client_message_event_t wake{};
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.window = root_;
        wake.format = 32;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&wake));
        xcb_flush(connection_);
        thread_.join();
        xcb_disconnect(connection_);
    }

    struct Seen {
        std::optional<Clock::time_point> created;
        std::optional<Clock::time_point> mapped;
        std::vector<std::pair<Clock::time_point, std::array<int, 4>>> configures;
        // The window manager's frame it went into, if any.
        xcb_window_t frame = XCB_WINDOW_NONE;
        bool overrideRedirect = false;
    };

    std::optional<xcb_window_t> firstCreatedSince(Clock::time_point since) {
        const std::lock_guard lock(mutex_);
        std::optional<std::pair<Clock::time_point, xcb_window_t>> first;
        for (const auto& [window, seen] : windows_) {
            if (seen.created && *seen.created >= since && (!first || *seen.created < first->first)) {
                first = {*seen.created, window};
            }
        }
        return first ? std::optional(first->second) : std::nullopt;
    }
    std::optional<xcb_window_t> firstMappedSince(Clock::time_point since) {
        const std::lock_guard lock(mutex_);
        for (const auto& [window, seen] : windows_) {
            if (seen.mapped && *seen.mapped >= since && !seen.overrideRedirect) {
                return window;
            }
        }
        return std::nullopt;
    }
    Seen seen(xcb_window_t window) {
        const std::lock_guard lock(mutex_);
        return windows_[window];
    }
    std::map<xcb_window_t, Seen> all() {
        const std::lock_guard lock(mutex_);
        return windows_;
    }

private:
    void run() {
        while (!stopping_) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (event == nullptr) {
                return;
            }
            const auto now = Clock::now();
            const std::uint8_t type = event->response_type & 0x7f;
            const std::lock_guard lock(mutex_);
            if (type == XCB_CREATE_NOTIFY) {
                const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (!create->override_redirect) {
                    windows_[create->window] = Seen{now, std::nullopt, {}, XCB_WINDOW_NONE, false};
                }
            } else if (type == XCB_REPARENT_NOTIFY) {
                const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                windows_[reparent->window].frame = reparent->parent;
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // A manager may keep its frames out of its own redirection (i3): they count as shown.
                windows_[map->window].mapped = now;
                windows_[map->window].overrideRedirect = map->override_redirect != 0;
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                windows_[configure->window].configures.push_back(
                    {now, {configure->x, configure->y, configure->width, configure->height}});
            }
            std::free(event);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::map<xcb_window_t, Seen> windows_;
};

// The i-th client of a benchmark: a small xlogo, placed so that a hundred of them lie apart.
pid_t startLogo(XServer& server, std::size_t i) {
    const int x = static_cast<int>(i % 10) * 180;
    const int y = static_cast<int>(i / 10 % 10) * 100;
    return server.spawn({"xlogo", "-geometry", "160x90+" + std::to_string(x) + "+" + std::to_string(y)});
}

// The tiler on its own server: the X11 backend, the host's stores in a folder of the run's own, and a
// started controller.
class Desk {
public:
    explicit Desk(std::size_t clients, bool windowManager = false)
        : server_(XServer::Options{.windowManager = windowManager}) {
        folder_ =
            std::filesystem::temp_directory_path() / ("brivola-bench-x11-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        backend_ = X11Backend::open(loop_, server_.display());
        if (!backend_) {
            throw std::runtime_error("cannot open " + server_.display());
        }
        for (std::size_t i = 0; i < clients; ++i) {
            startClient(i);
        }
        log_ = std::make_unique<HostLog>(nullptr);
        defaults_ = std::make_unique<HostDefaults>(folder_ / "defaults", "app.brivola.Bench");
        login_ = std::make_unique<HostLoginItem>(folder_ / "autostart", "app.brivola.Bench", "/bin/true");
        Platform platform = backend_->platform(*defaults_, *login_, *log_, process_);
        TilerSettings settings;
        settings.hasCompletedWelcome = true;
        SettingsStore(folder_ / "settings.json").save(settings);
        controller_ = std::make_unique<TilerController>(platform, SettingsStore(folder_ / "settings.json"));
        controller_->start();
        // Every client is listed, tiled and settled.
        runUntil([&] { return ControllerProbe::tiled(*controller_) >= clients; }, std::chrono::seconds(60));
        runFor(std::chrono::milliseconds(2500));
    }
    ~Desk() {
        controller_.reset();
        backend_.reset();
        std::filesystem::remove_all(folder_);
    }

    pid_t startClient(std::size_t i) { return startLogo(server_, i); }
    void stopClient(pid_t pid) { server_.stop(pid); }
    pid_t spawn(const std::vector<std::string>& argv) { return server_.spawn(argv); }

    void runFor(Clock::duration span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            loop_.runOnce(std::chrono::milliseconds(5));
        }
    }
    bool runUntil(const std::function<bool()>& done, Clock::duration limit) {
        const auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > end) {
                return false;
            }
            loop_.runOnce(std::chrono::milliseconds(5));
        }
        return true;
    }

    void pass() { ControllerProbe::reconcile(*controller_); }
    // One turn of the loop: what is due runs, nothing is waited for.
    void runOnce() { loop_.runOnce(std::chrono::milliseconds(0)); }
    const std::string& display() const { return server_.display(); }

private:
    XServer server_;
    PollRunLoop loop_;
    std::unique_ptr<X11Backend> backend_;
    std::filesystem::path folder_;
    HostProcess process_;
    std::unique_ptr<HostLog> log_;
    std::unique_ptr<HostDefaults> defaults_;
    std::unique_ptr<HostLoginItem> login_;
    std::unique_ptr<TilerController> controller_;
};

void steadyPass(std::size_t clients, int passes) {
    Desk desk(clients);
    std::vector<double> times;
    std::vector<long> trips;
    std::vector<long> waits;
    std::vector<long> checks;
    for (int i = 0; i < passes; ++i) {
        desk.runFor(std::chrono::milliseconds(20));
        replyWaits = blockingWaits = requestChecks = 0;
        counting = true;
        const auto start = Clock::now();
        desk.pass();
        const auto took = Clock::now() - start;
        counting = false;
        times.push_back(millis(took));
        trips.push_back(blockingWaits + requestChecks);
        waits.push_back(replyWaits);
        checks.push_back(requestChecks);
    }
    if (std::getenv("BRIVOLA_BENCH_TRACE") != nullptr) {
        for (const auto& [site, count] : waitSites()) {
            std::printf("  %6.1f a pass: %s\n", static_cast<double>(count) / passes, site.c_str());
        }
        waitSites().clear();
    }
    std::printf(
        "steady pass, %3zu clients: median %.2f ms, worst %.2f ms; round trips %ld (replies %ld, of them "
        "waited for %ld; checked requests %ld)\n",
        clients, percentile(times, 0.5), percentile(times, 1.0), trips.back(), waits.back(),
        trips.back() - checks.back(), checks.back());
}

// The time from a window's MapNotify to the ConfigureNotify that gave it its final frame. A new window of a
// running app is noticed through the app's window notifications (a pass 0.15 s later); a new app's first
// window through the launch (a pass 0.4 s later).
template <typename AnyDesk>
std::vector<double> mapToTile(AnyDesk& desk, Observer& observer, int runs, const std::function<void()>& open,
                              const std::function<void()>& close) {
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        const auto started = Clock::now();
        open();
        std::optional<xcb_window_t> window;
        desk.runUntil([&] { return (window = observer.firstMappedSince(started)).has_value(); },
                      std::chrono::seconds(10));
        // The pass after the notification, and the settling look a second after the layout.
        desk.runFor(std::chrono::milliseconds(1700));
        if (window) {
            const Observer::Seen seen = observer.seen(*window);
            // Only this run's: a window id may come back with a later client. A window manager may frame
            // a window in its place before it maps the frame.
            std::vector<std::pair<Clock::time_point, std::array<int, 4>>> configures;
            for (const auto& configure : seen.configures) {
                if (configure.first >= started) {
                    configures.push_back(configure);
                }
            }
            if (seen.mapped && !configures.empty()) {
                const auto final = configures.back().second;
                for (const auto& [at, geometry] : configures) {
                    if (geometry == final) {
                        latencies.push_back(std::max(0.0, millis(at - *seen.mapped)));
                        break;
                    }
                }
            }
        }
        close();
        desk.runFor(std::chrono::milliseconds(1500));
    }
    return latencies;
}

// The whole program on its own server instead of a controller in this process: its data, configuration and
// runtime folders the run's own, tiling on, the welcome done.
class ProgramDesk {
public:
    ProgramDesk(const std::string& program, std::size_t clients) : server_(XServer::Options{}) {
        folder_ = tilerHome("program");
        for (std::size_t i = 0; i < clients; ++i) {
            startClient(i);
        }
        std::vector<std::string> environment = tilerEnvironment(server_.display(), folder_);
        environment.push_back("BRIVOLA_STATUS=1");
        program_ = spawnQuiet({program}, std::move(environment));
        if (!runUntil([&] { return tiled() >= clients; }, std::chrono::seconds(60))) {
            throw std::runtime_error(program + " did not tile the clients");
        }
        runFor(std::chrono::milliseconds(2500));
    }
    ~ProgramDesk() {
        ::kill(program_, SIGTERM);
        ::waitpid(program_, nullptr, 0);
        std::filesystem::remove_all(folder_);
    }

    pid_t startClient(std::size_t i) { return startLogo(server_, i); }
    void stopClient(pid_t pid) { server_.stop(pid); }
    pid_t spawn(const std::vector<std::string>& argv) { return server_.spawn(argv); }
    void runFor(Clock::duration span) { std::this_thread::sleep_for(span); }
    bool runUntil(const std::function<bool()>& done, Clock::duration limit) {
        return pollUntil(done, limit, std::chrono::milliseconds(5));
    }
    const std::string& display() const { return server_.display(); }

private:
    // The windows on boards, from the status file the program writes.
    std::size_t tiled() const {
        std::ifstream in(folder_ / "data" / "status.json");
        const nlohmann::json status = nlohmann::json::parse(in, nullptr, false);
        return status.is_object() && status.value("windows", 0) > 0 ? status.value("windows", 0) : 0;
    }

    XServer server_;
    std::filesystem::path folder_;
    pid_t program_ = -1;
};

void report(const char* what, std::size_t clients, int runs, const std::vector<double>& latencies,
            double delay) {
    std::printf(
        "map to tile, %s, %zu clients: %zu of %d runs tiled; median %.1f ms, worst %.1f ms, best %.1f ms "
        "(median %.1f ms on top of the %.0f ms delay)\n",
        what, clients, latencies.size(), runs, percentile(latencies, 0.5), percentile(latencies, 1.0),
        percentile(latencies, 0.0), percentile(latencies, 0.5) - delay, delay);
}

template <typename AnyDesk>
void mapToTile(AnyDesk& desk, const std::string& self, std::size_t clients, int runs) {
    const pid_t client = desk.spawn({self, "--client"});
    desk.runFor(std::chrono::milliseconds(3000));
    Observer observer(desk.display());
    const auto sameApp = mapToTile(
        desk, observer, runs, [&] { ::kill(client, SIGUSR1); }, [&] { ::kill(client, SIGUSR2); });
    report("new window of a running app", clients + 1, runs, sameApp, 150);
    pid_t xlogo = -1;
    const auto newApp = mapToTile(
        desk, observer, runs, [&] { xlogo = desk.startClient(clients + 1); },
        [&] { desk.stopClient(xlogo); });
    // Its window is the first sign of the app here, so the window notice's delay holds for it too.
    report("new app (xlogo)", clients + 1, runs, newApp, 150);
}

// One tiler on a server of its own, started after its clients: this build's program (tiling on, the
// welcome done, folders of the run's own) or another tiling window manager.
class ComparedDesk {
public:
    ComparedDesk(std::vector<std::string> argv, bool brivola, std::size_t clients)
        : argv_(std::move(argv)), brivola_(brivola), server_(XServer::Options{}) {
        folder_ = tilerHome("compare-" + std::to_string(counter_++));
        std::ofstream(folder_ / "i3config") << "font pango:monospace 8\n";
        for (std::size_t i = 0; i < clients; ++i) {
            startLogo(server_, i);
        }
    }
    ~ComparedDesk() {
        stopTiler();
        std::filesystem::remove_all(folder_);
    }

    std::string i3config() const { return (folder_ / "i3config").string(); }
    std::string home() const { return folder_.string(); }
    void stopTiler() {
        if (tiler_ > 0) {
            ::kill(tiler_, SIGTERM);
            ::waitpid(tiler_, nullptr, 0);
            tiler_ = -1;
        }
    }

    void startTiler() { tiler_ = spawnQuiet(argv_, tilerEnvironment(server_.display(), folder_)); }

    pid_t startClient(std::size_t i) { return startLogo(server_, i); }
    void stopClient(pid_t pid) { server_.stop(pid); }
    pid_t spawn(const std::vector<std::string>& argv) { return server_.spawn(argv); }
    void runFor(Clock::duration span) { std::this_thread::sleep_for(span); }
    bool runUntil(const std::function<bool()>& done, Clock::duration limit) {
        return pollUntil(done, limit, std::chrono::milliseconds(2));
    }
    const std::string& display() const { return server_.display(); }
    bool isBrivola() const { return brivola_; }

private:
    static inline int counter_ = 0;
    std::vector<std::string> argv_;
    bool brivola_;
    XServer server_;
    std::filesystem::path folder_;
    pid_t tiler_ = -1;
};

// From a client creating its window until that window shows, standing at its final frame: the client's own
// window without a window manager, the manager's frame around it with one (a manager maps the frame only
// once it is in place).
std::vector<double> createToPlace(ComparedDesk& desk, Observer& observer, int runs,
                                  const std::function<void()>& open, const std::function<void()>& close) {
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        const auto started = Clock::now();
        open();
        std::optional<xcb_window_t> window;
        desk.runUntil([&] { return (window = observer.firstCreatedSince(started)).has_value(); },
                      std::chrono::seconds(10));
        desk.runFor(std::chrono::milliseconds(1700));
        if (window) {
            const Observer::Seen client = observer.seen(*window);
            const Observer::Seen shown =
                client.frame != XCB_WINDOW_NONE ? observer.seen(client.frame) : client;
            std::optional<Clock::time_point> placed;
            if (!shown.configures.empty()) {
                const auto final = shown.configures.back().second;
                for (const auto& [at, geometry] : shown.configures) {
                    if (at >= started && geometry == final) {
                        placed = at;
                        break;
                    }
                }
            }
            if (shown.mapped && client.created) {
                const auto end = placed ? std::max(*placed, *shown.mapped) : *shown.mapped;
                latencies.push_back(millis(end - *client.created));
            }
        }
        close();
        desk.runFor(std::chrono::milliseconds(1500));
    }
    return latencies;
}
// From the tiler's start until every client it moved stands at its final frame: the client's own window
// without a window manager, the manager's frame around it with one. The tiler's own windows (Brivola's
// overlays, a manager's bars) do not count.
double startUp(const std::vector<std::string>& argv, bool brivola, std::size_t clients) {
    ComparedDesk desk(argv, brivola, clients);
    Observer observer(desk.display());
    desk.runUntil(
        [&] {
            std::size_t mapped = 0;
            for (const auto& [window, seen] : observer.all()) {
                mapped += seen.mapped ? 1 : 0;
            }
            return mapped >= clients;
        },
        std::chrono::seconds(20));
    desk.runFor(std::chrono::milliseconds(1000));
    const auto started = Clock::now();
    desk.startTiler();
    desk.runFor(std::chrono::milliseconds(4000));
    const std::map<xcb_window_t, Observer::Seen> all = observer.all();
    double last = 0;
    for (const auto& [window, client] : all) {
        if (!client.mapped || *client.mapped >= started || client.overrideRedirect) {
            continue;
        }
        const auto frame = all.find(client.frame);
        const Observer::Seen& shown = frame != all.end() ? frame->second : client;
        std::optional<std::array<int, 4>> final;
        for (const auto& [at, geometry] : shown.configures) {
            if (at >= started) {
                final = geometry;
            }
        }
        if (!final) {
            continue;
        }
        for (const auto& [at, geometry] : shown.configures) {
            if (at >= started && geometry == *final) {
                last = std::max(last, millis(at - started));
                break;
            }
        }
    }
    return last;
}

// Start-up alone, `runs` times each with 12 and with 60 clients: the program's own figure to work on.
void startUps(const std::string& program, int runs) {
    for (const std::size_t clients : {std::size_t{12}, std::size_t{60}}) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            times.push_back(startUp({program}, true, clients));
        }
        std::printf(
            "start-up with %zu windows, all tiled: median %.1f ms, best %.1f ms, worst %.1f ms (%d runs)\n",
            clients, percentile(times, 0.5), percentile(times, 0.0), percentile(times, 1.0), runs);
        std::fflush(stdout);
    }
}

struct Figures {
    std::vector<double> sameApp15, sameApp60, newApp;
    double startUp12 = 0, startUp60 = 0;
};

Figures measure(const std::string& self, const std::vector<std::string>& argv, bool brivola, int runs) {
    Figures figures;
    for (const std::size_t clients : {std::size_t{15}, std::size_t{60}}) {
        ComparedDesk desk(argv, brivola, clients);
        desk.runFor(std::chrono::milliseconds(1500));
        desk.startTiler();
        desk.runFor(std::chrono::milliseconds(4000));
        const pid_t client = desk.spawn({self, "--client"});
        desk.runFor(std::chrono::milliseconds(2500));
        Observer observer(desk.display());
        auto& same = clients == 15 ? figures.sameApp15 : figures.sameApp60;
        same = createToPlace(
            desk, observer, runs, [&] { ::kill(client, SIGUSR1); }, [&] { ::kill(client, SIGUSR2); });
        if (clients == 15) {
            pid_t xlogo = -1;
            figures.newApp = createToPlace(
                desk, observer, runs, [&] { xlogo = desk.startClient(clients + 1); },
                [&] { desk.stopClient(xlogo); });
        }
    }
    figures.startUp12 = startUp(argv, brivola, 12);
    figures.startUp60 = startUp(argv, brivola, 60);
    return figures;
}

// The longest the tiler's main loop is busy at once while a new window is laid out among 100.
double longestStall(const std::string& self) {
    Desk desk(100);
    const pid_t client = desk.spawn({self, "--client"});
    desk.runFor(std::chrono::milliseconds(3000));
    double longest = 0;
    for (int run = 0; run < 5; ++run) {
        ::kill(client, run % 2 == 0 ? SIGUSR1 : SIGUSR2);
        const auto end = Clock::now() + std::chrono::milliseconds(2000);
        while (Clock::now() < end) {
            const auto start = Clock::now();
            desk.runOnce();
            longest = std::max(longest, millis(Clock::now() - start));
        }
    }
    return longest;
}

void compare(const std::string& self, const std::string& program, int runs) {
    struct Tiler {
        std::string name;
        std::vector<std::string> argv;
        bool brivola;
        double delay;
    };
    std::vector<Tiler> tilers{{"Brivola", {program}, true, 150}};
    const auto installed = [](const char* name) {
        return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
    };
    if (installed("herbstluftwm")) {
        tilers.push_back({"herbstluftwm", {"herbstluftwm", "--autostart", "/dev/null"}, false, 0});
    }
    if (installed("i3")) {
        tilers.push_back({"i3", {"sh", "-c", "exec i3 -c \"$HOME/i3config\""}, false, 0});
    }
    // BRIVOLA_BENCH_ONLY=NAME measures that tiler alone.
    const char* only = std::getenv("BRIVOLA_BENCH_ONLY");
    for (const Tiler& tiler : tilers) {
        if (only != nullptr && tiler.name != only) {
            continue;
        }
        const Figures f = measure(self, tiler.argv, tiler.brivola, runs);
        const auto over = [&](const std::vector<double>& values, double p) {
            return percentile(values, p) - tiler.delay;
        };
        std::printf("%s: new window of a running app, 15 open: over the delay median %.1f ms, p90 %.1f ms "
                    "(%zu of %d)\n",
                    tiler.name.c_str(), over(f.sameApp15, 0.5), over(f.sameApp15, 0.9), f.sameApp15.size(),
                    runs);
        std::printf("%s: new window of a running app, 60 open: over the delay median %.1f ms, p90 %.1f ms; "
                    "p90 in all %.1f ms (%zu of %d)\n",
                    tiler.name.c_str(), over(f.sameApp60, 0.5), over(f.sameApp60, 0.9),
                    percentile(f.sameApp60, 0.9), f.sameApp60.size(), runs);
        std::printf("%s: a new app's first window (xlogo): median %.1f ms, worst %.1f ms (%zu of %d)\n",
                    tiler.name.c_str(), percentile(f.newApp, 0.5), percentile(f.newApp, 1.0), f.newApp.size(),
                    runs);
        std::printf("%s: start-up, all tiled: 12 windows %.0f ms, 60 windows %.0f ms\n", tiler.name.c_str(),
                    f.startUp12, f.startUp60);
        std::fflush(stdout);
    }
    if (only != nullptr && std::string(only) != "Brivola") {
        return;
    }
    std::printf("Brivola: longest main-loop stall while a window is laid out among 100: %.2f ms\n",
                longestStall(self));
}

double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The tiler's own CPU while it runs its loop for a while: a share of one core.
double cpuShare(Desk& desk, Clock::duration span) {
    const double before = cpuSeconds();
    const auto start = Clock::now();
    desk.runFor(span);
    return (cpuSeconds() - before) / std::chrono::duration<double>(Clock::now() - start).count();
}

// What one client flooding the server costs the tiler: its CPU with the flood less its CPU without, over
// the same span, and that per event. `kind` is the client's flood: "retitle" (a title change) or "churn"
// (a window mapped and destroyed).
void flood(const std::string& self, const char* kind, std::size_t clients, int rate, bool windowManager) {
    Desk desk(clients, windowManager);
    const auto span = std::chrono::seconds(6);
    const double idle = cpuShare(desk, span);
    const pid_t client = desk.spawn({self, std::string("--") + kind, std::to_string(rate)});
    // Its first window is listed and tiled before the measurement.
    desk.runFor(std::chrono::milliseconds(3000));
    const double busy = cpuShare(desk, span);
    desk.stopClient(client);
    const double cost = busy - idle;
    std::printf("%s at %4d a second, %3zu clients, %s: %.2f %% of a core (idle %.2f %%), %.1f us an event\n",
                kind, rate, clients, windowManager ? "openbox" : "no manager", 100 * cost, 100 * idle,
                1e6 * cost / rate);
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// A client of its own that opens another window of the same process on SIGUSR1 and closes the newest on
// SIGUSR2: a new window of a running app, which the tiler hears of through its window notifications.
int clientMain() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    sigaddset(&signals, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto atom = [c](const char* name) { return internAtom(c, name); };
    const xcb_atom_t netWmPid = atom("_NET_WM_PID");
    std::vector<xcb_window_t> windows;
    const auto open = [&] {
        const xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 40, 40, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const char wmClass[] = "benchclient\0BenchClient";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        const std::string title = "Bench " + std::to_string(windows.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c, w);
        xcb_flush(c);
        windows.push_back(w);
    };
    open();
    pollfd watched[] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {signalFd, POLLIN, 0}};
    for (;;) {
        ::poll(watched, 2, -1);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            std::free(event);
        }
        if (xcb_connection_has_error(c) != 0) {
            return 0;
        }
        signalfd_siginfo info{};
        if ((watched[1].revents & POLLIN) != 0 && ::read(signalFd, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGTERM) {
                return 0;
            }
            if (info.ssi_signo == SIGUSR1) {
                open();
            } else if (windows.size() > 1) {
                xcb_destroy_window(c, windows.back());
                xcb_flush(c);
                windows.pop_back();
            }
        }
    }
}

// A client of its own that floods the server: "retitle" renames its window `rate` times a second (both
// title properties, as toolkits do); "churn" maps a new window and destroys it `rate` times a second.
int floodMain(const std::string& kind, int rate) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0 || rate <= 0) {
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto atom = [c](const char* name) { return internAtom(c, name); };
    const xcb_atom_t netWmPid = atom("_NET_WM_PID");
    const xcb_atom_t netWmName = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const auto open = [&](int x) {
        const xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, 40, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const char wmClass[] = "benchflood\0BenchFlood";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c, w);
        return w;
    };
    const xcb_window_t main = open(40);
    xcb_flush(c);
    const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
    auto next = Clock::now();
    for (long n = 0;; ++n) {
        next += period;
        std::this_thread::sleep_until(next);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            std::free(event);
        }
        if (xcb_connection_has_error(c) != 0) {
            return 0;
        }
        if (kind == "retitle") {
            const std::string title = "Flood " + std::to_string(n);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, main, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, main, netWmName, utf8, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
        } else {
            xcb_destroy_window(c, open(400));
        }
        xcb_flush(c);
    }
}

// A window manager of the layout-key benchmark, started as the manager table of the tests starts it.
struct BenchManager {
    std::string name;
    std::vector<std::string> command;
    bool sessionBus = false;
};

bool managerChecks(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool found = reply != nullptr && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return found;
}

// Ctrl+Alt+key through XTest, as a user presses it.
void pressLayoutKey(xcb_connection_t* c, xcb_keysym_t key) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    const auto code = [&](xcb_keysym_t sym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        const xcb_keycode_t first = codes != nullptr ? codes[0] : 0;
        std::free(codes);
        return first;
    };
    const auto fake = [&](std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    };
    const xcb_keycode_t control = code(0xffe3), alt = code(0xffe9), pressed = code(key);
    fake(XCB_KEY_PRESS, control);
    fake(XCB_KEY_PRESS, alt);
    fake(XCB_KEY_PRESS, pressed);
    fake(XCB_KEY_RELEASE, pressed);
    fake(XCB_KEY_RELEASE, alt);
    fake(XCB_KEY_RELEASE, control);
    xcb_flush(c);
    xcb_key_symbols_free(symbols);
}

// The program beside a window manager with `clients` xlogos tiled: from a layout key's press (columns and
// grid in turn) until the last of the clients' frames (the manager's frame window, which is what the user
// sees move) has stood still at its tile: the last ConfigureNotify within 2.5 s of the press that changed
// a frame's geometry.
void layoutKey(const std::string& program, const BenchManager& manager, std::size_t clients, int runs) {
    ComparedDesk desk({program}, true, 0);
    Observer observer(desk.display());
    xcb_connection_t* c = xcb_connect(desk.display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<std::string> command{"env", "HOME=" + desk.home(),
                                     "XDG_RUNTIME_DIR=" + desk.home() + "/runtime"};
    if (manager.sessionBus) {
        command.insert(command.end(), {"dbus-run-session", "--"});
    }
    command.insert(command.end(), manager.command.begin(), manager.command.end());
    const pid_t wrapper = desk.spawn(command);
    if (!desk.runUntil([&] { return managerChecks(c, root); }, std::chrono::seconds(30))) {
        std::printf("%s: did not start\n", manager.name.c_str());
        return;
    }
    // A manager names itself before its event loop runs (openbox drops the map requests that come sooner).
    desk.runFor(std::chrono::milliseconds(1000));
    for (std::size_t i = 0; i < clients; ++i) {
        desk.startClient(i);
    }
    // The child of the root that holds each client: the frame, also where a manager puts a window of its
    // own between the two (KWin, fvwm).
    const auto topLevel = [&](xcb_window_t window) {
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
            if (tree == nullptr) {
                return xcb_window_t{XCB_WINDOW_NONE};
            }
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root) {
                return window;
            }
            window = parent;
        }
    };
    const auto frames = [&] {
        std::vector<xcb_window_t> shown;
        for (const auto& [window, seen] : observer.all()) {
            if (seen.created && seen.frame != XCB_WINDOW_NONE) {
                const xcb_window_t frame = topLevel(window);
                if (frame != XCB_WINDOW_NONE && frame != window) {
                    shown.push_back(frame);
                }
            }
        }
        return shown;
    };
    if (!desk.runUntil([&] { return frames().size() >= clients; }, std::chrono::seconds(20))) {
        std::printf("%s: framed %zu of %zu clients\n", manager.name.c_str(), frames().size(), clients);
    }
    desk.startTiler();
    desk.runFor(std::chrono::milliseconds(5000));
    std::vector<double> settled;
    std::size_t moved = 0;
    for (int run = 0; run < runs; ++run) {
        const auto pressed = Clock::now();
        pressLayoutKey(c, run % 2 == 0 ? 'c' : 'g');
        desk.runFor(std::chrono::milliseconds(2500));
        std::optional<Clock::time_point> last;
        std::size_t movedNow = 0;
        for (const xcb_window_t frame : frames()) {
            const Observer::Seen seen = observer.seen(frame);
            // A restack or a manager's own notice repeats the geometry: only a change counts.
            std::optional<std::array<int, 4>> was;
            bool any = false;
            for (const auto& [at, geometry] : seen.configures) {
                if (at >= pressed && was != geometry) {
                    last = std::max(last.value_or(at), at);
                    any = true;
                    if (std::getenv("BRIVOLA_BENCH_TRACE") != nullptr) {
                        std::printf("  press %d, frame 0x%x at %.1f ms: %d,%d %dx%d\n", run, frame,
                                    millis(at - pressed), geometry[0], geometry[1], geometry[2], geometry[3]);
                    }
                }
                was = geometry;
            }
            movedNow += any ? 1 : 0;
        }
        moved = std::max(moved, movedNow);
        if (last && movedNow > 0) {
            settled.push_back(millis(*last - pressed));
        }
    }
    std::printf("%s, %zu clients: a layout key settles in median %.0f ms, worst %.0f ms, best %.0f ms "
                "(%zu of %d presses moved frames, up to %zu)\n",
                manager.name.c_str(), clients, percentile(settled, 0.5), percentile(settled, 1.0),
                percentile(settled, 0.0), settled.size(), runs, moved);
    std::fflush(stdout);
    desk.stopTiler();
    // Ended before its server; a session bus wrapper then ends by itself, and its bus with it.
    if (manager.sessionBus) {
        endUnderSessionBus(wrapper);
    } else {
        ::kill(wrapper, SIGTERM);
    }
    desk.runUntil([&] { return hasExited(wrapper); }, std::chrono::seconds(20));
    desk.stopClient(wrapper);
    xcb_disconnect(c);
}

void layoutKeys(const std::string& program, std::size_t clients, int runs) {
    const std::vector<BenchManager> all{
        {"kwin", {"kwin_x11", "--replace"}, true},
        {"fvwm", {"fvwm"}, false},
        {"xfwm4", {"xfwm4", "--compositor=off"}, true},
        {"openbox", {"openbox", "--sm-disable"}, false},
    };
    const char* only = std::getenv("BRIVOLA_BENCH_ONLY");
    for (const BenchManager& manager : all) {
        if (only == nullptr || manager.name == only) {
            layoutKey(program, manager, clients, runs);
        }
    }
}

// The default shortcut map registered through the hot-key centre, each run on a fresh server and backend:
// the first registration (as at start-up) and the one after it (as after a change in the settings, which
// gives the old keys back first), with the round trips of each.
void hotKeys(int runs) {
    std::vector<double> first, again;
    long firstTrips = 0, againTrips = 0;
    std::size_t refused = 0;
    for (int run = 0; run < runs; ++run) {
        XServer server(XServer::Options{});
        PollRunLoop loop;
        std::unique_ptr<X11Backend> backend = X11Backend::open(loop, server.display());
        if (!backend) {
            throw std::runtime_error("cannot open " + server.display());
        }
        const std::filesystem::path home = tilerHome("hotkeys");
        HostLog log(nullptr);
        HostDefaults defaults(home / "defaults", "app.brivola.Bench");
        HostLoginItem login(home / "autostart", "app.brivola.Bench", "/bin/true");
        HostProcess process;
        HotkeyCenter center(backend->platform(defaults, login, log, process));
        const ShortcutMap map;
        for (std::vector<double>* times : {&first, &again}) {
            blockingWaits = blockingChecks = 0;
            counting = true;
            const auto start = Clock::now();
            refused = center.registerShortcuts(map).size();
            const auto took = Clock::now() - start;
            counting = false;
            times->push_back(millis(took));
            (times == &first ? firstTrips : againTrips) = blockingWaits + blockingChecks;
        }
        std::filesystem::remove_all(home);
    }
    std::size_t shortcuts = 0;
    for (const TilerAction action : allTilerActions()) {
        shortcuts += ShortcutMap{}.combo(action) ? 1 : 0;
    }
    std::printf("%zu default shortcuts (%zu refused), %d runs\n", shortcuts, refused, runs);
    if (std::getenv("BRIVOLA_BENCH_TRACE") != nullptr) {
        for (const auto& [site, count] : waitSites()) {
            std::printf("  %6.1f a run: %s\n", static_cast<double>(count) / runs, site.c_str());
        }
    }
    std::printf("first registration: median %.2f ms, best %.2f ms, worst %.2f ms; %ld waits on the server\n",
                percentile(first, 0.5), percentile(first, 0.0), percentile(first, 1.0), firstTrips);
    std::printf("registering again:  median %.2f ms, best %.2f ms, worst %.2f ms; %ld waits on the server\n",
                percentile(again, 0.5), percentile(again, 0.0), percentile(again, 1.0), againTrips);
}

} // namespace
} // namespace brivola

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--client") {
        return brivola::clientMain();
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    if (argc > 2 && (std::string(argv[1]) == "--retitle" || std::string(argv[1]) == "--churn")) {
        return brivola::floodMain(argv[1] + 2, std::atoi(argv[2]));
    }
    if (argc > 1 && std::string(argv[1]) == "floods") {
        // floods KIND RATE CLIENTS [openbox] runs one of them.
        try {
            if (argc > 4) {
                brivola::flood(self, argv[2], static_cast<std::size_t>(std::atoi(argv[4])),
                               std::atoi(argv[3]), argc > 5 && std::string(argv[5]) == "openbox");
                return 0;
            }
            for (const bool manager : {false, true}) {
                for (const std::size_t clients : {20, 100}) {
                    brivola::flood(self, "retitle", clients, 100, manager);
                    brivola::flood(self, "retitle", clients, 2000, manager);
                    brivola::flood(self, "churn", clients, 100, manager);
                    brivola::flood(self, "churn", clients, 1000, manager);
                }
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "brivola-bench-x11: %s\n", failure.what());
            return 1;
        }
        return 0;
    }
    try {
        if (argc > 2 && std::string(argv[1]) == "layoutkey") {
            brivola::layoutKeys(argv[2], argc > 4 ? static_cast<std::size_t>(std::atoi(argv[4])) : 4,
                                argc > 3 ? std::atoi(argv[3]) : 10);
            return 0;
        }
        if (argc > 1 && std::string(argv[1]) == "hotkeys") {
            brivola::hotKeys(argc > 2 ? std::atoi(argv[2]) : 20);
            return 0;
        }
        if (argc > 2 && std::string(argv[1]) == "startup") {
            brivola::startUps(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
            return 0;
        }
        if (argc > 2 && std::string(argv[1]) == "compare") {
            brivola::compare(self, argv[2], argc > 3 ? std::atoi(argv[3]) : 10);
            return 0;
        }
        if (argc > 2 && std::string(argv[1]) == "--program") {
            brivola::ProgramDesk desk(argv[2], 20);
            brivola::mapToTile(desk, self, 20, argc > 3 ? std::atoi(argv[3]) : 20);
            return 0;
        }
        const int passes = argc > 1 ? std::atoi(argv[1]) : 30;
        const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
        brivola::steadyPass(20, passes);
        brivola::steadyPass(100, passes);
        brivola::Desk desk(20);
        brivola::mapToTile(desk, self, 20, runs);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brivola-bench-x11: %s\n", failure.what());
        return 1;
    }
    return 0;
}
