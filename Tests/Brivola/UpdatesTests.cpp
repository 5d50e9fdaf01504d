/*
 * Tests the update path step by step: whether a feed address and key permit updates, how feed XML
 * becomes items and one of them is chosen, how raw HTTP bytes are read, and what a whole check
 * reports. The first tests put a counting fake behind Updates, while the later ones run
 * FeedUpdater against real loopback sockets. FeedServer shares the event loop with the checker, so
 * it answers just while a test runs that loop. EndlessServer answers from its own thread and
 * shares its state with the test through atomics. News is collected in a vector whose size the
 * tests assert, so a check that reports twice fails as surely as a silent one.
 */
#include "Brivola/Appcast.h"
#include "Brivola/FeedUpdater.h"
#include "Brivola/HttpResponseReader.h"
#include "Brivola/Updates.h"
#include "Platform/QtLoop/QtRunLoop.h"
#include "Platform/Sim/SimClock.h"
#include "Platform/Sim/SimSystem.h"
#include "TilerCore/Text.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brivola {
namespace {

// Stands where the checker is; remembers what was asked of it.
struct FakeUpdater final : Updater {
    // Counted and not just flagged, so that a second start passed on to the updater shows as 2.
    int starts = 0;
    int checks = 0;
    bool automatic = true;
    void startUpdater() override { ++starts; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override { automatic = on; }
    void checkForUpdates() override { ++checks; }
};

class UpdatesTest : public ::testing::Test {
protected:
    UpdatesTest() : clock_(WallTime{}), system_(clock_) {}

    // Sets the bundle info and environment before Updates is built from them. Each call replaces
    // both and points updater_ and delegate_ at the newest objects, so the tests look at an older
    // instance through its own pointer. The channel test uses delegate_ without calling start(),
    // so it relies on the factory having run by the time this returns.
    std::unique_ptr<Updates> make(std::map<std::string, std::string, std::less<>> info,
                                  std::map<std::string, std::string> environment = {}) {
        system_.facts().bundleInfo = std::move(info);
        system_.facts().environment = std::move(environment);
        return std::make_unique<Updates>(system_, [this](UpdaterDelegate& delegate) {
            delegate_ = &delegate;
            auto updater = std::make_unique<FakeUpdater>();
            // Taken before the return hands the ownership on; from then on updater_ is a borrowed
            // pointer.
            updater_ = updater.get();
            return updater;
        });
    }

    SimClock clock_;
    // Declared after clock_, because its constructor takes the clock and members are built in this
    // order.
    SimSystem system_;
    FakeUpdater* updater_ = nullptr;
    UpdaterDelegate* delegate_ = nullptr;
};

TEST_F(UpdatesTest, FeedAndKeyDecideWhetherUpdatesAreSetUp) {
    struct Case {
        const char* feed;
        const char* key;
        bool configured;
    };
    const Case cases[] = {
        {"https://updates.example.com/appcast.xml", "k3y", true},
        {"https://updates.example.com/appcast.xml", "", false},
        {"HTTPS://updates.example.com/appcast.xml", "k3y", false},
        {"http://updates.example.com/appcast.xml", "k3y", false},
        {"http://127.0.0.1:8080/appcast.xml", "k3y", true},
        {"http://localhost/appcast.xml", "k3y", true},
        {"ftp://updates.example.com/appcast.xml", "k3y", false},
        {"not an address", "k3y", false},
        {"", "k3y", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Updates::allowsUpdates(c.feed, c.key), c.configured) << c.feed << " / " << c.key;
    }
}

// Any of the narrowing variables keeps the updater from starting, even one set to an empty text.
// BRIVOLA_ALLOW_UPDATES lifts that with exactly "1": neither "yes" nor "1 " with its trailing
// space does.
TEST_F(UpdatesTest, StartsOnceAndOnlyWhenAllowed) {
    const std::map<std::string, std::string, std::less<>> good{{"SUFeedURL", "https://example.com/a.xml"},
                                                               {"SUPublicEDKey", "key"}};
    struct Case {
        std::map<std::string, std::string> environment;
        bool started;
    };
    const Case cases[] = {
        {{}, true},
        {{{"BRIVOLA_ONLY_PID", ""}}, false},
        {{{"BRIVOLA_ONLY_PID", "12"}, {"BRIVOLA_ALLOW_UPDATES", "1"}}, true},
        {{{"BRIVOLA_DATA_DIR", "/tmp/x"}, {"BRIVOLA_ALLOW_UPDATES", "yes"}}, false},
        {{{"BRIVOLA_ONLY_BUNDLE", "a"}, {"BRIVOLA_ALLOW_UPDATES", "1 "}}, false},
        {{{"BRIVOLA_STATUS", "1"}}, true}, // not one of the narrowing variables
    };
    for (const Case& c : cases) {
        auto updates = make(good, c.environment);
        updates->start();
        // The second call must not reach the updater, so the expected count stays at 1.
        updates->start();
        EXPECT_EQ(updater_->starts, c.started ? 1 : 0) << c.environment.size();
        EXPECT_EQ(updates->isAvailable(), c.started);
        // A request made without a started updater must be dropped and not kept for later, hence
        // the count of 0.
        updates->checkNow();
        EXPECT_EQ(updater_->checks, c.started ? 1 : 0);
    }
    // The address is good but there is no SUPublicEDKey, which alone is enough to keep updates
    // off.
    auto unconfigured = make({{"SUFeedURL", "https://example.com/a.xml"}});
    unconfigured->start();
    unconfigured->checkNow();
    // Neither counter can go below zero, so a sum of 0 proves that both are 0.
    EXPECT_EQ(updater_->starts + updater_->checks, 0);
    EXPECT_FALSE(unconfigured->isAvailable());
    unconfigured->setAutomaticallyChecks(false); // the switch works all the same
    EXPECT_FALSE(unconfigured->automaticallyChecks());
}

// The delegate's set follows the trimmed name: " \tbeta\t " gives {"beta"}. White space alone
// gives no name and an empty set, not a channel whose name is empty.
TEST_F(UpdatesTest, ChannelIsTrimmedAndBlankMeansNone) {
    auto beta = make({{"BrivolaChannel", " \tbeta\t "}});
    EXPECT_EQ(beta->channelName(), "beta");
    EXPECT_EQ(delegate_->allowedChannels(), (std::set<std::string>{"beta"}));
    auto blank = make({{"BrivolaChannel", " \t "}});
    EXPECT_EQ(blank->channelName(), std::nullopt);
    EXPECT_TRUE(delegate_->allowedChannels().empty());
}

// The first item carries its versions as elements, the second as attributes of its enclosure, and
// the third is on the beta channel with neither a link nor a short version. Compared as text, "9"
// would rank above "10", so a checker that did not compare numbers would pick the wrong item.
constexpr const char* feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Brivola</title>
    <item><title>1.9</title><sparkle:version>9</sparkle:version><sparkle:shortVersionString>1.9</sparkle:shortVersionString>
      <link>https://brivola.app/1.9</link></item>
    <item><title>1.10</title><link>https://brivola.app/1.10</link>
      <enclosure url="https://brivola.app/1.10.tar.gz" sparkle:version="10" sparkle:shortVersionString="1.10"/></item>
    <item><title>2.0 beta</title><sparkle:version>20</sparkle:version><sparkle:channel>beta</sparkle:channel></item>
  </channel>
</rss>)";

TEST(Appcast, PicksTheNewestItemTheChannelsAllow) {
    const auto items = Appcast::parse(feed);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    // Both versions come from the enclosure's attributes, while the link is the link element's and
    // not the archive address in the enclosure.
    EXPECT_EQ((*items)[1], (AppcastItem{"1.10", "10", "1.10", "", "https://brivola.app/1.10"}));

    // With no channel allowed, 20 is passed over as a beta and 10 wins over 9. Allowing "beta"
    // adds to the ordinary items, and an item equal to the current version is not newer, so from
    // 10 there is nothing.
    EXPECT_EQ(Appcast::newer(*items, {}, "8")->version, "10");
    EXPECT_EQ(Appcast::newer(*items, {"beta"}, "8")->version, "20");
    EXPECT_EQ(Appcast::newer(*items, {}, "10"), std::nullopt);
    // A page that is no feed and a feed that breaks off both give no list at all, which differs
    // from a list without items.
    EXPECT_EQ(Appcast::parse("<html><body>503</body></html>"), std::nullopt);
    EXPECT_EQ(Appcast::parse("<rss><channel><item>"), std::nullopt);
}

TEST(Appcast, OnlyAWebAddressIsKeptAsTheLink) {
    struct Case {
        const char* link;
        const char* kept;
    };
    const Case cases[] = {
        {"https://brivola.app/2.0", "https://brivola.app/2.0"},
        {"http://brivola.app/2.0", "http://brivola.app/2.0"},
        {"file:///home/ann/.local/share/applications/evil.desktop", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share/Brivola", ""},
        {"https://", ""},
        {"not an address", ""},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<rss><channel><item><version>30</version><link>") + c.link +
                                "</link></item></channel></rss>";
        const auto items = Appcast::parse(xml);
        ASSERT_TRUE(items && items->size() == 1u) << c.link;
        EXPECT_EQ((*items)[0].link, c.kept) << c.link;
    }
}

// Code that called itself once for each nested element would run out of stack at this depth. The
// nesting sits once inside a title, whose text must still be found, and once directly in an item,
// where it must be skipped.
TEST(Appcast, ElementsNestedFarDeeperThanTheStackGoesAreRead) {
    constexpr int depth = 200000;
    std::string nested;
    for (int i = 0; i < depth; ++i) {
        nested += "<b>";
    }
    nested += "2.0";
    for (int i = 0; i < depth; ++i) {
        nested += "</b>";
    }
    // Each nesting is 1,400,003 characters and the rest is 113, so the whole is 2,800,119. Half of
    // that, 1,400,059, ends just after the first closing title tag: the nesting is closed by then,
    // and the item, the channel and rss are still open.
    const std::string xml = "<rss><channel><item><version>30</version><title>" + nested +
                            "</title></item><item><version>31</version>" + nested + "</item></channel></rss>";
    const auto items = Appcast::parse(xml);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].title, "2.0");
    // The version element has no namespace prefix here and is read all the same.
    EXPECT_EQ((*items)[1].version, "31");
    // Unclosed, it is no feed.
    EXPECT_EQ(Appcast::parse(xml.substr(0, xml.size() / 2)), std::nullopt);
}

// Parts that are missing count as zero, so 1.2 equals 1.2.0, and leading zeros do not matter.
// Where the numbers are equal, the letters after them decide, so 1.0b comes after 1.0a. The result
// is compared with exactly -1, 0 or 1.
TEST(Appcast, VersionsCompareByNumberPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0}, {"2", "10", -1}, {"1.0b", "1.0a", 1}, {"007", "7", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Appcast::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    }
}

TEST(FeedUpdater, JudgesWhatTheFeedSays) {
    // judge() needs no network: it takes the text of the feed and the failure of the transfer, if
    // there was one. No channel is allowed here, so from version 9 it finds 1.10 and not the beta.
    const auto newer = FeedUpdater::judge(feed, "", {}, "9", true);
    EXPECT_EQ(newer.kind, UpdateNews::Kind::newer);
    EXPECT_EQ(newer.item->link, "https://brivola.app/1.10");
    EXPECT_EQ(FeedUpdater::judge(feed, "", {}, "10", false).kind, UpdateNews::Kind::upToDate);
    // A failure of the transfer is passed on word for word as the detail. The last case below
    // fails without one, because its text is no feed.
    const auto failed = FeedUpdater::judge("", "Host not found", {}, "1", true);
    EXPECT_EQ(failed.kind, UpdateNews::Kind::failed);
    EXPECT_EQ(failed.detail, "Host not found");
    EXPECT_EQ(FeedUpdater::judge("garbage", "", {}, "1", true).kind, UpdateNews::Kind::failed);
}

// The million characters of the title become 199 and an ellipsis, 200 in all. The link is dropped
// whole, since an address cut short would lead somewhere else. The feed gives no short version, so
// the version, 30, is shown in its place.
TEST(FeedUpdater, ALinkTooLongToBeAnAddressIsDroppedAndALongTitleCut) {
    const std::string xml = "<rss><channel><item><version>30</version><title>" + std::string(1'000'000, 't') +
                            "</title><link>https://brivola.app/" + std::string(5000, 'a') +
                            "</link></item></channel></rss>";
    const auto news = FeedUpdater::judge(xml, "", {}, "9", true);
    ASSERT_EQ(news.kind, UpdateNews::Kind::newer);
    EXPECT_EQ(news.item->link, "");
    EXPECT_EQ(news.item->title, std::string(199, 't') + "\u2026");
    EXPECT_EQ(news.item->shortVersion, "30");
}

} // namespace
} // namespace brivola

namespace brivola {
namespace {

// A feed served over HTTP on this machine; a held server answers only once released.
class FeedServer {
public:
    // Takes a feed's text alone; release() puts the status line and headers in front of it.
    explicit FeedServer(std::string body, bool held = false) : body_(std::move(body)), held_(held) {
        listen();
    }
    // Answers the requests in turn with these whole answers, status line and headers included; the last
    // one answers any further request.
    explicit FeedServer(std::vector<std::string> answers) : held_(false), answers_(std::move(answers)) {
        listen();
    }
    // Without a port given, the system picks a free one, so url() makes sense after this call. The
    // handlers run on the event loop of the calling thread: connections are taken and answered
    // while a test runs its loop, not in between.
    void listen() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                request_ += peer->readAll().toStdString();
                // A request may arrive in several reads, so the answer waits for the blank line
                // that ends the headers.
                if (request_.find("\r\n\r\n") == std::string::npos) {
                    return;
                }
                waiting_.push_back(peer);
                if (!held_) {
                    release();
                }
            });
        });
    }
    // Answers the peers that wait and ends the holding, so that later requests are answered as
    // they come.
    void release() {
        held_ = false;
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
            std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        // The list is emptied before the loop starts, so no peer is answered twice and asked() is
        // 0 again.
        for (QTcpSocket* peer : std::exchange(waiting_, {})) {
            // With two answers, successive requests get the indices 0, 1, 1 and so on: served_
            // keeps counting and the minimum stops at the last one.
            const std::string& given =
                answers_.empty() ? answer : answers_[std::min(served_++, answers_.size() - 1)];
            peer->write(given.data(), static_cast<qint64>(given.size()));
            // Qt sends what is still to be written before it closes. For an answer without a
            // length, this close is what marks the end of the body.
            peer->disconnectFromHost();
        }
    }
    // Counts the requests that still wait for an answer, so it has to be read before release().
    std::size_t asked() const { return waiting_.size(); }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/appcast.xml";
    }
    const std::string& request() const { return request_; }

private:
    std::string body_;
    bool held_;
    std::string request_;
    std::vector<QTcpSocket*> waiting_;
    std::vector<std::string> answers_;
    std::size_t served_ = 0;
    // Being the last member, it is destroyed first, and its sockets, which are its children, with
    // it, while the members their handlers use still exist.
    QTcpServer server_;
};

// The main loop with every delayed task due at once, so that the first automatic check starts now.
class HurriedLoop final : public RunLoop {
public:
    MonoTime now() const override { return loop_.now(); }
    WallTime wallNow() const override { return loop_.wallNow(); }
    // Drops the delay it is given. Repeated work keeps its interval below, and the clock runs at
    // its normal speed.
    Registration after(Duration, std::function<void()> work) override {
        return loop_.after(Duration{0}, std::move(work));
    }
    Registration every(Duration interval, std::function<void()> work) override {
        return loop_.every(interval, std::move(work));
    }
    void sleep(Duration span) override { loop_.sleep(span); }
    void runFor(Duration span) override { loop_.runFor(span); }
    Registration watchReadable(int fd, std::function<void()> handler) override {
        return loop_.watchReadable(fd, std::move(handler));
    }

private:
    QtRunLoop loop_;
};

// With beta allowed, the newest item of the feed above is 20 and not 10, which is why the checks
// over HTTP expect "20".
struct BetaChannel final : UpdaterDelegate {
    std::set<std::string> allowedChannels() const override { return {"beta"}; }
};

struct FeedCheckSetup {
    std::string currentVersion = "9";
    // Every delayed task due at once, the first automatic check among them.
    bool hurried = false;
    FeedLimits limits{};
};

// The checker of the feed at an address, on the main loop, with the beta channel allowed and what it told.
struct FeedCheck {
    explicit FeedCheck(const std::string& url, FeedCheckSetup setup = {})
        : loop(setup.hurried ? std::unique_ptr<RunLoop>(std::make_unique<HurriedLoop>())
                             : std::make_unique<QtRunLoop>()),
          updater(
              channels, defaults, *loop, url, setup.currentVersion,
              [this](const UpdateNews& news) { told.push_back(news); }, setup.limits) {}

    // Runs the loop until `done` holds, for at most `limit`.
    void runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
        const MonoTime deadline = loop->now() + limit;
        // The condition is looked at before each slice of 5 ms, so one that holds already costs no
        // run of the loop. Running out of time is not reported here, so callers assert what they
        // waited for.
        while (!done() && loop->now() < deadline) {
            loop->runFor(std::chrono::milliseconds(5));
        }
    }
    void runUntilTold(std::chrono::seconds limit = std::chrono::seconds(10)) {
        runUntil([this] { return !told.empty(); }, limit);
    }

    std::unique_ptr<RunLoop> loop;
    SimClock clock{WallTime{}};
    SimSystem defaults{clock};
    BetaChannel channels;
    std::vector<UpdateNews> told;
    // Declared last because it is built from the members above and its callback writes to told; it
    // is also destroyed before them.
    FeedUpdater updater;
};

// The check asked for before the start must leave no trace. Had it been kept or carried out, the
// single piece of news expected below could become two.
TEST(FeedUpdater, ACheckReadsTheFeedAndTellsWhatItFound) {
    FeedServer server(feed);
    FeedCheck check(server.url());

    check.updater.checkForUpdates(); // not started: nothing
    check.updater.startUpdater();
    check.updater.checkForUpdates();
    check.runUntilTold();
    const std::vector<UpdateNews>& told = check.told;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, UpdateNews::Kind::newer);
    EXPECT_TRUE(told[0].userInitiated);
    EXPECT_EQ(told[0].item->version, "20");
    EXPECT_TRUE(server.request().starts_with("GET /appcast.xml HTTP/1.1\r\n")) << server.request();

    check.updater.setAutomaticallyChecksForUpdates(false);
    // The choice must be written to the defaults as a JSON false and not just held in memory.
    EXPECT_EQ(check.defaults.value("SUEnableAutomaticChecks"), nlohmann::json(false));
    EXPECT_FALSE(check.updater.automaticallyChecksForUpdates());
}

} // namespace
} // namespace brivola

namespace brivola {
namespace {

// What one check the person asked for tells, against the server at `url`; with `alsoUntil`, the wait goes
// on until that holds too.
std::vector<UpdateNews> checkAgainst(const std::string& url, const std::function<bool()>& alsoUntil = {}) {
    FeedCheck check(url);
    check.updater.startUpdater();
    check.updater.checkForUpdates();
    // If the time runs out, the vector comes back empty, which the callers' assertion of its size
    // catches.
    check.runUntil([&] { return !check.told.empty() && (!alsoUntil || alsoUntil()); },
                   std::chrono::seconds(20));
    // This is a copy: the checker, its loop and its news end with this function.
    return check.told;
}

// Cuts the body into pieces of 100 bytes with their sizes in hexadecimal: 250 bytes go out as 64,
// 64 and 32. Each size carries an extension and the end a trailer line, both of which the reader
// has to skip.
std::string chunked(std::string_view body) {
    std::string encoded = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 100) {
        const std::string_view piece = body.substr(at, 100);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        encoded += std::string(size) + ";x=y\r\n" + std::string(piece) + "\r\n";
    }
    return encoded + "0\r\nX-Trailer: 1\r\n\r\n";
}

TEST(FeedUpdater, AnswersOfEveryShapeAreReadAndTheTextsShownAreCut) {
    // Once, this fits under the cap of 4 MiB, or 4,194,304 bytes; two answers of it make 6,000,000
    // and do not. Sent in chunks it grows by 10 bytes for each 100, to about 3.3 million, and
    // still fits.
    const std::string huge(3'000'000, '7');
    const std::string hugeVersion =
        "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
        "<channel><item><sparkle:version>30</sparkle:version>"
        "<sparkle:shortVersionString>3." +
        huge + "</sparkle:shortVersionString></item></channel></rss>";
    struct Case {
        std::string name;
        std::vector<std::string> answers;
        UpdateNews::Kind kind;
        std::string shown; // the version or the failure, as far as it is shown whole
        bool cut = false;  // the text goes on beyond `shown` and is cut
    };
    // The beta item has no short version, so its version, 20, is what is shown. A case with a
    // single answer gives that answer to each request, which is how the feed can be moved without
    // end.
    const std::vector<Case> cases = {
        {"chunked", {chunked(feed)}, UpdateNews::Kind::newer, "20"},
        {"up to the end of the connection",
         {std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + feed},
         UpdateNews::Kind::newer,
         "20"},
        {"moved, then found",
         {"HTTP/1.1 302 Found\r\nLocation: /moved.xml\r\nContent-Length: 0\r\n\r\n", chunked(feed)},
         UpdateNews::Kind::newer,
         "20"},
        {"moved without end",
         {"HTTP/1.1 301 Moved\r\nLocation: /again.xml\r\nContent-Length: 0\r\n\r\n"},
         UpdateNews::Kind::failed,
         "the update feed was moved too often"},
        // Each answer is under the cap, and together they are over it.
        {"moved, each time with 3 MB",
         {"HTTP/1.1 301 Moved\r\nLocation: /again.xml\r\nContent-Length: 3000000\r\n\r\n" + huge},
         UpdateNews::Kind::failed,
         "the update feed is too large"},
        {"not found",
         {"HTTP/1.1 404 Not Found\r\n\r\n"},
         UpdateNews::Kind::failed,
         "the update server answered 404 Not Found"},
        {"a reason of 4 MB",
         {"HTTP/1.1 500 " + std::string(4'000'000, 'r') + "\r\nContent-Length: 0\r\n\r\n"},
         UpdateNews::Kind::failed,
         "the update server answered 500 rrr",
         true},
        {"a version of 3 MB", {chunked(hugeVersion)}, UpdateNews::Kind::newer, "3.777", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedServer server(c.answers);
        const std::vector<UpdateNews> told = checkAgainst(server.url());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, c.kind) << told[0].detail;
        // News of a newer version has its text in the item; otherwise the text is the detail, and
        // the item is not touched.
        const std::string& text =
            told[0].kind == UpdateNews::Kind::newer ? told[0].item->shortVersion : told[0].detail;
        if (!c.cut) {
            EXPECT_EQ(text, c.shown);
        } else {
            EXPECT_TRUE(text.starts_with(c.shown)) << text.substr(0, 100);
            EXPECT_TRUE(text.ends_with("\u2026"));
            // Counted in characters because the ellipsis takes three bytes in UTF-8: a text of 200
            // characters can be 202 bytes long.
            EXPECT_LE(text::characterCount(text), 200u);
        }
    }
}

// The results done and failed have to last. In the first case the body is complete at "hello", and
// the bytes of " and more" that follow one by one must change neither the body nor the result.
TEST(HttpResponseReader, ReadsTheSameAnswerWhetherItComesWholeOrAByteAtATime) {
    struct Case {
        std::string answer;
        HttpResponseReader::Progress progress; // after the last byte, before the connection closes
        std::string body;
    };
    // The second answer brings an interim 100 to skip, line ends without a carriage return and an
    // encoding name with a capital. The third has no length, so it stays at more until the
    // connection closes.
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", HttpResponseReader::Progress::done,
         "hello"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\nTransfer-Encoding: Chunked\n\n3\nabc\n0\n\n",
         HttpResponseReader::Progress::done, "abc"},
        {"HTTP/1.0 200\r\n\r\nuntil the end", HttpResponseReader::Progress::more, "until the end"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\n", HttpResponseReader::Progress::failed, ""},
        {"SSH-2.0-OpenSSH\r\n", HttpResponseReader::Progress::failed, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", HttpResponseReader::Progress::failed,
         ""},
        // The header lines count against the cap of 128 bytes as the body does.
        {"HTTP/1.1 200 OK\r\nX-Padding: " + std::string(120, 'a') + "\r\n",
         HttpResponseReader::Progress::failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.substr(0, 40));
        // The padded answer is 17 bytes of status line and 133 of header line, 150 against this
        // cap of 128.
        HttpResponseReader whole(128);
        EXPECT_EQ(whole.take(c.answer), c.progress);
        HttpResponseReader bytes(128);
        HttpResponseReader::Progress last = HttpResponseReader::Progress::more;
        for (char byte : c.answer) {
            last = bytes.take(std::string_view(&byte, 1));
        }
        EXPECT_EQ(last, c.progress);
        EXPECT_EQ(whole.body(), c.body);
        EXPECT_EQ(bytes.body(), c.body);
        // The wording of a failure must not depend on how the bytes were split either.
        EXPECT_EQ(whole.failure(), bytes.failure());
    }
}

TEST(FeedUpdater, ACheckAskedForDuringAnAutomaticOneIsAnswered) {
    FeedServer server(feed, true);
    // The current version is the newest one in the feed, so there is nothing new to find.
    FeedCheck check(server.url(), {.currentVersion = "20", .hurried = true});

    check.updater.startUpdater();
    check.runUntil([&] { return server.asked() != 0; });
    ASSERT_EQ(server.asked(), 1u); // the automatic check waits for its answer
    // The automatic check's request is already out and still unanswered, so the person's wish has
    // to be attached to it and make its result one that is told.
    check.updater.checkForUpdates();
    server.release();
    check.runUntilTold();
    const std::vector<UpdateNews>& told = check.told;
    // Up to date: an automatic check alone would have said nothing.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, UpdateNews::Kind::upToDate);
    EXPECT_TRUE(told[0].userInitiated);
}

} // namespace
} // namespace brivola

namespace brivola {
namespace {

// A server on a thread of its own whose answer never ends: a byte every tenth of a second, or as fast as
// the socket takes it, in the body or in header lines that never stop. It counts what it handed to the
// socket.
class EndlessServer {
public:
    enum class Pace { trickle, flood, headerFlood };

    // Binding to port 0 lets the system choose, and getsockname reads the choice back. The thread
    // starts last; a client may connect even before it accepts, because the listening socket
    // queues connections.
    explicit EndlessServer(Pace pace) : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
        thread_ = std::thread([this, pace] { serve(pace); });
    }
    // stop_ is set before the shutdowns, so that the thread finds it set when they wake it from a
    // blocked accept or send. The listener is closed after the join, when the thread can no longer
    // use its number.
    ~EndlessServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        if (const int peer = peer_.load(); peer >= 0) {
            ::shutdown(peer, SHUT_RDWR);
        }
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/appcast.xml"; }
    // The bytes sent until the client went away; none while it is still there.
    std::optional<std::uint64_t> sentBeforeTheClientLeft() const {
        // serve() sets left_ after its last addition to sent_, so once left_ is seen the count is
        // final.
        return left_ ? std::optional(sent_.load()) : std::nullopt;
    }

private:
    void serve(Pace pace) {
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            return;
        }
        peer_ = peer;
        // The header flood stops after the status line, so whatever follows is still a header. The
        // other paces finish the headers without a length, which leaves the body open until the
        // connection ends.
        const std::string head = pace == Pace::headerFlood
                                     ? "HTTP/1.1 200 OK\r\n"
                                     : "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\n"
                                       "Connection: close\r\n\r\n<rss><channel>";
        std::string chunk(pace == Pace::trickle ? 1 : 65536, ' ');
        if (pace == Pace::headerFlood) {
            // The 65536 bytes hold 1024 lines of 11 + 51 + 2 = 64 bytes, so the chunk can be sent
            // again and again without breaking a line.
            for (std::size_t line = 0; line + 64 <= chunk.size(); line += 64) {
                chunk.replace(line, 64, "X-Padding: " + std::string(51, 'a') + "\r\n");
            }
        }
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and end the test program.
        bool open = ::send(peer, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        while (open && !stop_) {
            if (pace == Pace::trickle) {
                // The pause doubles as the watch for the client hanging up.
                pollfd watch{peer, POLLIN, 0};
                // The client's request wakes the poll as well and is eaten here byte by byte. A
                // recv of 0 is the hang-up; 100 ms without either lets one byte go out below.
                if (::poll(&watch, 1, 100) > 0) {
                    char byte = 0;
                    open = ::recv(peer, &byte, 1, MSG_DONTWAIT) > 0;
                    continue;
                }
            }
            const ssize_t n = ::send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            open = n > 0;
            // A failed send returns -1, which would turn into a huge number if it were added.
            sent_ += open ? static_cast<std::uint64_t>(n) : 0;
        }
        // When the destructor ended the loop, it was not the client that left.
        left_ = !stop_;
        peer_ = -1;
        ::close(peer);
    }

    int listener_;
    int port_ = 0;
    std::atomic<int> peer_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> left_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::thread thread_;
};

TEST(FeedUpdater, AFeedWithoutEndIsCutOffAtTheSizeCapAsItArrives) {
    // Header lines count against the cap as the body does.
    for (const EndlessServer::Pace pace : {EndlessServer::Pace::flood, EndlessServer::Pace::headerFlood}) {
        SCOPED_TRACE(pace == EndlessServer::Pace::flood ? "in the body" : "in header lines");
        EndlessServer server(pace);
        // The news can be told before the server's thread notices the closed connection, so the
        // wait needs both before the count is read.
        const std::vector<UpdateNews> told =
            checkAgainst(server.url(), [&] { return server.sentBeforeTheClientLeft().has_value(); });
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, UpdateNews::Kind::failed);
        EXPECT_EQ(told[0].detail, "the update feed is too large");
        ASSERT_TRUE(server.sentBeforeTheClientLeft());
        // The cap is 4 MiB; the sockets on both sides may hold a few more.
        EXPECT_LT(*server.sentBeforeTheClientLeft(), 20u << 20);
    }
}

// A byte comes about every 100 ms, so a time limit that began anew with each byte would never run
// out. The 1500 ms have to cover the check as a whole.
TEST(FeedUpdater, ACheckEndsAtItsDeadlineHoweverTheServerSpreadsItsBytes) {
    EndlessServer server(EndlessServer::Pace::trickle);
    FeedCheck check(server.url(), {.hurried = true, .limits = {.deadline = std::chrono::milliseconds(1500)}});
    check.updater.startUpdater(); // the automatic check starts at once
    // Gives the automatic check time to get under way, far short of its deadline, before the
    // person asks.
    check.loop->runFor(std::chrono::milliseconds(200));
    check.updater.checkForUpdates(); // answered by the check under way
    check.runUntilTold();
    const std::vector<UpdateNews>& told = check.told;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, UpdateNews::Kind::failed);
    EXPECT_EQ(told[0].detail, "the update server took too long to answer");
    EXPECT_TRUE(told[0].userInitiated);
}

} // namespace
} // namespace brivola
