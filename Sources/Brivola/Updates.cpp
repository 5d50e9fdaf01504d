/*
 * Gates the update checker behind the bundle's settings and the environment. The constructor reads
 * the channel, feed and key and makes the checker unstarted; `start` may then start it, and only
 * after that does `checkNow` pass a request on. The automatic-check switch goes straight to the
 * checker, started or not.
 */
#include "Brivola/Updates.h"

#include "Platform/ProcessFacts.h"
#include "TilerCore/Text.h"

#include <QUrl>

namespace brivola {

namespace {

// The scheme exactly as written (an address parser would fold its case), and the host.
std::optional<std::pair<std::string, std::string>> schemeAndHost(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    // The scheme comes from the raw text, so "HTTPS" stays in capitals and `allowsUpdates` turns
    // it down.
    return std::pair{text.substr(0, colon), url.host().toStdString()};
}

} // namespace

bool Updates::allowsUpdates(const std::string& feed, const std::string& key) {
    const auto parts = schemeAndHost(feed);
    const bool secure = parts && parts->first == "https";
    const bool local =
        parts && parts->first == "http" && (parts->second == "127.0.0.1" || parts->second == "localhost");
    return (secure || local) && !key.empty();
}

Updates::Updates(const ProcessFacts& process, const UpdaterFactory& makeUpdater) : process_(process) {
    if (auto channel = process.bundleInfo("BrivolaChannel")) {
        // A channel of blanks alone counts as none.
        std::string trimmed = text::trimmedBlanks(*channel);
        if (!trimmed.empty()) {
            channel_ = std::move(trimmed);
        }
    }
    configured_ = allowsUpdates(process.bundleInfo("SUFeedURL").value_or(""),
                                process.bundleInfo("SUPublicEDKey").value_or(""));
    // Made last, so that a checker which asks its delegate for channels at once finds them set.
    // The factory must not return null, as the pointer is used unchecked.
    controller_ = makeUpdater(*this);
}

void Updates::start() {
    const auto environment = process_.environment();
    // Being set is enough here, even to an empty value; the override below must be exactly "1",
    // and it cannot stand in for a missing feed or key.
    const bool narrowed = environment.contains("BRIVOLA_DATA_DIR") ||
                          environment.contains("BRIVOLA_ONLY_BUNDLE") ||
                          environment.contains("BRIVOLA_ONLY_PID");
    if (narrowed) {
        const auto allow = environment.find("BRIVOLA_ALLOW_UPDATES");
        if (!configured_ || allow == environment.end() || allow->second != "1") {
            return;
        }
    } else if (!configured_) {
        return;
    }
    if (isRunning_) {
        return;
    }
    controller_->startUpdater();
    isRunning_ = true;
}

std::set<std::string> Updates::allowedChannels() const {
    if (channel_) {
        return {*channel_};
    }
    return {};
}

bool Updates::automaticallyChecks() const {
    return controller_->automaticallyChecksForUpdates();
}

void Updates::setAutomaticallyChecks(bool on) {
    controller_->setAutomaticallyChecksForUpdates(on);
}

void Updates::checkNow() {
    if (configured_ && isRunning_) {
        controller_->checkForUpdates();
    }
}

} // namespace brivola
