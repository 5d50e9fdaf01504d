// Renders every window and page of the interface, dark and light, into the folder given, with the
// problem report beside them. The views read a controller on a simulated desktop with a data folder of
// its own, so neither the user's desktop nor their settings are touched.

#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Snapshots/UISnapshots.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

void quietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The off-screen platform cannot stack or shape windows and says so on every call.
    if (message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::abort();
    }
}

// A few apps with windows on one screen, tiled by a first pass. The terminal will not be narrower than
// its tile allows, so the layouts carry a fit note.
void furnish(brivola::SimDesktop& desk) {
    desk.addScreen({.frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}});
    const struct {
        const char* bundle;
        const char* name;
        const char* title;
        std::optional<brivola::PlatformSize> minSize;
    } apps[] = {
        {"firefox-esr", "Firefox", "Brivola", std::nullopt},
        {"Gnote", "Notes", "Shopping list", std::nullopt},
        {"Gnome-terminal", "Terminal", "bash", brivola::PlatformSize{1000, 0}},
    };
    for (const auto& app : apps) {
        const std::int32_t pid = desk.launchApp({.bundleIdentifier = app.bundle, .localizedName = app.name});
        desk.openWindow(pid, {.title = app.title, .frame = {100, 100, 800, 600}, .minSize = app.minSize});
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(argv[1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);

    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("brivola-snapshots-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::size_t written = 0;
    {
        brivola::SimDesktop desk;
        furnish(desk);
        brivola::TilerController controller(desk.platform(), brivola::SettingsStore(data / "settings.json"));
        controller.update([](brivola::TilerSettings& settings) {
            settings.policy.excludedApps.insert("com.spotify.client");
            settings.policy.rules.push_back({.app = "Gnome-calculator", .titlePrefix = std::nullopt});
        });
        controller.start();
        // Long enough for the layout to learn that the terminal does not fit.
        desk.advance(brivola::secondsSpan(5));
        written = brivola::UISnapshots::writeAll(output, controller).size();
    }
    std::filesystem::remove_all(data, ignored);
    std::printf("%zu images in %s\n", written, output.string().c_str());
    return written == 0 ? 1 : 0;
}
