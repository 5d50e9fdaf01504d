/*
 * Puts four process-facing interfaces behind one object. Code under test uses the virtual calls,
 * while a test prepares and inspects the same members through the non-virtual setters and
 * accessors, so what it changes there shows at the next virtual call. Only log writes need
 * something from outside: the clock passed to the constructor.
 */
#pragma once

#include "Platform/LogStore.h"
#include "Platform/LoginItem.h"
#include "Platform/ProcessFacts.h"
#include "Platform/RunLoop.h"
#include "Platform/UserDefaults.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// What the simulated process knows about itself; tests edit it freely.
struct SimProcessFacts {
    std::map<std::string, std::string> environment{};
    std::int32_t pid = 100;
    std::optional<std::string> hardwareModel = "LENOVO ThinkPad X1 Carbon Gen 11";
    std::string systemVersion = "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64";
    std::string homeDirectory = "/Users/tester";
    std::optional<std::string> bundleIdentifier = "app.brivola.Brivola";
    std::string bundlePath = "/Applications/Brivola.app";
    // The transparent `std::less<>` lets bundleInfo() search with a string_view; with the default
    // comparator that `find` would not compile. The preference maps use it for the same reason.
    std::map<std::string, std::string, std::less<>> bundleInfo{{"CFBundleShortVersionString", "1.0.0"},
                                                               {"CFBundleVersion", "1"}};
};

struct SimChildProcess {
    std::string executable{};
    std::vector<std::string> arguments{};
    // Arguments compare in order, so the same ones in another order make a different start.
    bool operator==(const SimChildProcess&) const = default;
};

// The simulated process's stores and facts, all in memory: user defaults, the login item, the log store,
// process facts and the child processes it started.
class SimSystem final : public UserDefaults, public LoginItem, public LogStore, public ProcessFacts {
public:
    // The clock is kept by reference and must outlive this object.
    explicit SimSystem(const RunLoop& clock) : clock_(clock) {}

    // UserDefaults
    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;
    std::optional<nlohmann::json> foreignValue(std::string_view domain, std::string_view key) const override;
    // Not an override: the interface only reads other domains, so this is how a test fills them.
    void setForeignValue(const std::string& domain, const std::string& key, nlohmann::json value);

    // LoginItem
    LoginItemStatus status() const override { return loginStatus_; }
    void registerItem() override;
    void unregisterItem() override;
    // Sets the status directly, even while a login failure is set, and can give a status that
    // registering and unregistering never produce.
    void setLoginStatus(LoginItemStatus status) { loginStatus_ = status; }
    // The next changes fail with this description, until cleared.
    void setLoginFailure(std::optional<std::string> description) { loginFailure_ = std::move(description); }

    // LogStore
    void write(std::string_view subsystem, std::string_view category, LogLevel level,
               std::string_view message) override;
    std::optional<std::vector<LogEntry>> entries(WallTime since) const override;
    // Ignores `logReadable_`, so a test can see what was written even while entries() answers
    // nullopt.
    const std::vector<LogEntry>& allEntries() const { return log_; }
    void setLogReadable(bool readable) { logReadable_ = readable; }

    // ProcessFacts
    std::map<std::string, std::string> environment() const override { return facts_.environment; }
    std::int32_t pid() const override { return facts_.pid; }
    std::optional<std::string> hardwareModel() const override { return facts_.hardwareModel; }
    std::string systemVersion() const override { return facts_.systemVersion; }
    std::string homeDirectory() const override { return facts_.homeDirectory; }
    std::optional<std::string> bundleIdentifier() const override { return facts_.bundleIdentifier; }
    std::string bundlePath() const override { return facts_.bundlePath; }
    std::optional<std::string> bundleInfo(std::string_view key) const override;
    void startChild(const std::string& executable, const std::vector<std::string>& arguments) override;
    // A mutable reference to the live facts: the getters read them at each call, so an edit shows
    // at once.
    SimProcessFacts& facts() { return facts_; }
    const std::vector<SimChildProcess>& children() const { return children_; }
    // Later starts fail with this description, until cleared.
    void setChildFailure(std::optional<std::string> description) { childFailure_ = std::move(description); }

private:
    const RunLoop& clock_;
    std::map<std::string, nlohmann::json, std::less<>> defaults_{};
    // Domain first, then key.
    std::map<std::string, std::map<std::string, nlohmann::json, std::less<>>, std::less<>> foreign_{};
    LoginItemStatus loginStatus_ = LoginItemStatus::notRegistered;
    std::optional<std::string> loginFailure_{};
    std::vector<LogEntry> log_{};
    bool logReadable_ = true;
    SimProcessFacts facts_;
    std::vector<SimChildProcess> children_{};
    std::optional<std::string> childFailure_{};
};

} // namespace brivola
