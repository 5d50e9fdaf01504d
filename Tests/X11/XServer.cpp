/*
 * Sets up a private X server for a test, runs programs on it and takes it all down again. The
 * constructor works in a fixed order, since later steps use what earlier ones stored: temporary
 * folder, Xvfb, display number, connection, resources, monitors, window manager. Processes start
 * through launch, which builds their environment from the folder and the display. Waits for X
 * state go through waitUntil, which handles the events of the connection and the added pumps
 * before it tests a condition. The destructor ends the clients first and the server last.
 */
#include "XServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
extern char** environ;

namespace brivola {
namespace {

// Openbox without key bindings (its defaults would own the tiler's shortcuts), with two desktops and
// no animation, so that what the tests ask for happens at once.
constexpr const char* openboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><animateIconify>no</animateIconify></theme>
  <desktops><number>2</number><firstdesk>1</firstdesk></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
)";

// Collects input until a newline arrives, the time is up, or the writer closes its end. The last
// two also return what was read so far, possibly nothing, so the caller has to check the text.
std::string readLine(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        // The time left is worked out anew in each round, so a writer that sends single bytes
        // cannot stretch the wait past the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd descriptor{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[64];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::vector<xcb_window_t> children(X11Connection& c, xcb_window_t window) {
    auto tree = c.reply(xcb_query_tree_reply, xcb_query_tree(c.xcb(), window));
    // The window may be destroyed between being listed and being queried; it then counts as having
    // no children.
    if (tree == nullptr) {
        return {};
    }
    const xcb_window_t* data = xcb_query_tree_children(tree.get());
    return {data, data + xcb_query_tree_children_length(tree.get())};
}

// The wait status of a child once it ends within `limit`; none while it still runs.
std::optional<int> reap(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG makes this return 0 while the child runs. The check comes before the deadline
        // test, so a child that has already ended is found even with a limit of zero.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Asks a child to end with SIGTERM and waits; one still running after `limit` is killed.
void terminate(pid_t pid, std::chrono::milliseconds limit) {
    ::kill(pid, SIGTERM);
    // A successful reap has already collected the child, so its pid must not be signalled again:
    // the system may have given it to another process.
    if (!reap(pid, limit)) {
        std::fprintf(stderr, "XServer: process %d did not end on SIGTERM and was killed\n",
                     static_cast<int>(pid));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace

XServer::XServer(Options options) {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/brivola-x11-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    home_ = pattern;
    int fds[2];
    if (::pipe(fds) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // Xvfb picks a free display itself and writes its number to the inherited write end. The read
    // end is close-on-exec, so the server does not hold it. The parent closes its own copy of the
    // write end before reading: otherwise a server that dies early would never show as end of
    // file, and the wait would last the full 20 seconds.
    xvfb_ = launch({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp", "-screen",
                    "0", "1920x1080x24"},
                   fds[1]);
    ::close(fds[1]);
    std::string number = readLine(fds[0], std::chrono::seconds(20));
    ::close(fds[0]);
    // Keeps the digits alone: "99" and a newline become "99", and the display ":99".
    number.erase(std::remove_if(number.begin(), number.end(), [](char ch) { return ch < '0' || ch > '9'; }),
                 number.end());
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
    connection_ = X11Connection::open(display_);
    if (connection_ == nullptr) {
        throw std::runtime_error("cannot connect to " + display_);
    }
    // SUBSTRUCTURE_REDIRECT is left out on purpose: a single client at a time may select it on the
    // root window, and the window manager needs it.
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_->xcb(), connection_->root(), XCB_CW_EVENT_MASK, &mask);
    connection_->sync();
    if (options.xftDpi > 0) {
        const std::string resources = home_ + "/Xresources";
        // The temporary stream is destroyed at the end of this statement, which writes the file
        // out and closes it before xrdb reads it.
        std::ofstream(resources) << "Xft.dpi: " << options.xftDpi << "\n";
        if (run({"xrdb", "-nocpp", "-merge", resources}) != 0) {
            throw std::runtime_error("xrdb could not set Xft.dpi");
        }
    }
    if (options.twoMonitors) {
        // Splits the 1920 pixel wide screen into halves, RIGHT starting at x = 960. The numbers
        // after the slashes are millimetres: 960 pixels over 254 mm give 96 dpi. LEFT takes the
        // output "screen"; RIGHT has none of its own.
        run({"xrandr", "--setmonitor", "LEFT", "960/254x1080/286+0+0", "screen"});
        run({"xrandr", "--setmonitor", "RIGHT", "960/254x1080/286+960+0", "none"});
    }
    if (options.windowManager) {
        startWindowManager();
    }
}

XServer::~XServer() {
    // Walks a copy, because stop erases from children_.
    for (pid_t pid : std::vector<pid_t>(children_)) {
        stop(pid);
    }
    // Must come before the connection is reset, since it syncs on that connection after openbox
    // ends.
    stopWindowManager();
    connection_.reset();
    stopServer();
    std::error_code ignored;
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    // Removal waits until the processes that use the folder have been stopped.
    std::filesystem::remove_all(home_, ignored);
}

pid_t XServer::launch(const std::vector<std::string>& argv, int keepFd) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Drops the developer's own display and XDG settings, so that programs cannot reach the
        // real session or its configuration through them. The replacements below point into home_.
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0 && std::strncmp(*entry, "XDG_", 4) != 0) {
            environment.emplace_back(*entry);
        }
    }
    // Empty just while Xvfb itself is being started; later launches get the display of this
    // server.
    if (!display_.empty()) {
        environment.push_back("DISPLAY=" + display_);
    }
    environment.push_back("XDG_CONFIG_HOME=" + home_ + "/config");
    environment.push_back("XDG_CACHE_HOME=" + home_ + "/cache");
    environment.push_back("XDG_DATA_HOME=" + home_ + "/data");
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // These pointers refer to the strings in environment, so nothing may be added to that vector
    // from here on: growing it could move the strings. Both arrays are built before the fork, so
    // the child needs no memory allocation before it executes the program.
    std::vector<char*> env;
    for (auto& entry : environment) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);
    (void)keepFd;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    if (pid == 0) {
        // A test process that is killed (a time-out, a crash) runs no destructor: the server and its
        // clients must not outlive it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between fork and prctl, in which case the death signal would
        // never come. A changed parent pid reveals that.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    // A program that cannot be executed still yields a pid here; the failure shows later as exit
    // status 127.
    return pid;
}

pid_t XServer::spawn(const std::vector<std::string>& argv) {
    pid_t pid = launch(argv, -1);
    children_.push_back(pid);
    return pid;
}

// Blocks without handling X events or pumps, so the program must not depend on an answer from this
// process.
int XServer::run(const std::vector<std::string>& argv) {
    const pid_t pid = launch(argv, -1);
    const std::optional<int> status = reap(pid, std::chrono::seconds(60));
    if (!status) {
        // A hang shows as this test's failure, not as the whole run's timeout.
        std::fprintf(stderr, "XServer: %s did not end within 60 s and was killed\n", argv.front().c_str());
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    // A program ended by a signal has no exit status and gives -1, the same as one that hung.
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

void XServer::stop(pid_t pid) {
    // Acts on pids from spawn that are still listed. A second call for the same pid does nothing,
    // which matters because the number may belong to another process once the first call has
    // collected the child.
    auto it = std::find(children_.begin(), children_.end(), pid);
    if (it == children_.end()) {
        return;
    }
    children_.erase(it);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

void XServer::startWindowManager() {
    std::filesystem::create_directories(home_ + "/config");
    const std::string path = home_ + "/config/rc.xml";
    std::ofstream(path) << openboxConfig;
    startWindowManager(path);
}

void XServer::startWindowManager(const std::string& configFile) {
    // openbox_ holds one pid, so a running manager has to be stopped before another is started.
    openbox_ = launch({"openbox", "--sm-disable", "--config-file", configFile}, -1);
    auto& c = *connection_;
    bool ready = waitUntil([&] {
        auto cookie = xcb_ewmh_get_supporting_wm_check(&c.ewmh(), c.root());
        xcb_window_t check = 0;
        if (xcb_ewmh_get_supporting_wm_check_reply(&c.ewmh(), cookie, &check, nullptr) == 0) {
            return false;
        }
        // A manager that has gone can leave its property on the root window. The window named
        // there must therefore exist and name itself in the same property.
        xcb_window_t own = 0;
        auto inner = xcb_ewmh_get_supporting_wm_check(&c.ewmh(), check);
        bool valid =
            xcb_ewmh_get_supporting_wm_check_reply(&c.ewmh(), inner, &own, nullptr) != 0 && own == check;
        // Openbox announces itself before it takes the clients over; the stacking list comes last.
        auto stacking = xcb_ewmh_get_client_list_stacking(&c.ewmh(), 0);
        xcb_ewmh_get_windows_reply_t list{};
        bool listed = xcb_ewmh_get_client_list_stacking_reply(&c.ewmh(), stacking, &list, nullptr) != 0;
        if (listed) {
            xcb_ewmh_get_windows_reply_wipe(&list);
        }
        return valid && listed;
    });
    if (!ready) {
        throw std::runtime_error("openbox did not start");
    }
    // It names itself before its event loop runs, and what reaches it while it starts may be dropped: ask
    // until it answers, so that no client mapped from now on meets a manager that is still starting.
    if (!askWindowManager(300, std::chrono::milliseconds(100))) {
        throw std::runtime_error("openbox does not answer");
    }
}

bool XServer::syncWindowManager() {
    return askWindowManager(1, std::chrono::seconds(30));
}

bool XServer::askWindowManager(int attempts, std::chrono::milliseconds each) {
    auto& c = *connection_;
    // Each call has a new window, so frame extents found on it can only answer this call's
    // request. It is never mapped, so the manager does not take it over, and its property events
    // wake waitUntil when the answer arrives.
    xcb_window_t probe = xcb_generate_id(c.xcb());
    std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c.xcb(), 0, probe, c.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = c.ewmh()._NET_REQUEST_FRAME_EXTENTS;
    auto answeredNow = [&] {
        xcb_ewmh_get_extents_reply_t extents{};
        return xcb_ewmh_get_frame_extents_reply(&c.ewmh(), xcb_ewmh_get_frame_extents(&c.ewmh(), probe),
                                                &extents, nullptr) != 0;
    };
    bool answered = false;
    for (int attempt = 0; attempt < attempts && !answered; ++attempt) {
        // Sent to the root window with the redirect mask, which is how a message reaches the
        // client that manages the windows.
        xcb_send_event(c.xcb(), 0, c.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        answered = waitUntil(answeredNow, each);
    }
    xcb_destroy_window(c.xcb(), probe);
    c.sync();
    return answered;
}

void XServer::stopWindowManager() {
    // The check matters beyond skipping work: kill with pid -1 would signal every process this
    // user may signal.
    if (openbox_ > 0) {
        terminate(openbox_, std::chrono::seconds(10));
        openbox_ = -1;
        connection_->sync();
    }
}

void XServer::stopServer() {
    if (xvfb_ > 0) {
        terminate(xvfb_, std::chrono::seconds(10));
        xvfb_ = -1;
    }
}

void XServer::addPump(int fd, std::function<void()> pump) {
    // The descriptor must stay open while it is listed, and the pump must read what is waiting;
    // otherwise poll returns at once and the wait spins.
    pumps_.emplace_back(fd, std::move(pump));
}

void XServer::pumpAll() {
    connection_->processPendingEvents();
    // A pump must not add or clear pumps, because that would change the vector during this loop.
    for (auto& [fd, pump] : pumps_) {
        pump();
    }
}

bool XServer::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Events are handled before the condition is tested, and the condition before the
        // deadline, so even a zero timeout tests it once and events from the last poll still
        // count.
        pumpAll();
        if (done()) {
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        std::vector<pollfd> fds{{connection_->fd(), POLLIN, 0}};
        for (auto& [fd, pump] : pumps_) {
            fds.push_back({fd, POLLIN, 0});
        }
        // Xlib-style clients batch their requests: a fixed step bounds how long a change nobody announces
        // (a reply already read into a buffer) can go unnoticed.
        ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

X11Rect XServer::outerGeometry(xcb_window_t window) {
    auto geometry = connection_->reply(xcb_get_geometry_reply, xcb_get_geometry(connection_->xcb(), window));
    if (geometry == nullptr) {
        return {};
    }
    // X reports the size without the border: a 400 pixel wide window with a border of 1 gives 402.
    // The position is relative to the parent, so it is a root position just for direct children of
    // the root.
    return {geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
            geometry->height + 2 * geometry->border_width};
}

xcb_window_t XServer::findClient(const std::string& wmClass) {
    auto& c = *connection_;
    std::vector<xcb_window_t> level = children(c, c.root());
    // Searches level by level, down to three levels below the root, because a window manager puts
    // a client inside frame windows of its own.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t window : level) {
            auto reply =
                c.reply(xcb_get_property_reply,
                        xcb_get_property(c.xcb(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256));
            if (reply != nullptr && reply->format == 8) {
                std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                  static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
                // WM_CLASS holds the instance name, a null byte, then the class. For "testclient"
                // the null is at index 10 and the comparison starts at 11.
                std::size_t split = value.find('\0');
                if (split != std::string::npos && value.compare(split + 1, wmClass.size(), wmClass) == 0) {
                    return window;
                }
            }
            auto more = children(c, window);
            next.insert(next.end(), more.begin(), more.end());
        }
        level = std::move(next);
    }
    return XCB_WINDOW_NONE;
}

} // namespace brivola
