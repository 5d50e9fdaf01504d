/*
 * Gathers facts from the platform, the displays and the controller into one `DiagnosticsFacts`,
 * which `DiagnosticsReport` turns into text. `report` drives the rest, calling `hardwareModel` and
 * `recentLog`, which also work on their own. Facts the system does not supply are replaced by
 * fixed words, so a gap does not stop the report. Nothing is kept between calls.
 */
#include "TilerSystem/Controller/Diagnostics.h"

#include "TilerCore/DiagnosticsReport.h"
#include "TilerCore/LayoutStyle.h"
#include "TilerSystem/Adapters/AXAccess.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace brivola::Diagnostics {

namespace {

// Whole points toward zero; a size the system should never give is shown as 0.
long long wholePoints(double value) {
    // Converting NaN, an infinity or a value beyond the range of `long long` is undefined in C++,
    // so these are caught before the cast. The limit lies just under 2^63, about 9.22e18. An
    // ordinary 1727.9 becomes 1727.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) {
        return 0;
    }
    return static_cast<long long>(std::trunc(value));
}

std::string clockTime(WallTime moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    // Local time, written into this function's own `tm` rather than the shared one `localtime`
    // returns. The text takes eight characters and a terminator, so it fits the buffer.
    localtime_r(&seconds, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return buffer;
}

} // namespace

std::string hardwareModel(const Platform& platform) {
    const auto model = platform.process.hardwareModel();
    return model && !model->empty() ? *model : "this computer";
}

std::vector<std::string> recentLog(const Platform& platform) {
    // The program's loggers write under its name when it has no bundle identifier.
    const std::string subsystem = platform.process.bundleIdentifier().value_or("Brivola");
    const auto entries = platform.logStore.entries(platform.runLoop.wallNow() - std::chrono::seconds(3600));
    std::vector<std::string> lines;
    // A log that cannot be read gives the same empty list as one without matching lines.
    if (!entries) {
        return lines;
    }
    for (const LogEntry& entry : *entries) {
        // The store was asked by time alone, so entries of other subsystems are dropped here.
        if (entry.subsystem == subsystem) {
            lines.push_back(clockTime(entry.date) + " [" + entry.category + "] " + entry.message);
        }
    }
    return lines;
}

std::string report(const Platform& platform, const TilerController& controller,
                   const std::optional<std::string>& channel) {
    const ProcessFacts& process = platform.process;
    const std::vector<DisplayInfo> displays = Displays::all(platform);
    const TilerSettings& settings = controller.settings();

    DiagnosticsFacts facts;
    facts.appVersion = process.bundleInfo("CFBundleShortVersionString").value_or("development");
    facts.build = process.bundleInfo("CFBundleVersion").value_or("?");
    facts.channel = channel;
    facts.bundleID = process.bundleIdentifier().value_or("unknown");
    facts.system = process.systemVersion();
    facts.model = hardwareModel(platform);
    facts.accessibilityGranted = AXAccess::isTrusted(platform);
    facts.hotkeyFailures = controller.hotkeyFailures();

    std::vector<std::string> keys;
    // Screens are numbered from 1 in the order the displays were listed, and `keys` is filled in
    // that same order for the settings lines below.
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const DisplayInfo& display = displays[i];
        const ScreenPrefs prefs = settings.memory.prefs(display.key);
        facts.screens.push_back(
            "Screen " + std::to_string(i + 1) + ": " + std::to_string(wholePoints(display.usable.width)) +
            "\u00D7" + std::to_string(wholePoints(display.usable.height)) + " usable, " +
            std::string(toString(prefs.style)) + ", " + std::to_string(prefs.count) + " windows");
        keys.push_back(display.key);
        // Notes are looked up by the screens present now, so a note kept for a screen that is gone
        // stays out of the report.
        if (auto note = controller.fitNotes().find(display.key); note != controller.fitNotes().end()) {
            facts.fitNotes.push_back(note->second);
        }
    }

    const auto lastQuit = platform.defaults.value(lastQuitKey);
    // This line goes in ahead of the general settings. A stored value that is not a string reads
    // as "none recorded", the same as a missing one; checking the type first keeps `get` from
    // throwing.
    facts.settings.push_back(
        "Last quit: " + (lastQuit && lastQuit->is_string() ? lastQuit->get<std::string>() : "none recorded"));
    for (std::string& line : DiagnosticsReport::settingsLines(settings, keys)) {
        facts.settings.push_back(std::move(line));
    }
    facts.logLines = recentLog(platform);
    facts.generatedAt = platform.runLoop.wallNow();
    facts.homeFolder = process.homeDirectory();
    return DiagnosticsReport::text(facts);
}

} // namespace brivola::Diagnostics
