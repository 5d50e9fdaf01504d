#include "Brivola/AppDelegate.h"
#include "Brivola/DataFolder.h"
#include "Brivola/FeedUpdater.h"
#include "Brivola/OwnWindowHints.h"
#include "Brivola/QtShell.h"
#include "Brivola/SingleInstance.h"
#include "Brivola/WaylandSession.h"
#include "Platform/Host/HostDefaults.h"
#include "Platform/Host/HostLog.h"
#include "Platform/Host/HostLoginItem.h"
#include "Platform/Host/HostProcess.h"
#include "Platform/Portal/PortalLook.h"
#include "Platform/QtLoop/QtRunLoop.h"
#include "Platform/X11/X11Backend.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Desktop.h"
#include "TilerSystem/Adapters/InstallLocation.h"
#include "TilerUI/Look/LookTips.h"

#include <QApplication>
#include <QDBusConnection>
#include <QScreen>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string_view>
#include <unistd.h>

using namespace brivola;

namespace {

// The write end of the quit signals' pipe: a signal handler can reach nothing but a process-wide value.
int quitSignalPipe = -1;
// The same for `exit`, which the toolkit calls when the X server goes away.
struct ExitWatch {
    AppDelegate* delegate = nullptr;
    X11Connection* display = nullptr;
};
ExitWatch exitWatch;

void onQuitSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(quitSignalPipe, &number, 1);
    errno = saved;
}

// Catches the quit signals from the first moment on; the main loop reads them once it runs. Caught, not
// blocked, because a blocked signal stays blocked in every program this one starts (the relaunch, a
// browser for a link). Answers the pipe's read end, -1 when none could be made.
int catchQuitSignals() {
    int quitPipe[2] = {-1, -1};
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    quitSignalPipe = quitPipe[1];
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited {};
        // Started with nohup, the program outlives its terminal.
        if (signal == SIGHUP && ::sigaction(signal, nullptr, &inherited) == 0 &&
            inherited.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    return quitPipe[0];
}

std::string_view reasonOf(unsigned char signal) {
    switch (signal) {
    case SIGINT:
        return Quit::interruptSignal;
    case SIGHUP:
        return Quit::hangUpSignal;
    default:
        return Quit::terminationSignal;
    }
}

// The toolkit ends the process with `exit` while the loop runs when its display connection broke: nothing
// can be put back on that display, but the quit is still recorded.
void onExitDuringLoop() {
    if (exitWatch.delegate != nullptr) {
        exitWatch.delegate->recordQuitOnly(exitWatch.display->sync() ? Quit::unknown : Quit::displayClosed);
    }
}

} // namespace

int main(int argc, char** argv) {
    // First of all: a quit signal that comes while the program starts must not kill it.
    const int signalFd = catchQuitSignals();
    // On Wayland Qt would draw there, where no window of ours can be placed or stacked among the X11 windows
    // it tiles: the interface stays on X11 with them.
    std::map<std::string, std::string> session;
    for (const char* name : {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name)) {
            session[name] = value;
        }
    }
    if (WaylandSession::isWayland(session) && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    const auto cannotOpenDisplay = [&session] {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(
            stderr, "brivola: cannot open the X display \"%s\"%s\n", display ? display : "",
            WaylandSession::isWayland(session)
                ? " (in a Wayland session Brivola needs XWayland, and tiles only X11 programs' windows)"
                : "");
        return 1;
    };
    // Qt aborts when its display cannot be opened, with advice to reinstall it: the user is told what is
    // wrong instead. The connection is the backend's.
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection) {
        return cannotOpenDisplay();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brivola");
    QApplication::setQuitOnLastWindowClosed(false);
    LookTips::install(app);
    const OwnWindowHints ownWindowHints;

    HostProcess process;
    const auto environment = process.environment();
    const std::string home = process.homeDirectory();
    const std::string bundleID =
        process.bundleIdentifier().value_or(std::string(InstallLocation::releaseBundleID));
    const std::filesystem::path config = DataFolder::configHome(environment, home);
    HostLog log;
    // The same subsystem as the controller's logger, which the problem report reads back.
    const Logger lifecycle(log, process.bundleIdentifier().value_or("Brivola"), "lifecycle");

    QtRunLoop loop;
    // The overlays are Qt's windows: the backend's points are Qt's device-independent pixels. Qt keeps a
    // screen's top-left corner in device pixels, which is how its screens are told apart here.
    auto x11 =
        X11Backend::open(loop, std::move(connection), [](const X11Rect& screen) -> std::optional<double> {
            for (const QScreen* qtScreen : QGuiApplication::screens()) {
                if (qtScreen->geometry().topLeft() == QPoint(screen.x, screen.y)) {
                    return qtScreen->devicePixelRatio();
                }
            }
            return std::nullopt;
        });
    if (!x11) {
        return cannotOpenDisplay();
    }
    HostDefaults defaults(config / "brivola" / "defaults", bundleID);
    HostLoginItem loginItem(config / "autostart", bundleID, process.executablePath());
    PortalLook desktopLook(QDBusConnection::sessionBus());
    Platform platform = x11->platform(defaults, loginItem, log, process, desktopLook);

    const std::filesystem::path dataHome =
        environment.contains("XDG_DATA_HOME") &&
                std::filesystem::path(environment.at("XDG_DATA_HOME")).is_absolute()
            ? std::filesystem::path(environment.at("XDG_DATA_HOME"))
            : std::filesystem::path(home) / ".local" / "share";
    LocalFileManager files(dataHome / "Trash");
    std::optional<SingleInstance> instance;
    if (auto socket = SingleInstance::defaultSocket(environment, bundleID)) {
        instance.emplace(*socket);
    }
    QtDialogs dialogs(desktopLook);
    const std::string version = process.bundleInfo("CFBundleShortVersionString").value_or("development");
    UpdaterFactory makeUpdater = [&](UpdaterDelegate& delegate) -> std::unique_ptr<Updater> {
        return std::make_unique<FeedUpdater>(
            delegate, defaults, loop, process.bundleInfo("SUFeedURL").value_or(""),
            process.bundleInfo("CFBundleVersion").value_or("0"),
            [version](const UpdateNews& news) { QtDialogs::tellUpdate(news, version); });
    };
    std::unique_ptr<MainMenu> mainMenu;
    std::unique_ptr<StatusAreaWatch> statusAreaWatch;
    ShellServices services{platform,
                           instance ? &*instance : nullptr,
                           dialogs,
                           files,
                           makeUpdater,
                           [] { return TrayStatusItem::make(); },
                           [&](std::function<void()> quitShortcut) {
                               mainMenu = std::make_unique<MainMenu>(std::move(quitShortcut));
                           },
                           [] { QCoreApplication::quit(); },
                           [&](std::function<void()> changed) {
                               statusAreaWatch = std::make_unique<StatusAreaWatch>(std::move(changed));
                           }};

    Quit quit;
    std::unique_ptr<AppDelegate> delegate;
    try {
        delegate = std::make_unique<AppDelegate>(std::move(services), quit, lifecycle);
    } catch (const std::invalid_argument& refusal) {
        std::fprintf(stderr, "brivola: %s\n", refusal.what());
        return 2;
    }

    // The quit signals, those that came while starting too, take the normal way out, which puts parked
    // windows back.
    Registration signalWatch;
    if (signalFd >= 0) {
        signalWatch = loop.watchReadable(signalFd, [signalFd, &quit, &delegate] {
            unsigned char signal = 0;
            while (::read(signalFd, &signal, 1) == 1) {
                quit.reason = reasonOf(signal);
                delegate->requestTerminate();
            }
        });
    }
    exitWatch = {delegate.get(), &x11->desktop().connection()};
    std::atexit(onExitDuringLoop);
    // A quit that took another road (the session ending) is still recorded and cleaned up.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        delegate->terminateNow({QuitCause::Kind::quitRequest, {}});
    });

    Registration launch = loop.after(Duration{0}, [&] { delegate->applicationDidFinishLaunching(); });
    const int status = QApplication::exec();
    exitWatch = {};
    signalWatch.cancel();
    statusAreaWatch.reset();
    delegate.reset();
    mainMenu.reset();
    return status;
}
