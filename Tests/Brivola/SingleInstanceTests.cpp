#include "Brivola/SingleInstance.h"
#include "Platform/QtLoop/QtRunLoop.h"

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

} // namespace
} // namespace brivola
