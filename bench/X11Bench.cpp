// The reconcile pass over the X11 backend on an Xvfb server of its own with real clients (xlogo):
// a steady pass's wall time and its round trips with 20 and 100 clients, and the time from a client
// mapping its window to the window reaching its tile.
//
//     brivola-bench-x11 [passes] [map runs]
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
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/TilerController.h"
#include "XServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> replyWaits{0};
std::atomic<long> blockingWaits{0};
std::atomic<long> requestChecks{0};

template <class F> F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    static const auto wait = real<void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>(
        "xcb_wait_for_reply");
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
        std::optional<Clock::time_point> mapped;
        std::vector<std::pair<Clock::time_point, std::array<int, 4>>> configures;
    };

    std::optional<xcb_window_t> firstMappedSince(Clock::time_point since) {
        const std::lock_guard lock(mutex_);
        for (const auto& [window, seen] : windows_) {
            if (seen.mapped && *seen.mapped >= since) {
                return window;
            }
        }
        return std::nullopt;
    }
    Seen seen(xcb_window_t window) {
        const std::lock_guard lock(mutex_);
        return windows_[window];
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
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    windows_[map->window].mapped = now;
                }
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

// The tiler on its own server: the X11 backend, the host's stores in a folder of the run's own, and a
// started controller.
class Desk {
public:
    explicit Desk(std::size_t clients) : server_(XServer::Options{}) {
        folder_ = std::filesystem::temp_directory_path() / ("brivola-bench-x11-" + std::to_string(::getpid()));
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
        Platform platform{loop_,
                          backend_->accessibility(),
                          backend_->windowList(),
                          backend_->hotKeys(),
                          backend_->workspace(),
                          backend_->screens(),
                          backend_->input(),
                          *defaults_,
                          *login_,
                          *log_,
                          process_};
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

    pid_t startClient(std::size_t i) {
        const int x = static_cast<int>(i % 10) * 180;
        const int y = static_cast<int>(i / 10 % 10) * 100;
        return server_.spawn({"xlogo", "-geometry", "160x90+" + std::to_string(x) + "+" + std::to_string(y)});
    }
    void stopClient(pid_t pid) { server_.stop(pid); }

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
    std::printf("steady pass, %3zu clients: median %.2f ms, worst %.2f ms; round trips %ld (replies %ld, of them "
                "waited for %ld; checked requests %ld)\n",
                clients, percentile(times, 0.5), percentile(times, 1.0), trips.back(), waits.back(),
                trips.back() - checks.back(), checks.back());
}

void mapToTile(std::size_t clients, int runs) {
    Desk desk(clients);
    Observer observer(desk.display());
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
        const auto started = Clock::now();
        const pid_t pid = desk.startClient(clients + static_cast<std::size_t>(run));
        std::optional<xcb_window_t> window;
        desk.runUntil([&] { return (window = observer.firstMappedSince(started)).has_value(); },
                      std::chrono::seconds(10));
        // The pass 0.15 s after the notification, and the settling look a second after the layout.
        desk.runFor(std::chrono::milliseconds(1600));
        if (!window) {
            std::printf("map to tile: run %d saw no window\n", run);
            continue;
        }
        const Observer::Seen seen = observer.seen(*window);
        if (!seen.mapped || seen.configures.empty()) {
            std::printf("map to tile: run %d was never moved\n", run);
        } else {
            const auto final = seen.configures.back().second;
            for (const auto& [at, geometry] : seen.configures) {
                if (geometry == final && at >= *seen.mapped) {
                    latencies.push_back(millis(at - *seen.mapped));
                    break;
                }
            }
        }
        desk.stopClient(pid);
        desk.runFor(std::chrono::milliseconds(1500));
    }
    std::printf("map to tile, %3zu clients, %zu runs: median %.1f ms, worst %.1f ms, best %.1f ms "
                "(%.1f ms on top of the 150 ms delay at the median)\n",
                clients, latencies.size(), percentile(latencies, 0.5), percentile(latencies, 1.0),
                percentile(latencies, 0.0), percentile(latencies, 0.5) - 150);
}

} // namespace
} // namespace brivola

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 30;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    try {
        brivola::steadyPass(20, passes);
        brivola::steadyPass(100, passes);
        brivola::mapToTile(20, runs);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brivola-bench-x11: %s\n", failure.what());
        return 1;
    }
    return 0;
}
