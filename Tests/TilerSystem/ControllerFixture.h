#pragma once

// A controller on a simulated desktop with its own data folder, for tests of the controller's behaviour.
//
//     class MyTest : public ControllerTest {}; // or a ControllerHarness of its own, per table row
//     TEST_F(MyTest, Something) {
//         addScreen();                                   // 1440 x 900, usable from y 25
//         auto pid = launch("com.example.notes", "Notes");
//         auto note = openWindow(pid, {100, 100, 800, 600});
//         start();                                       // builds the controller (if not yet) and starts it
//         advance(0.15);                                 // the first pass
//         EXPECT_EQ(frame(note), ...);
//     }
//
// `make()` builds the controller without starting it, so a test can write a settings file first
// (`writeSettings`). `ControllerProbe` reaches the controller's private state and its parts (the window
// registry, parking, hover focus, fit memory, hand tracking, known screens); keep its use for what no
// user-visible result can show.

#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerCore/TilerSettings.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace brivola {

// Private access for tests.
struct ControllerProbe {
    static auto& boards(TilerController& c) { return c.boards_; }
    static const WindowRegistry& windows(TilerController& c) { return c.windows_; }
    static auto& pending(TilerController& c) { return c.pending_; }
    static auto& forcedHome(TilerController& c) { return c.forcedHome_; }
    static auto& parking(TilerController& c) { return c.parking_; }
    static auto& workspaces(TilerController& c) { return c.workspaces_; }
    static auto& listingLog(TilerController& c) { return c.listingLog_; }
    static auto& forgotten(TilerController& c) { return c.forgotten_; }
    static const HoverFocus& hover(TilerController& c) { return c.hover_; }
    static auto& focusMode(TilerController& c) { return c.focusMode_; }
    static auto& cleanSpace(TilerController& c) { return c.cleanSpace_; }
    static auto& userFloating(TilerController& c) { return c.userFloating_; }
    static auto& lastSpaceChange(TilerController& c) { return c.lastSpaceChange_; }
    static auto& watcher(TilerController& c) { return c.watcher_; }
    static auto& settledFrames(TilerController& c) { return c.settledFrames_; }
    static auto& learner(TilerController& c) { return c.learner_; }
    static auto& away(TilerController& c) { return c.away_; }
    static const KnownScreens& screens(TilerController& c) { return c.screens_; }
    static const FitMemory& fits(TilerController& c) { return c.fits_; }
    static auto& lastLayoutAt(TilerController& c) { return c.lastLayoutAt_; }
    static const HandTracking& hands(TilerController& c) { return c.hands_; }
    static auto& shelves(TilerController& c) { return c.shelves_; }
    static auto& otherSpace(TilerController& c) { return c.otherSpace_; }

    static void scheduleReconcile(TilerController& c, Duration delay) { c.scheduleReconcile(delay); }
    static void scheduleSettleLook(TilerController& c) { c.scheduleSettleLook(); }
    static void handleDisplayChanges(TilerController& c, const std::vector<DisplayInfo>& displays) {
        c.handleDisplayChanges(displays);
    }
    static void forget(TilerController& c, const std::set<WindowId>& keep) { c.forget(keep); }

    // The listing half of a pass: every managed app's readable windows identified, the bookkeeping after
    // each app, then forgetting what was not seen. Answers what the pass gathered (homes, seen, retry).
    static auto listWindows(TilerController& c) {
        TilerController::PassState pass;
        for (const RunningApp& app : WindowCatalog::guiApps(c.platform_)) {
            const std::string bundle = app.bundleIdentifier.value_or(app.localizedName.value_or("unknown"));
            const WindowCatalog::Listing listing = WindowCatalog::listing(c.platform_, app);
            std::set<WindowId> listed;
            for (const WindowRef& element : listing.elements) {
                if (!AXWindow{element}.frame(c.platform_)) {
                    continue;
                }
                const WindowId id = c.identify(element, AXWindow{element}, app.pid, bundle);
                listed.insert(id);
                pass.seen.insert(id);
            }
            c.bookListing(app, listed, listing, pass);
        }
        c.forget(pass.seen);
        return pass;
    }
};

// The desktop, the data folder and the controller; `ControllerTest` makes it a test fixture.
class ControllerHarness {
public:
    ControllerHarness() {
        static std::atomic<int> counter{0};
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("brivola-controller-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        settingsFile_ = dataDir_ / "settings.json";
    }

    virtual ~ControllerHarness() {
        controller_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    // ---- The controller

    TilerController& make() {
        if (!controller_) {
            controller_ = std::make_unique<TilerController>(desk_.platform(), SettingsStore(settingsFile_));
            controller_->onStateChange = [this] {
                ++stateChanges_;
                stateChangeTimes_.push_back(elapsed());
            };
            controller_->onUIRequest = [this](const UIRequest& request) { requests_.push_back(request); };
        }
        return *controller_;
    }

    TilerController& start() {
        make().start();
        return *controller_;
    }

    TilerController& controller() { return make(); }
    // Releases the controller without stopping it, as the process does at exit.
    void destroy() { controller_.reset(); }

    // ---- The desktop

    SimDesktop& desk() { return desk_; }

    // Bottom-left coordinates, as screens are given; the first screen added has the menu bar.
    std::uint32_t addScreen(PlatformRect frame = {0, 0, 1440, 900},
                            std::optional<PlatformRect> visible = {}) {
        if (!visible) {
            visible = PlatformRect{frame.x, frame.y, frame.width, frame.height - 25};
        }
        return desk_.addScreen({.frame = frame, .visibleFrame = *visible});
    }

    std::int32_t launch(const std::string& bundle, const std::string& name) {
        return desk_.launchApp({.bundleIdentifier = bundle, .localizedName = name});
    }

    // Top-left coordinates.
    SimWindowId openWindow(std::int32_t pid, PlatformRect frame = {100, 100, 800, 600},
                           std::string title = "") {
        return desk_.openWindow(pid, {.title = title, .frame = frame});
    }

    PlatformRect frame(SimWindowId window) { return desk_.window(window).frame; }

    // ---- Time

    // Runs everything that falls due within that many seconds.
    void advance(double seconds) { desk_.advance(secondsSpan(seconds)); }
    // Runs everything up to that many seconds after the harness was made, to the nanosecond.
    void advanceTo(double seconds) {
        const MonoTime target = begin_ + Duration(std::llround(seconds * 1e9));
        desk_.advance(std::max(Duration{0}, target - desk_.clock().now()));
    }
    // Seconds of virtual time since the harness was made.
    double elapsed() { return toSeconds(desk_.clock().now() - begin_); }

    // ---- Files and the log

    std::filesystem::path dataDir() const { return dataDir_; }
    std::filesystem::path settingsFile() const { return settingsFile_; }
    // Beside the settings file.
    std::filesystem::path statusFile() const { return settingsFile_.parent_path() / "status.json"; }
    // Another settings file for the controller `make` builds.
    void useSettingsFile(std::filesystem::path file) { settingsFile_ = std::move(file); }

    void writeSettings(const TilerSettings& settings) { SettingsStore(settingsFile()).save(settings); }
    // What a fresh load of the file gives.
    TilerSettings savedSettings() const { return SettingsStore(settingsFile()).load(); }

    void setEnvironment(const std::string& name, const std::string& value) {
        desk_.system().facts().environment[name] = value;
    }
    void enableStatusFile() { setEnvironment("BRIVOLA_STATUS", "1"); }

    // The running app of a pid, as the workspace lists it now.
    RunningApp runningApp(std::int32_t pid) {
        for (const RunningApp& app : desk_.runningApps()) {
            if (app.pid == pid) {
                return app;
            }
        }
        ADD_FAILURE() << "no running app " << pid;
        return {};
    }

    std::optional<nlohmann::json> readStatus() const {
        std::ifstream in(statusFile());
        if (!in) {
            return std::nullopt;
        }
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    // The controller's own log lines.
    std::vector<std::string> logLines(LogLevel level) {
        std::vector<std::string> lines;
        for (const LogEntry& entry : desk_.system().allEntries()) {
            if (entry.category == "tiler" && entry.level == level) {
                lines.push_back(entry.message);
            }
        }
        return lines;
    }

    // ---- What the interface was told

    int stateChanges() const { return stateChanges_; }
    const std::vector<double>& stateChangeTimes() const { return stateChangeTimes_; }
    const std::vector<UIRequest>& requests() const { return requests_; }
    std::vector<UIRequest::FloatHUD> notices() const {
        std::vector<UIRequest::FloatHUD> shown;
        for (const UIRequest& request : requests_) {
            if (const auto* hud = std::get_if<UIRequest::FloatHUD>(&request.value)) {
                shown.push_back(*hud);
            }
        }
        return shown;
    }

    std::string firstDisplayKey() { return Displays::all(desk().platform()).front().key; }

private:
    SimDesktop desk_;
    MonoTime begin_ = desk_.clock().now();
    std::filesystem::path dataDir_;
    std::filesystem::path settingsFile_;
    std::unique_ptr<TilerController> controller_;
    int stateChanges_ = 0;
    std::vector<double> stateChangeTimes_;
    std::vector<UIRequest> requests_;
};

class ControllerTest : public ::testing::Test, public ControllerHarness {};

} // namespace brivola
