#include "Brivola/Appcast.h"
#include "Brivola/FeedUpdater.h"
#include "Brivola/Updates.h"
#include "Platform/QtLoop/QtRunLoop.h"
#include "Platform/Sim/SimClock.h"
#include "Platform/Sim/SimSystem.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// Stands where the checker is; remembers what was asked of it.
struct FakeUpdater final : Updater {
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

    std::unique_ptr<Updates> make(std::map<std::string, std::string, std::less<>> info,
                                  std::map<std::string, std::string> environment = {}) {
        system_.facts().bundleInfo = std::move(info);
        system_.facts().environment = std::move(environment);
        return std::make_unique<Updates>(system_, [this](UpdaterDelegate& delegate) {
            delegate_ = &delegate;
            auto updater = std::make_unique<FakeUpdater>();
            updater_ = updater.get();
            return updater;
        });
    }

    SimClock clock_;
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
        updates->start();
        EXPECT_EQ(updater_->starts, c.started ? 1 : 0) << c.environment.size();
        EXPECT_EQ(updates->isAvailable(), c.started);
        updates->checkNow();
        EXPECT_EQ(updater_->checks, c.started ? 1 : 0);
    }
    auto unconfigured = make({{"SUFeedURL", "https://example.com/a.xml"}});
    unconfigured->start();
    unconfigured->checkNow();
    EXPECT_EQ(updater_->starts + updater_->checks, 0);
    EXPECT_FALSE(unconfigured->isAvailable());
    unconfigured->setAutomaticallyChecks(false); // the switch works all the same
    EXPECT_FALSE(unconfigured->automaticallyChecks());
}

TEST_F(UpdatesTest, ChannelIsTrimmedAndBlankMeansNone) {
    auto beta = make({{"BrivolaChannel", " \tbeta\t "}});
    EXPECT_EQ(beta->channelName(), "beta");
    EXPECT_EQ(delegate_->allowedChannels(), (std::set<std::string>{"beta"}));
    auto blank = make({{"BrivolaChannel", " \t "}});
    EXPECT_EQ(blank->channelName(), std::nullopt);
    EXPECT_TRUE(delegate_->allowedChannels().empty());
}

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
    EXPECT_EQ((*items)[1], (AppcastItem{"1.10", "10", "1.10", "", "https://brivola.app/1.10"}));

    EXPECT_EQ(Appcast::newer(*items, {}, "8")->version, "10");
    EXPECT_EQ(Appcast::newer(*items, {"beta"}, "8")->version, "20");
    EXPECT_EQ(Appcast::newer(*items, {}, "10"), std::nullopt);
    EXPECT_EQ(Appcast::parse("<html><body>503</body></html>"), std::nullopt);
    EXPECT_EQ(Appcast::parse("<rss><channel><item>"), std::nullopt);
}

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
    const auto newer = FeedUpdater::judge(feed, "", {}, "9", true);
    EXPECT_EQ(newer.kind, UpdateNews::Kind::newer);
    EXPECT_EQ(newer.item->link, "https://brivola.app/1.10");
    EXPECT_EQ(FeedUpdater::judge(feed, "", {}, "10", false).kind, UpdateNews::Kind::upToDate);
    const auto failed = FeedUpdater::judge("", "Host not found", {}, "1", true);
    EXPECT_EQ(failed.kind, UpdateNews::Kind::failed);
    EXPECT_EQ(failed.detail, "Host not found");
    EXPECT_EQ(FeedUpdater::judge("garbage", "", {}, "1", true).kind, UpdateNews::Kind::failed);
}

} // namespace
} // namespace brivola

namespace brivola {
namespace {

// A feed served once over HTTP on this machine.
class FeedServer {
public:
    explicit FeedServer(std::string body) : body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                request_ += peer->readAll().toStdString();
                if (request_.find("\r\n\r\n") == std::string::npos) {
                    return;
                }
                const std::string answer =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                    std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
                peer->write(answer.data(), static_cast<qint64>(answer.size()));
                peer->disconnectFromHost();
            });
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/appcast.xml";
    }
    const std::string& request() const { return request_; }

private:
    std::string body_;
    std::string request_;
    QTcpServer server_;
};

struct BetaChannel final : UpdaterDelegate {
    std::set<std::string> allowedChannels() const override { return {"beta"}; }
};

TEST(FeedUpdater, ACheckReadsTheFeedAndTellsWhatItFound) {
    FeedServer server(feed);
    QtRunLoop loop;
    SimClock clock(WallTime{});
    SimSystem defaults(clock);
    BetaChannel channels;
    std::vector<UpdateNews> told;
    FeedUpdater updater(channels, defaults, loop, server.url(), "9",
                        [&](const UpdateNews& news) { told.push_back(news); });

    updater.checkForUpdates(); // not started: nothing
    updater.startUpdater();
    updater.checkForUpdates();
    const MonoTime deadline = loop.now() + std::chrono::seconds(10);
    while (told.empty() && loop.now() < deadline) {
        loop.runFor(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, UpdateNews::Kind::newer);
    EXPECT_TRUE(told[0].userInitiated);
    EXPECT_EQ(told[0].item->version, "20");
    EXPECT_TRUE(server.request().starts_with("GET /appcast.xml HTTP/1.1\r\n")) << server.request();

    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(defaults.value("SUEnableAutomaticChecks"), nlohmann::json(false));
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
}

} // namespace
} // namespace brivola
