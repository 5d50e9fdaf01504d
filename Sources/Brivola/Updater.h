#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace brivola {

// Answers the updater's questions.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // The channels whose items may be offered besides those without a channel.
    virtual std::set<std::string> allowedChannels() const = 0;
};

// An update checker made unstarted and started at most once.
class Updater {
public:
    virtual ~Updater() = default;

    virtual void startUpdater() = 0;
    // The stored switch; reads and writes work whether or not the updater was started.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    // A check the user asked for: its outcome is always told.
    virtual void checkForUpdates() = 0;
};

using UpdaterFactory = std::function<std::unique_ptr<Updater>(UpdaterDelegate& delegate)>;

} // namespace brivola
