/*
 * Runs a private dbus-daemon for tests and serves a small settings portal on it. PrivateBus writes
 * a configuration into its own temporary folder, starts the daemon and reads the address it
 * prints; connect then opens named connections to that address. PortalStandIn keeps settings by
 * group and key, answers ReadAll from them and signals each change made through set. If the daemon
 * can't be started the address stays empty, which tests must check before they connect.
 */
#include "PortalStandIn.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brivola {

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// FOLDER is a placeholder that the constructor replaces with the bus's own folder, so the daemon
// makes its socket there.
constexpr const char* configuration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=FOLDER</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart and the counter keeps buses within one run
    // apart, as in brivola-bus-4242-0 and brivola-bus-4242-1. Process ids get reused, so leftovers
    // under the same name are removed first.
    folder_ = std::filesystem::temp_directory_path() /
              ("brivola-bus-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::string text = configuration;
    text.replace(text.find("FOLDER"), 6, folder_.string());
    const std::filesystem::path config = folder_ / "session.conf";
    // The temporary stream is closed at the end of this statement, so the file is fully written
    // before the daemon reads it.
    std::ofstream(config) << text;

    int out[2];
    if (::pipe(out) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the pipe's write end, which is where --print-address=1
    // sends the address. The --nofork option keeps the daemon as our direct child, so the
    // destructor can signal it and wait for it.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string configArgument = "--config-file=" + config.string();
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArgument.c_str()),
                    const_cast<char*>("--print-address=1"), const_cast<char*>("--nofork"), nullptr};
    const int spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        // A failed spawn leaves the pid unspecified; -1 makes the destructor skip the kill.
        pid_ = -1;
        ::close(out[0]);
        return;
    }
    // The daemon prints its address once it listens.
    std::string line;
    char c = 0;
    // Blocks until the daemon has printed a full line. Our copy of the write end is closed by now,
    // so a daemon that exits early ends the loop with an end of file instead of hanging it.
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(out[0]);
    address_ = QString::fromStdString(line);
}

// Connections are closed before the daemon is stopped, and the folder goes last because the
// daemon's socket lies in it.
PrivateBus::~PrivateBus() {
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    // Zero or a negative pid would make kill signal a group of processes instead of one. The wait
    // afterwards keeps the ended daemon from staying behind as a zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    // The overload with an error code is used so that a failed removal doesn't throw out of the
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // Qt keeps connections by name for the process: one of another bus must not be handed back.
    const QString unique = name + "-" + QString::fromStdString(folder_.filename().string());
    // The full name is kept because the destructor must disconnect by the same name.
    connections_ << unique;
    return QDBusConnection::connectToBus(address_, unique);
}

PortalStandIn::PortalStandIn(QDBusConnection bus,
                             const std::map<std::pair<QString, QString>, QVariant>& initial)
    : bus_(std::move(bus)) {
    // Qt must know this nested map type before it can send it as the answer to ReadAll.
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    for (const auto& [setting, value] : initial) {
        settings_[setting.first][setting.second] = value;
    }
    // The object is registered before the service name, so a client that reacts to the name finds
    // the portal ready to answer.
    bus_.registerVirtualObject(portalPath, this);
    bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

PortalStandIn::~PortalStandIn() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus_.unregisterObject(portalPath);
}

// The value is stored before the signal goes out, so a client that reads again on hearing it gets
// the new value. Wrapping it in QDBusVariant sends it as a variant, whatever type it holds.
void PortalStandIn::set(const QString& group, const QString& key, const QVariant& value) {
    settings_[group][key] = value;
    QDBusMessage changed = QDBusMessage::createSignal(portalPath, settingsInterface, "SettingChanged");
    changed << group << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(changed);
}

QString PortalStandIn::introspect(const QString&) const {
    return QStringLiteral(R"(<interface name="org.freedesktop.portal.Settings">
  <method name="ReadAll"><arg type="as" name="namespaces" direction="in"/>
    <arg type="a{sa{sv}}" name="value" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s" name="namespace"/><arg type="s" name="key"/>
    <arg type="v" name="value"/></signal>
</interface>)");
}

bool PortalStandIn::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() != settingsInterface || message.member() != "ReadAll") {
        // An unknown call gets an error reply, so its caller isn't left waiting for a time-out.
        // Returning true tells Qt that the message has been dealt with.
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
    ++reads_;
    const QStringList groups = message.arguments().value(0).toStringList();
    QMap<QString, QVariantMap> answer;
    for (auto group = settings_.cbegin(); group != settings_.cend(); ++group) {
        // An empty list of names, or a missing argument, means every group. Names are compared
        // whole, with no patterns, and a group that has no settings is left out of the answer.
        if (groups.isEmpty() || groups.contains(group.key())) {
            answer[group.key()] = group.value();
        }
    }
    connection.send(message.createReply(QVariant::fromValue(answer)));
    return true;
}

} // namespace brivola
