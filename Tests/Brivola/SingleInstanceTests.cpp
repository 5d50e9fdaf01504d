#include "Brivola/SingleInstance.h"
#include "Platform/QtLoop/QtRunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brivola {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() {
        std::string pattern = (fs::temp_directory_path() / "brivola-instance-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    ~SingleInstanceTest() override { fs::remove_all(folder_); }

    template <typename Done> bool runUntil(Done done) {
        const MonoTime deadline = loop_.now() + 10s;
        while (!done() && loop_.now() < deadline) {
            loop_.runFor(5ms);
        }
        return done();
    }

    fs::path folder_;
    QtRunLoop loop_;
};

TEST_F(SingleInstanceTest, ALaterCopyFindsTheRunningOneAndHandsOver) {
    const fs::path socket = folder_ / "app.brivola.Brivola.instance";
    SingleInstance first(socket);
    EXPECT_FALSE(first.earlierCopyRunning());
    ASSERT_TRUE(first.claim());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };

    SingleInstance later(socket);
    EXPECT_TRUE(later.earlierCopyRunning());
    EXPECT_FALSE(later.claim());
    std::optional<std::optional<std::string>> answer;
    later.handOver([&](std::optional<std::string> error) { answer = error; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value() && reopened == 1; }));
    EXPECT_EQ(*answer, std::nullopt);

    struct stat info {};
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u); // nobody else may connect
}

TEST_F(SingleInstanceTest, ALeftoverSocketDoesNotCountAsACopy) {
    const fs::path socket = folder_ / "app.brivola.Brivola.instance";
    // A copy that died leaves its socket file behind, bound to nobody.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    ASSERT_TRUE(fs::exists(socket));
    SingleInstance next(socket);
    EXPECT_FALSE(next.earlierCopyRunning());
    EXPECT_TRUE(next.claim());

    SingleInstance nobody(folder_ / "other.instance");
    std::optional<std::optional<std::string>> answer;
    nobody.handOver([&](std::optional<std::string> error) { answer = error; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_NE(*answer, std::nullopt);
}

TEST_F(SingleInstanceTest, TheSocketLivesOnlyInAPrivateFolder) {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(SingleInstance::defaultSocket({{"XDG_RUNTIME_DIR", folder_.string()}}, "app.brivola.Brivola"),
              folder_ / "app.brivola.Brivola.instance");
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_all, fs::perm_options::replace);
    const auto fallback = SingleInstance::defaultSocket({{"XDG_RUNTIME_DIR", folder_.string()}}, "x");
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback->parent_path(), folder_);
}

TEST_F(SingleInstanceTest, EachDisplayHasACopyOfItsOwn) {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    const auto socketOn = [&](const char* display) {
        return SingleInstance::defaultSocket({{"XDG_RUNTIME_DIR", folder_.string()}, {"DISPLAY", display}},
                                             "app.brivola.Brivola")
            .value_or(fs::path());
    };
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {":1", ":1.0", true},
        {":1", "unix:1.1", true},
        {":1", ":2", false},
        {":1", ":10", false},
        {":10", "localhost:10.0", false}, // a forwarded display is another one
        {"host-a:0", "host-b:0", false},
        {"../../x:0", "../../x:0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        const fs::path a = socketOn(c.a);
        const fs::path b = socketOn(c.b);
        EXPECT_EQ(a.parent_path(), folder_);
        EXPECT_EQ(b.parent_path(), folder_);
        EXPECT_EQ(a == b, c.same);
    }
    const fs::path nested = socketOn(std::string(300, 'n').append(":0").c_str());
    EXPECT_EQ(nested.parent_path(), folder_);
    EXPECT_LT(nested.string().size(), 100u);

    // Two displays, two copies.
    SingleInstance first(socketOn(":1"));
    SingleInstance second(socketOn(":2"));
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(second.earlierCopyRunning());
    EXPECT_TRUE(second.claim());
}

// Connects without saying a word: the descriptor, or -1.
int connectQuietly(const fs::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the running copy still holds the connection open.
bool heldOpen(int fd) {
    char byte = 0;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

TEST_F(SingleInstanceTest, SilentConnectionsAreDroppedAndCannotCrowdOutACopy) {
    const fs::path socket = folder_ / "app.brivola.Brivola.instance";
    SingleInstance first(socket);
    ASSERT_TRUE(first.claim());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };

    std::vector<int> silent;
    for (int i = 0; i < 40; ++i) {
        if (const int fd = connectQuietly(socket); fd >= 0) {
            silent.push_back(fd);
        }
        loop_.runFor(1ms);
    }
    ASSERT_GE(silent.size(), 30u);
    const int partial = connectQuietly(socket);
    ASSERT_GE(partial, 0);
    ASSERT_EQ(::send(partial, "reop", 4, MSG_NOSIGNAL), 4);
    const auto open = [&] {
        return std::count_if(silent.begin(), silent.end(), heldOpen) + (heldOpen(partial) ? 1 : 0);
    };
    EXPECT_TRUE(runUntil([&] { return open() <= 16; })) << open() << " open";

    // A later copy is heard all the same.
    SingleInstance later(socket);
    std::optional<std::optional<std::string>> answer;
    later.handOver([&](std::optional<std::string> error) { answer = error; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value() && reopened == 1; }));
    EXPECT_EQ(*answer, std::nullopt);

    // Those that never finish a line go after a short while.
    EXPECT_TRUE(runUntil([&] { return open() == 0; })) << open() << " open";
    for (const int fd : silent) {
        ::close(fd);
    }
    ::close(partial);
}

TEST_F(SingleInstanceTest, ALineThatCameWhileTheCopyWasBusyIsStillAnswered) {
    const fs::path socket = folder_ / "app.brivola.Brivola.instance";
    // No time at all to say the line: its time is up before the loop reads what came.
    SingleInstance first(socket, 0ms);
    ASSERT_TRUE(first.claim());
    int reopened = 0;
    first.onReopen = [&] { ++reopened; };
    for (int round = 1; round <= 20; ++round) {
        const int later = connectQuietly(socket);
        ASSERT_GE(later, 0);
        ASSERT_EQ(::send(later, "reopen\n", 7, MSG_NOSIGNAL), 7);
        EXPECT_TRUE(runUntil([&] { return reopened == round; })) << "round " << round;
        ::close(later);
    }
}

} // namespace
} // namespace brivola
