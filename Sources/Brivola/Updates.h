#pragma once

#include "Brivola/Updater.h"
#include "TilerUI/Settings/UpdateControlling.h"

#include <map>
#include <optional>
#include <string>

namespace brivola {

class ProcessFacts;

// Connects the program to its update checker: decides from the bundle keys whether updates are set up,
// starts the checker once when allowed, and gives the settings window its view of it.
class Updates final : public UpdaterDelegate, public UpdateControlling {
public:
    Updates(const ProcessFacts& process, const UpdaterFactory& makeUpdater);
    Updates(const Updates&) = delete;
    Updates& operator=(const Updates&) = delete;

    void start();
    bool isConfigured() const { return configured_; }
    bool isRunning() const { return isRunning_; }

    std::set<std::string> allowedChannels() const override;

    bool isAvailable() const override { return configured_ && isRunning_; }
    std::optional<std::string> channelName() const override { return channel_; }
    bool automaticallyChecks() const override;
    void setAutomaticallyChecks(bool on) override;
    void checkNow() override;

    // Whether a feed address and key allow update checks: an https feed, or an http one on this machine, and
    // a key.
    static bool allowsUpdates(const std::string& feed, const std::string& key);

private:
    const ProcessFacts& process_;
    std::unique_ptr<Updater> controller_;
    std::optional<std::string> channel_;
    bool configured_ = false;
    bool isRunning_ = false;
};

} // namespace brivola
