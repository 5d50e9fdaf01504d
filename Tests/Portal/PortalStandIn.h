#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <filesystem>
#include <map>
#include <sys/types.h>
#include <utility>

namespace brivola {

// A session bus of the test's own: dbus-daemon on a private configuration, ended by its pid.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon could not be started.
    const QString& address() const { return address_; }
    // A connection of its own to this bus, closed with the bus.
    QDBusConnection connect(const QString& name);

private:
    QStringList connections_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    QString address_;
};

// The desktop portal's settings interface as a desktop would serve it: ReadAll over the groups asked for,
// and SettingChanged for every change made through `set`.
class PortalStandIn final : public QDBusVirtualObject {
public:
    // Serves `initial` from the moment it takes the portal's name.
    explicit PortalStandIn(QDBusConnection bus,
                           const std::map<std::pair<QString, QString>, QVariant>& initial = {});
    ~PortalStandIn() override;

    void set(const QString& group, const QString& key, const QVariant& value);
    int reads() const { return reads_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    QMap<QString, QVariantMap> settings_;
    int reads_ = 0;
};

} // namespace brivola
