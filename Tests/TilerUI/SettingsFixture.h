/*
 * Gives the settings tests a simulated desktop, a real controller that saves to a temporary file,
 * and on request a model over both. Edits run from the model through the controller into that
 * file, while two callbacks count the changes reported on the way. Texts to copy and addresses to
 * open land in vectors, where a test can read them back.
 */
#pragma once

#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Settings/SettingsModel.h"
#include "TilerUI/Settings/UpdateControlling.h"

#include <QGuiApplication>
#include <QScreen>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace brivola {

// An update controller whose answers a test sets.
class FakeUpdates final : public UpdateControlling {
public:
    bool available = true;
    std::optional<std::string> channel;
    bool automatic = false;
    int checks = 0;

    bool isAvailable() const override { return available; }
    std::optional<std::string> channelName() const override { return channel; }
    bool automaticallyChecks() const override { return automatic; }
    void setAutomaticallyChecks(bool on) override { automatic = on; }
    void checkNow() override { ++checks; }
};

// A controller on a simulated desktop with one 1440 x 900 screen, its own settings file, and the
// settings model over it; what the model copied and opened is kept.
class SettingsFixture : public testing::Test {
protected:
    SettingsFixture() {
        // The process id keeps parallel test processes apart, the counter the fixtures within one
        // process.
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("brivola-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A directory left by an earlier process with the same id would otherwise hand its old
        // settings to the controller.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        desk.addScreen({.frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}});
        // The off-screen platform's own screen, so that a window on it is on the simulated one.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            desk.setScreenFrames(desk.screens().front().screenNumber.value_or(0),
                                 {0, 0, double(area.width()), double(area.height())});
        }
        controller =
            std::make_unique<TilerController>(desk.platform(), SettingsStore(dataDir / "settings.json"));
        controller->onStateChange = [this] { ++stateChanges; };
    }

    // The model refers to the controller, so it goes first, and the directory goes after both. The
    // error code overload keeps a failed removal from throwing out of the destructor.
    ~SettingsFixture() override {
        model.reset();
        controller.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // A second call replaces the model, so a reference from an earlier call must not be used after
    // it.
    SettingsModel& makeModel(UpdateControlling* withUpdates = nullptr) {
        model = std::make_unique<SettingsModel>(
            desk.platform(), *controller, withUpdates,
            SettingsModel::Outlets{[this](const std::string& text) { copied.push_back(text); },
                                   [this](const std::string& url) { opened.push_back(url); }});
        model->onChange = [this] { ++modelChanges; };
        return *model;
    }

    // A new store on the controller's path, so that load() reads what was saved, not what the
    // controller remembers.
    SettingsStore store() const { return SettingsStore(dataDir / "settings.json"); }

    SimDesktop desk;
    std::filesystem::path dataDir;
    std::unique_ptr<TilerController> controller;
    std::unique_ptr<SettingsModel> model;
    std::vector<std::string> copied;
    std::vector<std::string> opened;
    int stateChanges = 0;
    int modelChanges = 0;
};

} // namespace brivola
