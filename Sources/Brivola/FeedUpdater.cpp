#include "Brivola/FeedUpdater.h"

#include "Platform/RunLoop.h"
#include "Platform/UserDefaults.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

namespace brivola {

namespace {

constexpr std::string_view automaticKey = "SUEnableAutomaticChecks";
constexpr auto firstCheckDelay = std::chrono::seconds(30);
constexpr auto checkInterval = std::chrono::hours(24);
// What the network layer may hold for us unread: it stops reading from the server beyond that.
constexpr qint64 readBuffer = 64 * 1024;

// One check under way: the body as it arrives, and why it was cut short.
struct Transfer {
    QByteArray body;
    std::string failure;
};

} // namespace

FeedUpdater::FeedUpdater(UpdaterDelegate& delegate, UserDefaults& defaults, RunLoop& runLoop,
                         std::string feed, std::string currentVersion, Tell tell, FeedLimits limits)
    : delegate_(delegate), defaults_(defaults), runLoop_(runLoop), feed_(std::move(feed)),
      currentVersion_(std::move(currentVersion)), tell_(std::move(tell)), limits_(limits) {}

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
    QNetworkReply* reply = network_->get(request);
    // The body is taken as it arrives, and the network layer reads no further ahead than this: the size
    // cap stops the transfer before more than a little past it has come in.
    reply->setReadBufferSize(readBuffer);
    auto transfer = std::make_shared<Transfer>();
    const qint64 maxBytes = limits_.maxBytes;
    const auto cut = [reply, transfer](std::string failure) {
        if (transfer->failure.empty()) {
            transfer->failure = std::move(failure);
        }
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, cut] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            cut("the update feed is too large");
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, maxBytes, cut] {
        transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > maxBytes) {
            cut("the update feed is too large");
        }
    });
    // The network's own timeout only counts silence: a server that sends a byte now and then would hold
    // the check, and every check asked for meanwhile, for as long as it liked.
    QTimer::singleShot(limits_.deadline, reply, [cut] { cut("the update server took too long to answer"); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, transfer, maxBytes] {
        reply->deleteLater();
        checking_ = false;
        const bool userInitiated = std::exchange(userWaiting_, false);
        if (transfer->failure.empty() && reply->error() == QNetworkReply::NoError) {
            transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
            if (transfer->body.size() > maxBytes) {
                transfer->failure = "the update feed is too large";
            }
        }
        const std::string error = !transfer->failure.empty() ? transfer->failure
                                  : reply->error() != QNetworkReply::NoError
                                      ? reply->errorString().toStdString()
                                      : "";
        const std::string body = error.empty() ? transfer->body.toStdString() : "";
        const UpdateNews news =
            judge(body, error, delegate_.allowedChannels(), currentVersion_, userInitiated);
        if (tell_ && (userInitiated || news.kind == UpdateNews::Kind::newer)) {
            tell_(news);
        }
    });
}

} // namespace brivola
