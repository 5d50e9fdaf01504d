// The program itself on a screen of the test's own, with real X clients.
#include "../X11/XServer.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace brivola {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that is missing or cannot be read gives an empty text, so the waits below can poll for
// files the program has yet to write.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses without exceptions: a file that is missing, empty or half written gives none, and a wait
// simply tries again.
std::optional<nlohmann::json> readJson(const fs::path& path) {
    nlohmann::json value = nlohmann::json::parse(readFile(path), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// As frameOf() fills it: the place of the window's inside on the root window, and its size without
// the border.
struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
};

// The keys of a desktop entry's main group, their values with the string escapes undone.
std::map<std::string, std::string> desktopEntry(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readFile(path));
    bool inMain = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) {
            // The header has to match exactly, so the keys of further groups, such as those of
            // actions, are left out.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        // The first equals sign splits the line, so a value may hold more of them. Comments and
        // blank lines without one are skipped.
        const std::size_t equals = line.find('=');
        if (!inMain || equals == std::string::npos) {
            continue;
        }
        std::string value;
        const std::string raw = line.substr(equals + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // An escape takes two characters at once, so a doubled backslash followed by n gives a
            // backslash and an n, not a line break. A lone backslash at the very end is kept.
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                const char next = raw[++i];
                value += next == 's'   ? ' '
                         : next == 'n' ? '\n'
                         : next == 't' ? '\t'
                         : next == 'r' ? '\r'
                                       : next;
            } else {
                value += raw[i];
            }
        }
        keys[line.substr(0, equals)] = value;
    }
    return keys;
}

// The program and arguments an Exec value starts, as a launcher reads it: quoted arguments with their
// escapes, "%%" for a percent sign. None for a field code or a broken quote.
std::optional<std::vector<std::string>> execArguments(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    // Tells an empty argument from none: a pair of quotes with nothing between them is an
    // argument, while a second space in a row adds nothing.
    bool inArgument = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ') {
            if (inArgument) {
                arguments.push_back(std::exchange(current, {}));
            }
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            // Ends on the closing quote, which the outer loop then steps over. Reaching the end of
            // the text instead means that the quote was never closed.
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // Takes the character after a backslash as it is, so an escaped quote does not end
                // the argument.
                if (exec[i] == '\\' && i + 1 < exec.size()) {
                    ++i;
                }
                current += exec[i];
            }
            if (i == exec.size()) {
                return std::nullopt;
            }
        } else if (c == '%') {
            // A single percent sign starts a field code such as %f, which a launcher would
            // replace, so the arguments would not be fixed.
            if (i + 1 == exec.size() || exec[i + 1] != '%') {
                return std::nullopt;
            }
            current += '%';
            inArgument = true;
            ++i;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    // "%%" inside quotes too.
    for (std::string& argument : arguments) {
        // Quoted text was copied above with its percent signs still doubled: "100%%" in quotes
        // becomes 100% here. The search goes on behind the sign it kept, so four in quotes become
        // two and not one.
        for (std::size_t at = argument.find("%%"); at != std::string::npos;
             at = argument.find("%%", at + 1)) {
            argument.erase(at, 1);
        }
    }
    return arguments;
}

// Width and height from a PNG's header; none for anything else.
std::optional<std::pair<int, int>> pngSize(const fs::path& path) {
    const std::string bytes = readFile(path);
    // The signature fills bytes 0 to 7, the first chunk's length 8 to 11 and its name 12 to 15.
    // Width and height follow at 16 and 20, so 24 bytes are enough to read both.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    const auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The highest byte comes first: 0, 0, 1, 0 gives 256. Without the cast, a byte from
            // 0x80 up, as in a width of 128, could be taken as negative and spoil the bits above
            // it.
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return std::pair{word(16), word(20)};
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry, which a shell would read as the current folder, is skipped.
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Gives each test a temporary folder of its own for the program's data, home, configuration and
// runtime files. It also remembers the processes it started, so that they are ended even when an
// assertion leaves the test early.
class AppRun : public ::testing::Test {
protected:
    AppRun() {
        std::string pattern = (fs::temp_directory_path() / "brivola-app-XXXXXX").string();
        // mkdtemp writes the name it chose over the X characters, so the pattern has to be a
        // string that can be changed.
        folder_ = ::mkdtemp(pattern.data());
        fs::create_directories(folder_ / "runtime");
        // The XDG rules want the runtime folder to be open to its owner alone, and Qt looks at its
        // permissions.
        fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~AppRun() override {
        // These are the processes waitExit() has not collected. Each is waited for after the kill,
        // so that none still writes into the folder while it is removed.
        for (pid_t pid : running_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(folder_);
    }

    // Not created by the constructor: a test that skips writeSettings() starts the program without
    // any settings, as on a first run.
    fs::path data() const { return folder_ / "data"; }
    void writeSettings(const std::string& json) {
        fs::create_directories(data());
        std::ofstream(data() / "settings.json") << json;
    }

    // Starts the program with a data folder, runtime and configuration folders of the test's own; its log
    // goes to `log`. `unset` names variables of that environment to leave out.
    pid_t startApp(XServer& server, const fs::path& log, std::map<std::string, std::string> extra = {},
                   const std::vector<std::string>& program = {BRIVOLA_APP},
                   const std::vector<std::string>& unset = {}) {
        // Built from nothing and not inherited, so that variables of the desktop the tests run on,
        // such as WAYLAND_DISPLAY, do not reach the program.
        std::map<std::string, std::string> environment{
            {"DISPLAY", server.display()},
            {"HOME", (folder_ / "home").string()},
            {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
            {"XDG_CONFIG_HOME", (folder_ / "config").string()},
            {"XDG_DATA_HOME", (folder_ / "share").string()},
            {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
            {"BRIVOLA_DATA_DIR", data().string()},
            {"BRIVOLA_STATUS", "1"},
            {"QT_QPA_PLATFORM", "xcb"},
            // The toolkit's libraries keep memory to the end; the program's own leaks are the unit tests'
            // concern.
            {"ASAN_OPTIONS", "detect_leaks=0"},
        };
        // Extra values replace those above, and the names in `unset` go after that, so a name
        // given in both is left out.
        for (auto& [name, value] : extra) {
            environment[name] = value;
        }
        for (const std::string& name : unset) {
            environment.erase(name);
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : environment) {
            entries.push_back(name + "=" + value);
        }
        // The pointers are taken once `entries` is complete, because a vector that grows moves its
        // strings and would leave them dangling. The same holds for the arguments below.
        std::vector<char*> envp;
        for (std::string& entry : entries) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> arguments = program;
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Opened for appending, so two runs given the same log would share it; a test that needs
        // them apart names two files.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Errors go through the same open file as the output, so the log keeps both in the order
        // they were written.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        // The program is taken as a path and not looked up in PATH, and it becomes the first
        // argument as well.
        const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(failed, 0);
        running_.push_back(pid);
        return pid;
    }

    // The exit status once the process ended within the wait; none when it is still running.
    std::optional<int> waitExit(XServer& server, pid_t pid, std::chrono::milliseconds timeout = 15s) {
        int status = 0;
        bool ended = false;
        server.waitUntil(
            [&] {
                // Asks without blocking, so that the time limit can apply. The result must be
                // kept, because an ended process can be collected just once.
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
                return ended;
            },
            timeout);
        if (!ended) {
            return std::nullopt;
        }
        // Once collected, the number may be given to another process, so the destructor must not
        // send a signal to it.
        std::erase(running_, pid);
        // A death by signal is told apart as a shell does it: SIGKILL, signal 9, gives 137. An
        // expected 0 therefore rules out a crash too.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Searches the log from its beginning, so a text that was logged once goes on matching. It
    // cannot show that something happened a second time.
    bool logHas(const fs::path& log, const std::string& text) {
        return readFile(log).find(text) != std::string::npos;
    }

    // The geometry reply gives a position within the parent, which may be a window manager's
    // frame, so the window's own corner is translated to the root instead. A window that has gone,
    // or none at all, gives no replies and so no frame.
    std::optional<Frame> frameOf(XServer& server, xcb_window_t window) {
        xcb_connection_t* c = server.connection().xcb();
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, server.connection().root(), 0, 0), nullptr);
        std::optional<Frame> frame;
        if (geometry && place) {
            frame = Frame{place->dst_x, place->dst_y, geometry->width, geometry->height};
        }
        // Replies of xcb belong to the caller and are released with free, which accepts a null
        // pointer too.
        std::free(geometry);
        std::free(place);
        return frame;
    }

    struct ClassWindow {
        xcb_window_t window = XCB_WINDOW_NONE;
        bool viewable = false;
    };
    // Every window whose WM_CLASS class is `wmClass`, down to those in a window manager's frames and the
    // tray icons embedded in a tray's windows.
    std::vector<ClassWindow> windowsOf(XServer& server, const std::string& wmClass) {
        xcb_connection_t* c = server.connection().xcb();
        std::vector<ClassWindow> found;
        std::vector<xcb_window_t> level{server.connection().root()};
        // Goes down one level at a time, from the root's children to the fourth level, so windows
        // further out come first in the result.
        for (int depth = 0; depth < 4; ++depth) {
            std::vector<xcb_window_t> next;
            for (xcb_window_t parent : level) {
                auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
                // Windows may vanish between two requests; the rest of the level is still
                // searched.
                if (!tree) {
                    continue;
                }
                const xcb_window_t* children = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                    // Added before its class is looked at, because a frame without a matching
                    // class may hold the window that is wanted.
                    next.push_back(children[i]);
                    auto* property = xcb_get_property_reply(
                        c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                        nullptr);
                    if (!property) {
                        continue;
                    }
                    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property));
                    const std::string value(
                        bytes, static_cast<std::size_t>(xcb_get_property_value_length(property)));
                    std::free(property);
                    // The property holds two texts, each ended by a nul, the instance and then the
                    // class: for "xterm", nul, "XTerm", nul the first nul is at 5 and the class
                    // starts at 6.
                    const std::size_t nul = value.find('\0');
                    // The class has to end where `wmClass` does, so asking for "XTerm" does not
                    // match a longer name that begins with it.
                    if (nul == std::string::npos || value.compare(nul + 1, wmClass.size(), wmClass) != 0 ||
                        (value.size() > nul + 1 + wmClass.size() &&
                         value[nul + 1 + wmClass.size()] != '\0')) {
                        continue;
                    }
                    auto* attributes = xcb_get_window_attributes_reply(
                        c, xcb_get_window_attributes(c, children[i]), nullptr);
                    found.push_back(
                        {children[i], attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE});
                    std::free(attributes);
                }
                std::free(tree);
            }
            level = std::move(next);
        }
        return found;
    }
    // The first window whose WM_CLASS class is `wmClass`: the client, inside a window manager's frame.
    xcb_window_t clientOf(XServer& server, const std::string& wmClass) {
        // The matches come from the outside in, so the first is the outermost one. No match gives
        // XCB_WINDOW_NONE, for which frameOf() gives no frame, so the two can be chained in a
        // wait.
        const std::vector<ClassWindow> found = windowsOf(server, wmClass);
        return found.empty() ? xcb_window_t{XCB_WINDOW_NONE} : found.front().window;
    }
    // A window of the program that is on screen, of the given width or, with none, wider than a tray icon.
    std::optional<Frame> shownWindow(XServer& server, std::optional<int> width = std::nullopt) {
        for (const ClassWindow& found : windowsOf(server, "Brivola")) {
            if (found.viewable) {
                const auto frame = frameOf(server, found.window);
                // A width must match exactly: the tests ask for 360 to find the panel. Without
                // one, anything wider than 100 counts, which leaves out icons and handles.
                if (frame && (width ? frame->width == *width : frame->width > 100)) {
                    return frame;
                }
            }
        }
        return std::nullopt;
    }

    // Installs this build into `prefix`, as the README says, and gives the installed program.
    fs::path install(XServer& server, const fs::path& prefix) {
        // A failed install is noted but does not stop here, so the path returned may name nothing;
        // what the caller does with it then fails in turn.
        EXPECT_EQ(server.run({BRIVOLA_CMAKE, "--install", BRIVOLA_BUILD_DIR, "--prefix", prefix.string()}),
                  0);
        return prefix / "Brivola.app" / "Brivola";
    }
    fs::path menuEntry(const fs::path& prefix) const {
        return prefix / "share" / "applications" / (std::string(BRIVOLA_ID) + ".desktop");
    }
    // Lies under the folder that startApp() passes as XDG_CONFIG_HOME, where a desktop session
    // looks for what to start at login.
    fs::path autostartEntry() const {
        return folder_ / "config" / "autostart" / (std::string(BRIVOLA_ID) + ".desktop");
    }
    // Replaces the whole file, so it belongs before the start of the program, which keeps values
    // of its own in this folder.
    void writeDefaults(const std::string& json) {
        const fs::path folder = folder_ / "config" / "brivola" / "defaults";
        fs::create_directories(folder);
        std::ofstream(folder / (std::string(BRIVOLA_ID) + ".json")) << json;
    }

    // For failure messages: one line for each class, such as "XTerm: 17,17 1886x514", or "XTerm:
    // none" when there is no such window.
    std::string describe(XServer& server, const std::vector<std::string>& classes) {
        std::string text;
        for (const std::string& name : classes) {
            const auto frame = frameOf(server, clientOf(server, name));
            text += name +
                    (frame ? ": " + std::to_string(frame->x) + "," + std::to_string(frame->y) + " " +
                                 std::to_string(frame->width) + "x" + std::to_string(frame->height)
                           : ": none") +
                    "\n";
        }
        return text;
    }

    fs::path folder_;
    // startApp() adds to it, waitExit() takes out what it collected, and the destructor ends
    // whatever is left.
    std::vector<pid_t> running_;
};

// No settings are written beforehand, which is what makes this a first run. There is no window
// manager either, so the terminal stays exactly where it opened unless the program moves it.
TEST_F(AppRun, FirstRunLeavesWindowsAloneUntilTheWelcomeIsDone) {
    XServer server({});
    server.spawn({"xterm", "-geometry", "80x24+30+40"});
    ASSERT_TRUE(server.waitUntil([&] { return clientOf(server, "XTerm") != XCB_WINDOW_NONE; }));
    const fs::path log = folder_ / "app.log";
    const pid_t app = startApp(server, log);

    ASSERT_TRUE(server.waitUntil(
        [&] {
            // The fallback for each key is the opposite of what is expected, so a file that lacks
            // the key does not pass.
            const auto settings = readJson(data() / "settings.json");
            return settings && settings->value("isEnabled", true) == false &&
                   settings->value("hasCompletedWelcome", true) == false && logHas(log, "welcome shown");
        },
        20s))
        << readFile(log);
    EXPECT_TRUE(logHas(log, "welcome shown from its start"));
    const auto frame = frameOf(server, clientOf(server, "XTerm"));
    ASSERT_TRUE(frame);
    // The geometry asked for places the outer corner, and frameOf() gives the inner one, past a
    // border of 1 pixel.
    EXPECT_EQ(frame->x, 30 + 1); // where it opened, inside its border
    EXPECT_EQ(frame->y, 40 + 1);

    // Whatever the program starts inherits its blocked signals: the quit signals must not be among them.
    std::istringstream status(readFile("/proc/" + std::to_string(app) + "/status"));
    // The kernel prints the mask in hexadecimal with signal n at bit n - 1: SIGTERM, 15, is 0x4000
    // and SIGINT, 2, is 0x2. Staying empty means that the line was not found, which the assertion
    // tells from a mask of zero.
    std::optional<unsigned long long> blocked;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigBlk:")) {
            blocked = std::stoull(line.substr(7), nullptr, 16);
        }
    }
    ASSERT_TRUE(blocked);
    EXPECT_EQ(*blocked & ((1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1))), 0u);

    ::kill(app, SIGTERM);
    // The defaults are read after the process has ended, when the reason for quitting must have
    // been written.
    EXPECT_EQ(waitExit(server, app), 0) << readFile(log);
    EXPECT_TRUE(logHas(log, "[lifecycle] notice: quitting: termination signal (SIGTERM)")) << readFile(log);
    const auto defaults = readJson(folder_ / "config" / "brivola" / "defaults" / "app.brivola.Brivola.json");
    ASSERT_TRUE(defaults);
    // The text goes on after the comma with a part that is not compared.
    EXPECT_TRUE(defaults->value("BrivolaLastQuit", "").starts_with("termination signal (SIGTERM), "));
}

TEST_F(AppRun, TilesRealClientsAndASecondCopyStepsAside) {
    XServer server({.windowManager = true});
    server.spawn({"xterm", "-geometry", "80x24+30+40"});
    server.spawn({"xlogo", "-geometry", "200x200+400+300"});
    // The clients must have their windows before the program starts, so that it finds both at
    // once.
    ASSERT_TRUE(server.waitUntil([&] {
        return clientOf(server, "XTerm") != XCB_WINDOW_NONE && clientOf(server, "XLogo") != XCB_WINDOW_NONE;
    }));
    // Enabled and past the welcome, the program tiles without waiting for anybody.
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    const fs::path log = folder_ / "first.log";
    const pid_t first = startApp(server, log);

    // Two tiles of the three-window grid on the 1920 x 1080 screen: the whole top row and the bottom left.
    const auto tiled = [&] {
        const auto a = frameOf(server, clientOf(server, "XTerm"));
        // The sizes are bounds and not exact values, which leaves room for the window manager's
        // frames and for a terminal that resizes by whole characters. The last condition makes
        // sure that the rows do not overlap.
        const auto b = frameOf(server, clientOf(server, "XLogo"));
        return a && b && a->width > 1800 && a->height > 400 && a->y < 60 && b->width > 850 &&
               b->width < 960 && b->height > 400 && b->x < 60 && a->y + a->height <= b->y;
    };
    ASSERT_TRUE(server.waitUntil(tiled, 20s))
        << readFile(log) << describe(server, {"XTerm", "XLogo"}) << readFile(data() / "status.json");
    // The status file may be written after the windows have moved, so it is waited for and not
    // read once.
    EXPECT_TRUE(server.waitUntil([&] {
        const auto status = readJson(data() / "status.json");
        return status && status->value("windows", 0) == 2;
    }));

    const fs::path secondLog = folder_ / "second.log";
    // It gets the same data and runtime folders as the first copy and a log of its own, so that
    // what each of them says can be told apart.
    const pid_t second = startApp(server, secondLog);
    EXPECT_EQ(waitExit(server, second), 0) << readFile(secondLog);
    EXPECT_TRUE(logHas(secondLog, "another copy is running: stepping aside")) << readFile(secondLog);
    EXPECT_TRUE(server.waitUntil([&] { return logHas(log, "opened again by a later copy"); }))
        << readFile(log);
    // An empty result means still running. Even a clean exit with 0 would be a held value and fail
    // here.
    EXPECT_FALSE(waitExit(server, first, 10ms)); // the first copy keeps tiling

    ::kill(first, SIGTERM);
    EXPECT_EQ(waitExit(server, first), 0) << readFile(log);
    EXPECT_TRUE(logHas(log, "quitting: termination signal (SIGTERM)"));
}

// Taskbars and pagers (a stock icewm's, for one) list every window that does not ask to be left out: the
// program's panel and its decorations over the tiles ask, and a window manager keeps what they ask.
TEST_F(AppRun, ThePanelAndTheDecorationsStayOutOfTaskbarsAndPagers) {
    XServer server({.windowManager = true});
    server.spawn({"xterm", "-geometry", "80x24+30+40"});
    ASSERT_TRUE(server.waitUntil([&] { return clientOf(server, "XTerm") != XCB_WINDOW_NONE; }));
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    const fs::path log = folder_ / "first.log";
    startApp(server, log);
    // The second copy below is meant to find this one up, so the start has to be complete.
    ASSERT_TRUE(server.waitUntil([&] { return logHas(log, "started"); }, 20s)) << readFile(log);

    X11Connection& connection = server.connection();
    xcb_connection_t* c = connection.xcb();
    // Gives the names in a property that is a list of atoms, and an empty list if the property is
    // missing or the window has gone.
    const auto atoms = [&](xcb_window_t window, xcb_atom_t property) {
        std::vector<std::string> names;
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr);
        if (reply != nullptr && reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four, so 8 bytes are two atoms.
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
                names.push_back(connection.atomName(values[i]));
            }
        }
        std::free(reply);
        return names;
    };
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Looks at the first type alone, because a window lists its types in order of preference.
    const auto shownOfType = [&](const std::string& type) {
        for (const ClassWindow& found : windowsOf(server, "Brivola")) {
            const auto types = atoms(found.window, connection.ewmh()._NET_WM_WINDOW_TYPE);
            if (found.viewable && !types.empty() && types.front() == type) {
                return true;
            }
        }
        return false;
    };
    // The tiled window's handle shows.
    ASSERT_TRUE(server.waitUntil(
        [&] {
            for (const ClassWindow& found : windowsOf(server, "Brivola")) {
                const auto frame = frameOf(server, found.window);
                // The width tells the program's windows apart: below 30 is a tray icon, from 30 to
                // 99 the handle over a tile, and 360 the panel.
                if (found.viewable && frame && frame->width >= 30 && frame->width < 100) {
                    return true;
                }
            }
            return false;
        },
        20s))
        << readFile(log);
    // Started again, it opens its panel.
    const fs::path secondLog = folder_ / "second.log";
    // This copy ends at once, and what it leaves behind is the running copy's panel. The exit is
    // checked first, so the windows found below belong to the first copy.
    EXPECT_EQ(waitExit(server, startApp(server, secondLog)), 0) << readFile(secondLog);
    ASSERT_TRUE(server.waitUntil([&] { return shownWindow(server, 360).has_value(); }, 10s)) << readFile(log);

    int shown = 0;
    bool panelSeen = false;
    for (const ClassWindow& found : windowsOf(server, "Brivola")) {
        const auto frame = frameOf(server, found.window);
        // Windows that are not on screen are passed over, since no taskbar or pager would show
        // them anyway.
        if (!found.viewable || !frame || frame->width < 30) {
            continue; // a tray icon is the tray's to list
        }
        ++shown;
        SCOPED_TRACE(std::to_string(frame->width) + "x" + std::to_string(frame->height));
        const auto states = atoms(found.window, connection.ewmh()._NET_WM_STATE);
        EXPECT_TRUE(has(states, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(has(states, "_NET_WM_STATE_SKIP_PAGER"));
        if (frame->width == 360) {
            panelSeen = true;
            const auto types = atoms(found.window, connection.ewmh()._NET_WM_WINDOW_TYPE);
            // Has to stop the test here, because the next line reads the first element.
            ASSERT_FALSE(types.empty());
            EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_UTILITY");
        }
    }
    EXPECT_TRUE(panelSeen);
    // Without this count the loop could pass by finding nothing to check.
    EXPECT_GE(shown, 2) << "the panel and the tile's handle";

    // Floating the tiled window shows a notice, which is named one.
    ASSERT_EQ(server.run({"xdotool", "key", "Escape"}), 0);
    // The panel must have gone before the shortcut is sent, so that the keys are not typed into
    // it.
    ASSERT_TRUE(server.waitUntil([&] { return !shownWindow(server, 360); }, 10s));
    ASSERT_EQ(server.run({"xdotool", "key", "ctrl+alt+f"}), 0);
    EXPECT_TRUE(server.waitUntil([&] { return shownOfType("_NET_WM_WINDOW_TYPE_NOTIFICATION"); }, 10s))
        << readFile(log);
}

// A real tray host from the distribution: the status item docks into it, and a click on it opens the menu
// panel just under it, inside the screen; another click closes it.
TEST_F(AppRun, TheStatusItemShowsInARealTrayAndOpensThePanelAtIt) {
    // The tray is asked for a strip 24 pixels high at the top right, which the checks of the
    // icon's place rely on.
    XServer server({.windowManager = true});
    server.spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                  "--SetDockType", "true", "--SetPartialStrut", "true"});
    xcb_connection_t* c = server.connection().xcb();
    // The name has 19 characters, and the 0 before that length asks the server to create the atom
    // if no tray has done so yet.
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 19, "_NET_SYSTEM_TRAY_S0"), nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_atom_t traySelection = atom->atom;
    std::free(atom);
    // A tray is ready once it owns this selection. The program starts after that, so it must find
    // the tray at once and never log that it has no status item.
    ASSERT_TRUE(server.waitUntil([&] {
        auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, traySelection), nullptr);
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        return owned;
    })) << "the tray host did not start";
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    const fs::path log = folder_ / "app.log";
    startApp(server, log);

    std::optional<Frame> icon;
    ASSERT_TRUE(server.waitUntil(
        [&] {
            for (const ClassWindow& found : windowsOf(server, "Brivola")) {
                // The frame is asked for if the window is on screen; otherwise the empty value
                // skips it.
                const auto frame = found.viewable ? frameOf(server, found.window) : std::nullopt;
                if (frame && frame->width < 100 && frame->height < 100) {
                    icon = frame;
                }
            }
            // Keeps polling until the icon is wider than 8 pixels, so that a window the tray has
            // yet to size is not measured.
            return icon && icon->width > 8;
        },
        20s))
        << readFile(log);
    EXPECT_FALSE(logHas(log, "no status item")) << readFile(log);
    EXPECT_LT(icon->y, 24) << "in the tray at the top edge";
    EXPECT_GT(icon->x, 1920 - 100) << "in the tray at the right";
    // The panel must not be open yet, or the click would close it.
    EXPECT_FALSE(shownWindow(server, 360));

    // The centre is used for the click and again below, to check that the panel spans the icon
    // from side to side.
    const int centreX = icon->x + icon->width / 2;
    const int centreY = icon->y + icon->height / 2;
    ASSERT_EQ(
        server.run({"xdotool", "mousemove", std::to_string(centreX), std::to_string(centreY), "click", "1"}),
        0);
    std::optional<Frame> panel;
    // The frame is kept from the very poll that found the panel, so it need not be looked up
    // again.
    ASSERT_TRUE(server.waitUntil([&] { return (panel = shownWindow(server, 360)).has_value(); }, 10s))
        << readFile(log);
    // The panel starts 6 pixels below the icon's lower edge: an icon at y = 0 and 24 high puts it
    // at 30.
    EXPECT_EQ(panel->y, icon->y + icon->height + 6) << "6 below the item";
    EXPECT_LE(panel->x, centreX);
    EXPECT_GE(panel->x + panel->width, centreX);
    EXPECT_LE(panel->x + panel->width, 1920 - 8) << "8 inside the screen's edge";

    // The pointer still rests on the icon, so a click without a move hits it again.
    ASSERT_EQ(server.run({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(server.waitUntil([&] { return !shownWindow(server, 360); }, 10s)) << readFile(log);
}

// The usual login race: the tray starts after the program. The item docks into it once it is there, and
// when it quits the program goes on without a word of the toolkit's, ready for the next tray.
TEST_F(AppRun, ATrayThatStartsLaterGetsTheStatusItemAndOneThatQuitsLetsItGo) {
    XServer server({.windowManager = true});
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    const fs::path log = folder_ / "app.log";
    const pid_t app = startApp(server, log);
    // Waiting for this message makes sure that the program looked for a tray and found none before
    // the first one starts.
    ASSERT_TRUE(server.waitUntil([&] { return logHas(log, "no status item"); }, 20s)) << readFile(log);

    // Goes by size, more than 8 and less than 100 pixels wide, and by being on screen, as no other
    // part of the program is meant to show here.
    const auto iconShows = [&] {
        for (const ClassWindow& found : windowsOf(server, "Brivola")) {
            const auto frame = found.viewable ? frameOf(server, found.window) : std::nullopt;
            if (frame && frame->width > 8 && frame->width < 100 && frame->height < 100) {
                return true;
            }
        }
        return false;
    };
    const std::vector<std::string> trayer{"trayer", "--edge",        "top",     "--align",
                                          "right",  "--widthtype",   "request", "--height",
                                          "24",     "--SetDockType", "true"};
    // The second round shows that losing a tray leaves the program able to dock again. The log
    // cannot show that, as its messages stay from the first round.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("tray " + std::to_string(round));
        const pid_t tray = server.spawn(trayer);
        EXPECT_TRUE(server.waitUntil(iconShows, 20s)) << readFile(log);
        server.stop(tray);
        // The icon must go with its tray and not be left on screen as a window of its own.
        EXPECT_TRUE(server.waitUntil([&] { return !iconShows(); }, 10s)) << readFile(log);
    }
    EXPECT_TRUE(logHas(log, "a status area appeared: the status item is in it")) << readFile(log);
    EXPECT_TRUE(logHas(log, "the status area went away")) << readFile(log);
    EXPECT_FALSE(waitExit(server, app, 10ms)) << readFile(log);

    ::kill(app, SIGTERM);
    EXPECT_EQ(waitExit(server, app), 0) << readFile(log);
    // The reports of the sanitizers carry this word, so a memory fault while the tray goes away
    // shows even if the exit looks normal.
    EXPECT_FALSE(logHas(log, "Sanitizer")) << readFile(log);
}

// The README's install lays out the program, its menu entry and its icon; the entry starts the installed
// program, whose "open at login" entry names it too, and starting it from the menu while it runs opens its
// panel. The prefix holds the characters the Exec quoting must carry (CMake takes a backslash in it for a
// folder separator).
TEST_F(AppRun, TheInstalledCopyIsInTheApplicationsMenuAndOpensItsPanelWhenStartedAgain) {
    XServer server({.windowManager = true});
    // Spaces, both kinds of quotes, a dollar sign and a percent sign each need care in an Exec
    // value; the percent sign, for one, has to be written twice.
    const fs::path prefix = folder_ / "Brivola's \"tools\" $HOME 100%";
    const fs::path program = install(server, prefix);
    ASSERT_EQ(::access(program.c_str(), X_OK), 0);
    const auto info = readJson(program.parent_path() / "Info.json");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("CFBundleIdentifier", ""), BRIVOLA_ID);
    EXPECT_FALSE(info->contains("BrivolaBuildFolder")) << "an installed copy is no build folder's";

    // Not const because reading a key with brackets adds an empty one when it is missing; the
    // comparison then fails and nothing is thrown.
    auto entry = desktopEntry(menuEntry(prefix));
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Brivola");
    EXPECT_EQ(entry["Icon"], BRIVOLA_ID);
    // Two layers of escapes are undone in turn, those of the file by desktopEntry() and those of
    // the quoting by execArguments(). The result must be one argument: a space that was not quoted
    // would split the path into several.
    const auto menuCommand = execArguments(entry["Exec"]);
    ASSERT_EQ(menuCommand, std::vector<std::string>{program.string()}) << entry["Exec"];

    const fs::path icons = prefix / "share" / "icons" / "hicolor";
    EXPECT_NE(readFile(icons / "scalable" / "apps" / (std::string(BRIVOLA_ID) + ".svg")).find("<svg"),
              std::string::npos);
    // Each folder must hold an image of its own size, going by the image's header and not by its
    // name.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        EXPECT_EQ(pngSize(icons / size / "apps" / (std::string(BRIVOLA_ID) + ".png")), std::pair(side, side))
            << size;
    }

    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    // As after a change of file name while it opened at login: the launch registers the entry again.
    writeDefaults(R"({"RestoreOpenAtLogin": true})");
    const fs::path log = folder_ / "first.log";
    // Starts the installed program and not the one in the build folder, so the login entry must
    // name the path under the prefix.
    const pid_t first = startApp(server, log, {}, {program.string()});
    // Both are needed: the entry is read next, and the second copy must find the first one
    // running.
    ASSERT_TRUE(server.waitUntil([&] { return fs::exists(autostartEntry()) && logHas(log, "started"); }, 20s))
        << readFile(log);
    EXPECT_EQ(execArguments(desktopEntry(autostartEntry())["Exec"]),
              std::vector<std::string>{program.string()});

    const fs::path secondLog = folder_ / "second.log";
    // Runs just what the menu entry says, which proves that the command can be started as well as
    // parsed.
    const pid_t second = startApp(server, secondLog, {}, *menuCommand);
    EXPECT_EQ(waitExit(server, second), 0) << readFile(secondLog);
    EXPECT_TRUE(logHas(secondLog, "another copy is running: stepping aside")) << readFile(secondLog);
    EXPECT_TRUE(server.waitUntil([&] { return logHas(log, "opened again by a later copy"); }))
        << readFile(log);
    EXPECT_TRUE(server.waitUntil([&] { return shownWindow(server, 360).has_value(); }, 10s))
        << "the menu panel\n"
        << readFile(log);

    ::kill(first, SIGTERM);
    EXPECT_EQ(waitExit(server, first), 0) << readFile(log);
}

TEST_F(AppRun, TheInstalledDesktopEntriesPassTheValidator) {
    // The validator is a tool of the system and not part of the build, so without it the test is
    // skipped and not failed.
    if (!onPath("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate (Debian's desktop-file-utils) is not installed";
    }
    XServer server({});
    const fs::path prefix = folder_ / "prefix";
    const fs::path program = install(server, prefix);
    EXPECT_EQ(server.run({"desktop-file-validate", menuEntry(prefix).string()}), 0);

    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    // The launch writes the login entry because of this value, and without it there would be no
    // second file to validate.
    writeDefaults(R"({"RestoreOpenAtLogin": true})");
    const fs::path log = folder_ / "app.log";
    const pid_t app = startApp(server, log, {}, {program.string()});
    // The login entry is the program's own work at run time, unlike the menu entry, which the
    // install puts in place; so it has to be waited for.
    ASSERT_TRUE(server.waitUntil([&] { return fs::exists(autostartEntry()); }, 20s)) << readFile(log);
    EXPECT_EQ(server.run({"desktop-file-validate", autostartEntry().string()}), 0)
        << readFile(autostartEntry());
    ::kill(app, SIGTERM);
    EXPECT_EQ(waitExit(server, app), 0) << readFile(log);
}

// The copy that runs in its build folder tiles at once; an installed copy out of the Applications folder
// is offered the move first, as any copy is.
TEST_F(AppRun, OnlyTheCopyOutsideItsBuildFolderIsOfferedTheMove) {
    XServer server({.windowManager = true});
    server.spawn({"xterm", "-geometry", "80x24+30+40"});
    ASSERT_TRUE(server.waitUntil([&] { return clientOf(server, "XTerm") != XCB_WINDOW_NONE; }));
    // Its own data folder, without a BRIVOLA_ variable, which would keep the offer away.
    fs::create_directories(folder_ / "config" / "Brivola");
    // With no data folder named, the program reads its settings from here, below the configuration
    // folder.
    std::ofstream(folder_ / "config" / "Brivola" / "settings.json")
        << R"({"isEnabled": true, "hasCompletedWelcome": true})";
    // Both of these are set by startApp() and have to be taken out again for the two runs.
    const std::vector<std::string> plain{"BRIVOLA_DATA_DIR", "BRIVOLA_STATUS"};

    const fs::path log = folder_ / "build.log";
    const pid_t built = startApp(server, log, {}, {BRIVOLA_APP}, plain);
    ASSERT_TRUE(server.waitUntil(
        [&] {
            const auto frame = frameOf(server, clientOf(server, "XTerm"));
            return frame && frame->width > 1800;
        },
        20s))
        << readFile(log) << describe(server, {"XTerm"});
    // Looked at once the terminal is tiled, when an offer that comes before the tiling would
    // already be on screen.
    EXPECT_FALSE(shownWindow(server)) << "no window of the program's own";
    ::kill(built, SIGTERM);
    EXPECT_EQ(waitExit(server, built), 0) << readFile(log);

    const fs::path program = install(server, folder_ / "prefix");
    const fs::path installedLog = folder_ / "installed.log";
    // The same settings and environment as before, so the place the program runs from is what
    // makes the difference.
    const pid_t installed = startApp(server, installedLog, {}, {program.string()}, plain);
    EXPECT_TRUE(server.waitUntil([&] { return shownWindow(server).has_value(); }, 20s))
        << "the offer to move\n"
        << readFile(installedLog);
    ::kill(installed, SIGKILL);
    // Collects the process so that it leaves running_. The status, 137 after the kill, says
    // nothing and is ignored.
    waitExit(server, installed);
}

// The reporter's desktop: Xft.dpi 192, so Qt draws at twice the size, in a session that says it is Wayland's.
TEST_F(AppRun, OnAScaledDesktopInAWaylandSessionItSaysSoAndTilesWithBordersOnTheTiles) {
    // 192 is twice the usual 96 dots per inch, so a screen of 1920 x 1080 pixels is 960 x 540
    // points.
    XServer server({.xftDpi = 192});
    server.spawn({"xlogo", "-geometry", "200x200+400+300"});
    ASSERT_TRUE(server.waitUntil([&] { return clientOf(server, "XLogo") != XCB_WINDOW_NONE; }));
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true, "highlight": "allBorders"})");
    const fs::path log = folder_ / "app.log";
    const pid_t app = startApp(server, log, {{"XDG_SESSION_TYPE", "wayland"}});

    EXPECT_TRUE(server.waitUntil(
        [&] { return logHas(log, "a Wayland session: only the windows of X11 programs can be tiled"); }, 20s))
        << readFile(log);
    // The top row of the three-window grid on the screen of 960 x 540 points, the gaps of 8 points 16 device
    // pixels: (8, 8, 944, 258) in points. The client sits inside its border of 1 pixel.
    const auto tiled = [&] {
        const auto frame = frameOf(server, clientOf(server, "XLogo"));
        // In points the height is (540 - 3 x 8) / 2 = 258, for two rows and three gaps. Doubled,
        // the tile is 16, 16, 1888, 516 in pixels, and the border takes one pixel from each side.
        return frame && frame->x == 16 + 1 && frame->y == 16 + 1 && frame->width == 1888 - 2 &&
               frame->height == 516 - 2;
    };
    ASSERT_TRUE(server.waitUntil(tiled, 20s)) << readFile(log) << describe(server, {"XLogo"});

    // Its border, 2 points beyond the tile, and the notice, both the program's own windows.
    xcb_connection_t* c = server.connection().xcb();
    // `bypassing` tells the two windows apart: the border is one that a window manager is told to
    // leave alone, and the notice is an ordinary window.
    const auto viewable = [&](xcb_window_t window, bool bypassing) {
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                           (attributes->override_redirect != 0) == bypassing;
        std::free(attributes);
        return shown;
    };
    // Looks at the root's own children, which is enough because no window manager puts them into
    // frames here.
    const auto found = [&](const std::function<bool(xcb_window_t)>& wanted) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, server.connection().root()), nullptr);
        bool any = false;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !any; ++i) {
            any = wanted(xcb_query_tree_children(tree)[i]);
        }
        std::free(tree);
        return any;
    };
    EXPECT_TRUE(server.waitUntil([&] {
        return found([&](xcb_window_t window) {
            // The 2 points are 4 pixels on each side: 16 - 4 = 12 for the corner, and 8 more than
            // the tile in width and height.
            const auto frame = frameOf(server, window);
            return viewable(window, true) && frame && frame->x == 12 && frame->y == 12 &&
                   frame->width == 1888 + 8 && frame->height == 516 + 8;
        });
    })) << "no border around the tile";
    EXPECT_TRUE(server.waitUntil([&] {
        return found([&](xcb_window_t window) {
            // Any type is accepted, since a title may be stored as Latin-1 or as UTF-8 text.
            auto* name = xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
            const bool titled =
                name &&
                std::string(static_cast<const char*>(xcb_get_property_value(name)),
                            static_cast<std::size_t>(xcb_get_property_value_length(name))) == "Brivola";
            // The comparison above made a copy of the name, so the reply may be released before
            // the result is used.
            std::free(name);
            return titled && viewable(window, false);
        });
    })) << "no notice on screen";

    ::kill(app, SIGTERM);
    EXPECT_EQ(waitExit(server, app), 0) << readFile(log);
}

// A quit signal takes the normal way out whenever it comes once the program catches it: while it starts,
// as it tiles, and later on.
TEST_F(AppRun, AQuitSignalAtAnyMomentEndsCleanly) {
    XServer server({.windowManager = true});
    server.spawn({"xterm", "-geometry", "80x24+30+40"});
    server.spawn({"xlogo", "-geometry", "200x200+400+300"});
    ASSERT_TRUE(server.waitUntil([&] {
        return clientOf(server, "XTerm") != XCB_WINDOW_NONE && clientOf(server, "XLogo") != XCB_WINDOW_NONE;
    }));
    // Reads from the kernel whether the process has a handler for SIGTERM, bit 14 of the mask. It
    // needs no answer from the X server and so works while that is held.
    const auto catchesQuitSignals = [](pid_t pid) {
        std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")) {
                return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
            }
        }
        return false;
    };
    // Goes by the program's own count in its status file and is false while there is no such file.
    const auto tiledWindows = [&](int count) {
        const auto status = readJson(data() / "status.json");
        return status && status->value("windows", 0) == count;
    };
    // The server held still, the program waits for its answer to the connection, before anything else.
    const auto holdServer = [&] { ::kill(server.serverPid(), SIGSTOP); };
    const auto releaseServer = [&] { ::kill(server.serverPid(), SIGCONT); };
    // The parts are used in this order: beforeStart, the start, reached, the signal, afterSignal.
    // An empty beforeStart or afterSignal is skipped, whereas reached is always called once the
    // handler is there, so each case needs one.
    struct Moment {
        const char* name;
        std::function<void()> beforeStart;
        std::function<bool(pid_t)> reached;
        std::function<void()> afterSignal;
        int signal = SIGTERM;
        std::string reason = "termination signal (SIGTERM)";
    };
    const Moment moments[] = {
        {"while it connects to the display", holdServer, catchesQuitSignals, releaseServer},
        {"as soon as it catches the signal", {}, catchesQuitSignals, {}},
        {"once both windows are tiled",
         {},
         [&](pid_t) { return server.waitUntil([&] { return tiledWindows(2); }, 20s); },
         {}},
        {"after a third window came and went",
         {},
         [&](pid_t) {
             // The clock is stopped whether or not it was tiled, so that it is not left over for
             // the next moment.
             const pid_t clock = server.spawn({"xclock"});
             const bool seen = server.waitUntil([&] { return tiledWindows(3); });
             server.stop(clock);
             return seen && server.waitUntil([&] { return tiledWindows(2); });
         },
         {}},
        {"when the terminal that started it closes",
         {},
         [&](pid_t) { return server.waitUntil([&] { return tiledWindows(2); }, 20s); },
         {},
         SIGHUP,
         "hang-up signal (SIGHUP)"},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // Otherwise the status file or the quit reason of the moment before could pass for this
        // one's.
        fs::remove_all(data());
        fs::remove_all(folder_ / "config");
        writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
        const fs::path log = folder_ / (std::string(moment.name) + ".log");
        if (moment.beforeStart) {
            moment.beforeStart();
        }
        const pid_t app = startApp(server, log);
        // A signal that came before the handler would end the program by default, so this wait
        // comes first at each of the moments.
        const bool caught = server.waitUntil([&] { return catchesQuitSignals(app); }, 20s);
        const bool reached = caught && moment.reached(app);
        if (reached) {
            ::kill(app, moment.signal);
        }
        // Runs even if the moment was not reached: a server left stopped would hang whatever talks
        // to it next, and the assertion below may leave the test.
        if (moment.afterSignal) {
            moment.afterSignal();
        }
        ASSERT_TRUE(reached) << readFile(log) << readFile(data() / "status.json");

        EXPECT_EQ(waitExit(server, app), 0) << readFile(log);
        EXPECT_FALSE(logHas(log, "Sanitizer")) << readFile(log);
        // The undefined behaviour sanitizer reports with these words and lets the program run on
        // by default, so the exit status alone would not show it.
        EXPECT_FALSE(logHas(log, "runtime error")) << readFile(log);
        EXPECT_TRUE(logHas(log, "quitting: " + moment.reason)) << readFile(log);
        const auto defaults =
            readJson(folder_ / "config" / "brivola" / "defaults" / "app.brivola.Brivola.json");
        ASSERT_TRUE(defaults) << readFile(log);
        EXPECT_TRUE(defaults->value("BrivolaLastQuit", "").starts_with(moment.reason + ", "));
    }
}

// Started with nohup, the program keeps running when its terminal closes.
TEST_F(AppRun, AHangUpThatWasIgnoredAtTheStartIsIgnoredStill) {
    XServer server({});
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    const fs::path log = folder_ / "app.log";
    // An ignored signal stays ignored in a started program, while a handler does not carry over.
    // So the test ignores the signal itself for the length of the start and then puts back what
    // was there before.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(SIGHUP, &ignore, &before);
    const pid_t app = startApp(server, log);
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(server.waitUntil([&] { return fs::exists(data() / "status.json"); }, 20s)) << readFile(log);

    // Gives 0 when the line is missing, so the first check below fails if the process has gone.
    const auto mask = [&](const std::string& field) {
        std::istringstream status(readFile("/proc/" + std::to_string(app) + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with(field + ":")) {
                return std::stoull(line.substr(field.size() + 1), nullptr, 16);
            }
        }
        return 0ull;
    };
    // SIGHUP is signal 1 and so the lowest bit.
    const unsigned long long hangUp = 1ull << (SIGHUP - 1);
    EXPECT_NE(mask("SigIgn") & hangUp, 0u);
    EXPECT_EQ(mask("SigCgt") & hangUp, 0u);
    ::kill(app, SIGHUP);
    ::kill(app, SIGTERM);
    // The hang-up went out first. Had it counted, the program would give it as its reason, but the
    // log has to name SIGTERM.
    EXPECT_EQ(waitExit(server, app), 0) << readFile(log);
    EXPECT_TRUE(logHas(log, "quitting: termination signal (SIGTERM)")) << readFile(log);
}

// The toolkit ends the program when its display goes away; why is still recorded.
TEST_F(AppRun, TheEndOfTheXServerIsRecordedAsTheQuitReason) {
    XServer server({});
    writeSettings(R"({"isEnabled": true, "hasCompletedWelcome": true})");
    const fs::path log = folder_ / "app.log";
    const pid_t app = startApp(server, log);
    // The status file shows that the program is past its start and connected, so losing the
    // display is what ends it.
    ASSERT_TRUE(server.waitUntil([&] { return fs::exists(data() / "status.json"); }, 20s)) << readFile(log);

    server.stopServer();
    // Any exit status will do, since the toolkit decides how the program ends; what counts is that
    // it ends and that the reason was written first.
    EXPECT_TRUE(waitExit(server, app).has_value()) << readFile(log);
    EXPECT_TRUE(logHas(log, "quitting: the X server closed the connection")) << readFile(log);
    const auto defaults = readJson(folder_ / "config" / "brivola" / "defaults" / "app.brivola.Brivola.json");
    ASSERT_TRUE(defaults) << readFile(log);
    EXPECT_TRUE(defaults->value("BrivolaLastQuit", "").starts_with("the X server closed the connection, "));
}

// The display works here, so the path is the one thing wrong. The status 2 tells this refusal from
// the 1 of a display that cannot be opened.
TEST_F(AppRun, RefusesARelativeDataFolder) {
    XServer server({});
    const fs::path log = folder_ / "app.log";
    const pid_t app = startApp(server, log, {{"BRIVOLA_DATA_DIR", "relative/data"}});
    EXPECT_EQ(waitExit(server, app), 2);
    EXPECT_TRUE(logHas(log, "BRIVOLA_DATA_DIR must be an absolute path")) << readFile(log);
}

// Without a display to reach, the program says which one and why, and ends with a failure of its own, not
// the toolkit's abort.
TEST_F(AppRun, ADisplayItCannotOpenIsNamedAndEndsTheStart) {
    // The program does not reach this server in any of the cases; startApp() and waitExit() need
    // it.
    XServer server({});
    struct Case {
        const char* name;
        std::map<std::string, std::string> extra;
        std::vector<std::string> unset;
        std::string message;
    };
    // The first two messages include the line break, which shows that nothing follows the name.
    // The third goes on with a hint that is given in a Wayland session.
    const Case cases[] = {
        {"no such display", {{"DISPLAY", ":2147483"}}, {}, "cannot open the X display \":2147483\"\n"},
        {"no DISPLAY at all", {}, {"DISPLAY"}, "cannot open the X display \"\"\n"},
        {"no such display in a Wayland session",
         {{"DISPLAY", ":2147483"}, {"XDG_SESSION_TYPE", "wayland"}},
         {},
         "cannot open the X display \":2147483\" (in a Wayland session Brivola needs XWayland"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path log = folder_ / (std::string(test.name) + ".log");
        const pid_t app = startApp(server, log, test.extra, {BRIVOLA_APP}, test.unset);
        // An abort by the toolkit would be signal 6 and show as 134, so a 1 proves that the
        // program ended by its own choice.
        EXPECT_EQ(waitExit(server, app), 1) << readFile(log);
        EXPECT_TRUE(logHas(log, "brivola: " + test.message)) << readFile(log);
        EXPECT_FALSE(logHas(log, "Sanitizer")) << readFile(log);
    }
}

} // namespace
} // namespace brivola
