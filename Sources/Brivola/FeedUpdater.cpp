/*
 * Runs update checks from timers or on request and turns each fetch into one piece of news. Both
 * ways lead to check(), which keeps a single fetch going at a time; the fetch's callback hands the
 * outcome to judge() and passes the news to `tell_` if it is worth telling. Nothing is checked
 * before startUpdater(), though the automatic switch can be stored earlier and is read when the
 * updater starts.
 */
#include "Brivola/FeedUpdater.h"

#include "Platform/RunLoop.h"
#include "Platform/UserDefaults.h"
#include "TilerCore/Text.h"

#include <memory>
#include <utility>

namespace brivola {

namespace {

constexpr std::string_view automaticKey = "SUEnableAutomaticChecks";
constexpr auto firstCheckDelay = std::chrono::seconds(30);
constexpr auto checkInterval = std::chrono::hours(24);
// Longer texts from the server are no version or reason a person reads, and would stall a dialog.
constexpr std::size_t shownVersionLength = 40;
constexpr std::size_t shownDetailLength = 200;
// A link longer than this is dropped rather than cut into another address.
constexpr std::size_t shownLinkLength = 2048;

std::string shown(std::string_view text, std::size_t limit) {
    // Cut the bytes first: counting characters of megabytes is itself slow.
    const std::string_view head = text.substr(0, limit * 8);
    if (head.size() == text.size() && text::characterCount(head) <= limit) {
        return std::string(text);
    }
    // The byte cut may have split a character, hence validUtf8(). One place goes to the ellipsis:
    // with a limit of 40, a text of 41 characters keeps 39 and the ellipsis.
    return text::firstCharacters(text::validUtf8(head), limit - 1) + "\u2026";
}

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
    scheduleAutomatic();
}

bool FeedUpdater::automaticallyChecksForUpdates() const {
    const auto stored = defaults_.value(automaticKey);
    // A missing value, or one that is not a boolean, counts as on.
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
        // This stops coming checks only; a fetch already under way still finishes and may report a
        // newer version.
        firstCheck_.cancel();
        dailyCheck_.cancel();
        return;
    }
    // Switching on what is already on leaves the running timers alone, so the daily count does not
    // begin again.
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
    // A network failure settles the outcome, and `body` is then not looked at.
    if (!error.empty()) {
        news.kind = UpdateNews::Kind::failed;
        news.detail = shown(error, shownDetailLength);
        return news;
    }
    const auto items = Appcast::parse(body);
    if (!items) {
        news.kind = UpdateNews::Kind::failed;
        news.detail = "the update feed could not be read";
        return news;
    }
    // The choice is made on the items as parsed; only the chosen one's texts are cut afterwards,
    // so shortening cannot change which item wins.
    news.item = Appcast::newer(*items, channels, currentVersion);
    if (news.item) {
        news.item->shortVersion = shown(news.item->shortVersion, shownVersionLength);
        news.item->title = shown(news.item->title, shownDetailLength);
        if (news.item->link.size() > shownLinkLength) {
            news.item->link.clear();
        }
    }
    news.kind = news.item ? UpdateNews::Kind::newer : UpdateNews::Kind::upToDate;
    return news;
}

void FeedUpdater::check(bool userInitiated) {
    if (!started_) {
        return;
    }
    if (checking_) {
        // The check under way answers this one too: the person who asked is told its outcome.
        userWaiting_ = userWaiting_ || userInitiated;
        return;
    }
    // Both flags are set before the fetch is made, because a bad address runs the callback inside
    // the fetch's constructor.
    checking_ = true;
    userWaiting_ = userInitiated;
    // The fetch before this one is done with: it may only now be left.
    fetch_.reset();
    fetch_ = std::make_unique<FeedFetch>(
        feed_, limits_.deadline, limits_.maxBytes, [this](const std::string& body, const std::string& error) {
            // Cleared before telling, so that a check asked for from within `tell_` starts a new
            // fetch instead of joining the finished one.
            checking_ = false;
            // Takes in requests that joined while the fetch ran, so an automatic check can end as
            // one the person asked for.
            const bool userInitiated = std::exchange(userWaiting_, false);
            const UpdateNews news =
                judge(body, error, delegate_.allowedChannels(), currentVersion_, userInitiated);
            // An automatic check keeps quiet about failures and about being up to date.
            if (tell_ && (userInitiated || news.kind == UpdateNews::Kind::newer)) {
                tell_(news);
            }
        });
}

} // namespace brivola
