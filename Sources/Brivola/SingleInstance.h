#pragma once

#include "Brivola/InstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace brivola {

// The instance channel as a local socket that only this user can reach, one for each X display. A later copy
// that connects and says "reopen" is answered "ok", then the running copy opens. A connection that says no
// whole line soon is dropped, and only a few may be open at once.
class SingleInstance final : public InstanceChannel {
public:
    // `messageTime`: how long a connection has to say its line.
    explicit SingleInstance(std::filesystem::path socket,
                            std::chrono::milliseconds messageTime = std::chrono::milliseconds(2000));
    ~SingleInstance() override;

    // The socket of `bundleID` on the environment's X display, in the user's runtime folder
    // ($XDG_RUNTIME_DIR, else a private folder in /tmp); none when no folder that only this user can reach
    // is to be had.
    static std::optional<std::filesystem::path>
    defaultSocket(const std::map<std::string, std::string>& environment, const std::string& bundleID);

    bool earlierCopyRunning() override;
    bool claim() override;
    void handOver(std::function<void(std::optional<std::string> error)> done) override;

private:
    void accept();
    // Answers a connection's line once it is whole; false while it is not. `readWaiting` first takes in
    // what the socket holds but the loop has not read yet.
    bool serve(QLocalSocket& peer, bool readWaiting);

    std::filesystem::path socket_;
    std::chrono::milliseconds messageTime_;
    std::unique_ptr<QLocalServer> server_;
    // The connections still open, oldest first.
    std::vector<QPointer<QLocalSocket>> peers_;
    int lock_ = -1;
};

} // namespace brivola
