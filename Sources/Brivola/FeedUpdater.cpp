#include "Brivola/FeedUpdater.h"

#include "Platform/RunLoop.h"
#include "Platform/UserDefaults.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <utility>

namespace brivola {

namespace {

constexpr std::string_view automaticKey = "SUEnableAutomaticChecks";
constexpr auto firstCheckDelay = std::chrono::seconds(30);
constexpr auto checkInterval = std::chrono::hours(24);
// A feed is a small document; anything much bigger is not one.
constexpr qint64 maxFeedBytes = 4 * 1024 * 1024;

} // namespace

FeedUpdater::FeedUpdater(UpdaterDelegate& delegate, UserDefaults& defaults, RunLoop& runLoop,
                         std::string feed, std::string currentVersion, Tell tell)
    : delegate_(delegate), defaults_(defaults), runLoop_(runLoop), feed_(std::move(feed)),
      currentVersion_(std::move(currentVersion)), tell_(std::move(tell)) {}

FeedUpdater::~FeedUpdater() = default;

void FeedUpdater::startUpdater() {
    if (started_) {
        return;
    }
    started_ = true;
    network_ = std::make_unique<QNetworkAccessManager>();
    scheduleAutomatic();
}

bool FeedUpdater::automaticallyChecksForUpdates() const {
    const auto stored = defaults_.value(automaticKey);
    return stored && stored->is_boolean() ? stored->get<bool>() : true;
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on) {
    defaults_.setValue(automaticKey, on);
    if (started_) {
        scheduleAutomatic();
    }
}

void FeedUpdater::scheduleAutomatic() {
    if (!automaticallyChecksForUpdates()) {
        firstCheck_.cancel();
        dailyCheck_.cancel();
        return;
    }
    if (!dailyCheck_.isHeld()) {
        firstCheck_ = runLoop_.after(firstCheckDelay, [this] { check(false); });
        dailyCheck_ = runLoop_.every(checkInterval, [this] { check(false); });
    }
}

void FeedUpdater::checkForUpdates() {
    if (started_) {
        check(true);
    }
}

UpdateNews FeedUpdater::judge(const std::string& body, const std::string& error,
                              const std::set<std::string>& channels, const std::string& currentVersion,
                              bool userInitiated) {
    UpdateNews news;
    news.userInitiated = userInitiated;
    if (!error.empty()) {
        news.kind = UpdateNews::Kind::failed;
        news.detail = error;
        return news;
    }
    const auto items = Appcast::parse(body);
    if (!items) {
        news.kind = UpdateNews::Kind::failed;
        news.detail = "the update feed could not be read";
        return news;
    }
    news.item = Appcast::newer(*items, channels, currentVersion);
    news.kind = news.item ? UpdateNews::Kind::newer : UpdateNews::Kind::upToDate;
    return news;
}

void FeedUpdater::check(bool userInitiated) {
    if (!network_) {
        return;
    }
    if (checking_) {
        // The check under way answers this one too: the person who asked is told its outcome.
        userWaiting_ = userWaiting_ || userInitiated;
        return;
    }
    checking_ = true;
    userWaiting_ = userInitiated;
    QNetworkRequest request(QUrl(QString::fromStdString(feed_)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes) {
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        reply->deleteLater();
        checking_ = false;
        const bool userInitiated = std::exchange(userWaiting_, false);
        const std::string error =
            reply->error() == QNetworkReply::NoError ? "" : reply->errorString().toStdString();
        const std::string body = error.empty() ? reply->readAll().toStdString() : "";
        const UpdateNews news =
            judge(body, error, delegate_.allowedChannels(), currentVersion_, userInitiated);
        if (tell_ && (userInitiated || news.kind == UpdateNews::Kind::newer)) {
            tell_(news);
        }
    });
}

} // namespace brivola
