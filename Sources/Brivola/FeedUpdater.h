#pragma once

#include "Brivola/Appcast.h"
#include "Brivola/FeedFetch.h"
#include "Brivola/Updater.h"
#include "Platform/Registration.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brivola {

class ProcessFacts;
class RunLoop;
class UserDefaults;

// What one check found, for the person.
struct UpdateNews {
    enum class Kind { newer, upToDate, failed };
    Kind kind = Kind::upToDate;
    bool userInitiated = false;
    std::optional<AppcastItem> item; // with `newer`
    std::string detail;              // the failure, with `failed`

    bool operator==(const UpdateNews&) const = default;
};

// What one check of the feed may take before it gives up.
struct FeedLimits {
    // From the request to the last byte, however the server spreads its bytes.
    std::chrono::milliseconds deadline = std::chrono::seconds(30);
    // A feed is a small document; anything much bigger is not one.
    std::size_t maxBytes = 4 * 1024 * 1024;

    bool operator==(const FeedLimits&) const = default;
};

// The update checker: reads the feed over the network, picks the newest item the channels allow and tells
// the person when it is newer than this build. It downloads and installs nothing. Automatic checks run
// once a day while the switch is on.
class FeedUpdater final : public Updater {
public:
    using Tell = std::function<void(const UpdateNews&)>;

    // `currentVersion` is the running build number, `feed` the feed's address.
    FeedUpdater(UpdaterDelegate& delegate, UserDefaults& defaults, RunLoop& runLoop, std::string feed,
                std::string currentVersion, Tell tell, FeedLimits limits = {});
    ~FeedUpdater() override;

    void startUpdater() override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    void checkForUpdates() override;

    // Works out what a fetched feed means; `error` is the network's failure, empty when it answered. The
    // texts meant for the person are cut to a length a dialog can show.
    static UpdateNews judge(const std::string& body, const std::string& error,
                            const std::set<std::string>& channels, const std::string& currentVersion,
                            bool userInitiated);

private:
    void check(bool userInitiated);
    void scheduleAutomatic();

    UpdaterDelegate& delegate_;
    UserDefaults& defaults_;
    RunLoop& runLoop_;
    std::string feed_;
    std::string currentVersion_;
    Tell tell_;
    FeedLimits limits_;
    bool started_ = false;
    bool checking_ = false;
    // The person asked for the check under way, or for one while it ran.
    bool userWaiting_ = false;
    std::unique_ptr<FeedFetch> fetch_;
    Registration firstCheck_;
    Registration dailyCheck_;
};

} // namespace brivola
