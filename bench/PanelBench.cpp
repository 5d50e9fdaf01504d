// How long the menu panel takes to show: from a second start of the program to the running copy's panel
// on screen (and to the second copy's exit), and from a click on the tray icon to the panel. The program
// runs on an Xvfb server of its own under openbox, with trayer as the tray, its data, configuration and
// runtime folders the run's own, the welcome done.
//
//     brivola-bench-panel PROGRAM [runs]
#include "TilerCore/SettingsStore.h"
#include "TilerUnderMeasure.h"
#include "XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace brivola {
namespace {

using Clock = std::chrono::steady_clock;

// One window as it stood when read: x and y are the root position of its top left corner inside
// the border, not its place within a parent. Viewable means mapped along with every ancestor, so a
// mapped window in an unmapped frame does not count.
struct Seen {
    xcb_window_t window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// Every window of the program's (WM_CLASS "Brivola") under the root, a few levels deep, with its place on
// the screen; each level's requests go out together.
std::vector<Seen> programWindows(xcb_connection_t* c, xcb_window_t root) {
    std::vector<Seen> found;
    std::vector<xcb_window_t> level{root};
    // Goes breadth first: the first round finds the root's children, the fifth their descendants
    // four levels further down. The root itself is never reported. Looking below the top level
    // matters because a window manager's frame or the tray may be the parent of a program window.
    for (int depth = 0; depth < 5 && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        // Sending every request before reading the first reply costs about one round trip for the
        // level instead of one for each window.
        for (const xcb_window_t window : level) {
            trees.push_back(xcb_query_tree(c, window));
        }
        std::vector<xcb_window_t> next;
        for (const auto cookie : trees) {
            // A window destroyed since the last level was read gives a null reply, and its branch
            // is left out.
            if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, cookie, nullptr)) {
                const xcb_window_t* kids = xcb_query_tree_children(tree);
                // The ids lie inside the reply's own memory, so they are copied before it is
                // freed.
                next.insert(next.end(), kids, kids + xcb_query_tree_children_length(tree));
                std::free(tree);
            }
        }
        // These four lists run parallel to `next`: entry i of each belongs to window i, so each
        // loop turn must add to all of them.
        std::vector<xcb_get_property_cookie_t> classes;
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometries;
        std::vector<xcb_translate_coordinates_cookie_t> places;
        for (const xcb_window_t window : next) {
            // The length counts 32-bit units, so up to 256 bytes of the property are read.
            classes.push_back(xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64));
            attributes.push_back(xcb_get_window_attributes(c, window));
            geometries.push_back(xcb_get_geometry(c, window));
            // Geometry gives a position relative to the parent, which for a framed window is the
            // frame; translating the window's own 0,0 to the root gives the place a click needs.
            places.push_back(xcb_translate_coordinates(c, window, root, 0, 0));
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            // All four replies are collected before any is judged, so that each is taken and freed
            // even when the window has gone in between.
            xcb_get_property_reply_t* wmClass = xcb_get_property_reply(c, classes[i], nullptr);
            xcb_get_window_attributes_reply_t* attribute =
                xcb_get_window_attributes_reply(c, attributes[i], nullptr);
            xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometries[i], nullptr);
            xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, places[i], nullptr);
            if (wmClass != nullptr && attribute != nullptr && geometry != nullptr && place != nullptr) {
                const std::string value(static_cast<const char*>(xcb_get_property_value(wmClass)),
                                        static_cast<std::size_t>(xcb_get_property_value_length(wmClass)));
                // WM_CLASS holds two strings, instance and class, each ended by a zero byte. The
                // value is therefore built with its length and searched, not compared as a whole.
                if (value.find("Brivola") != std::string::npos) {
                    found.push_back({next[i], place->dst_x, place->dst_y, geometry->width, geometry->height,
                                     attribute->map_state == XCB_MAP_STATE_VIEWABLE});
                }
            }
            std::free(wmClass);
            std::free(attribute);
            std::free(geometry);
            std::free(place);
        }
        // Every child goes on to the next round, not just the matches, since a program window can
        // sit inside another client's.
        level = std::move(next);
    }
    return found;
}

// The menu panel is the program's window 360 wide.
bool panelShows(xcb_connection_t* c, xcb_window_t root) {
    const auto windows = programWindows(c, root);
    // An unmapped window does not count, so a panel that is merely hidden reads as closed, the
    // same as one destroyed.
    return std::any_of(windows.begin(), windows.end(),
                       [](const Seen& seen) { return seen.viewable && seen.width == 360; });
}

// Takes the first visible program window 5 to 32 wide and at most 32 high. The search is breadth
// first, so the shallowest match wins; nothing is returned while the icon is not shown.
std::optional<Seen> trayIcon(xcb_connection_t* c, xcb_window_t root) {
    for (const Seen& seen : programWindows(c, root)) {
        if (seen.viewable && seen.width <= 32 && seen.height <= 32 && seen.width > 4) {
            return seen;
        }
    }
    return std::nullopt;
}

// The button events carry no position of their own: they act where the pointer is, so the motion
// must come first. The flush sends all three without waiting for their effect, which callers poll
// for.
void click(xcb_connection_t* c, xcb_window_t root, int x, int y) {
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

double milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// Sorts a copy, so the caller's values keep their order. With an even count it takes the upper of
// the two middle values: 10, 20, 30, 40 gives index 2, so 30.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Holds one server and one running copy for all runs. Each measurement ends by closing the panel,
// because the next one counts on starting without it.
class Bench {
public:
    explicit Bench(std::string program)
        : program_(std::move(program)), server_(XServer::Options{.windowManager = true}) {
        folder_ = tilerHome("panel");
        server_.spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                       "120", "--height", "24"});
        server_.spawn({"xlogo", "-geometry", "300x200+50+50"});
        // The environment is built from the server's display and the home folder, so both must
        // exist before this.
        running_ = start();
        if (!pollUntil([&] { return trayIcon(xcb(), root()).has_value(); }, std::chrono::seconds(30))) {
            throw std::runtime_error("the program's tray icon never showed");
        }
        // Keeps start-up work that goes on after the icon appears out of the first figure.
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    ~Bench() {
        ::kill(running_, SIGTERM);
        ::waitpid(running_, nullptr, 0);
        // The running copy has been waited for by now, so it no longer writes into the folder
        // being removed.
        std::filesystem::remove_all(folder_);
    }

    // A second start: to the running copy's panel, and to this copy's exit.
    std::pair<double, double> secondStart() {
        // The clock starts before the spawn, so creating and loading the second process is part of
        // both figures.
        const auto begin = Clock::now();
        const pid_t second = start();
        if (!pollUntil([&] { return panelShows(xcb(), root()); }, std::chrono::seconds(10))) {
            throw std::runtime_error("no panel after a second start");
        }
        const double shown = milliseconds(Clock::now() - begin);
        ::waitpid(second, nullptr, 0);
        // Read only after the panel was seen, so it is never below `shown`: a copy gone after 80
        // ms with the panel up at 120 ms counts as about 120.
        const double gone = milliseconds(Clock::now() - begin);
        closePanel();
        return {shown, gone};
    }

    double trayClick() {
        // The icon is looked up before the clock starts, so this walk through the windows is not
        // timed.
        const std::optional<Seen> icon = trayIcon(xcb(), root());
        if (!icon) {
            throw std::runtime_error("no tray icon");
        }
        const auto begin = Clock::now();
        // Aims at the icon's middle: one at x 1800 and 24 wide is clicked at 1812.
        click(xcb(), root(), icon->x + icon->width / 2, icon->y + icon->height / 2);
        if (!pollUntil([&] { return panelShows(xcb(), root()); }, std::chrono::seconds(10))) {
            throw std::runtime_error("no panel after a tray click");
        }
        const double shown = milliseconds(Clock::now() - begin);
        closePanel();
        return shown;
    }

private:
    xcb_connection_t* xcb() { return server_.connection().xcb(); }
    xcb_window_t root() { return server_.connection().root(); }

    void closePanel() {
        // A click outside the panel closes it.
        click(xcb(), root(), 600, 600);
        // Without this wait the next measurement could find the old panel still up and report
        // almost no time.
        if (!pollUntil([&] { return !panelShows(xcb(), root()); }, std::chrono::seconds(10))) {
            throw std::runtime_error("the panel did not close");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // Both copies start through here with the same display, home and runtime folder.
    pid_t start() { return spawnQuiet({program_}, tilerEnvironment(server_.display(), folder_)); }

    std::string program_;
    XServer server_;
    std::filesystem::path folder_;
    pid_t running_ = -1;
};

} // namespace
} // namespace brivola

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: brivola-bench-panel PROGRAM [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    try {
        // Built inside the try, so a failed set-up is reported like a failed run, with exit code
        // 1; wrong usage gives 2.
        brivola::Bench bench(argv[1]);
        std::vector<double> shown;
        std::vector<double> gone;
        std::vector<double> clicks;
        // The two measurements alternate on the same running copy, so each list gets one value a
        // run.
        for (int i = 0; i < runs; ++i) {
            const auto [panel, exit] = bench.secondStart();
            shown.push_back(panel);
            gone.push_back(exit);
            clicks.push_back(bench.trayClick());
        }
        std::printf("second start to the running copy's panel: median %.0f ms (best %.0f, worst %.0f), "
                    "to the second copy's exit: median %.0f ms\n",
                    brivola::median(shown), *std::min_element(shown.begin(), shown.end()),
                    *std::max_element(shown.begin(), shown.end()), brivola::median(gone));
        std::printf("tray click to the panel: median %.0f ms (best %.0f, worst %.0f), %d runs\n",
                    brivola::median(clicks), *std::min_element(clicks.begin(), clicks.end()),
                    *std::max_element(clicks.begin(), clicks.end()), runs);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brivola-bench-panel: %s\n", failure.what());
        return 1;
    }
    return 0;
}
