/*
 * Follows the desktop portal's settings over D-Bus and turns them into one appearance value. The
 * full read and the change signal both store into `known_`, from which `update` derives the whole
 * appearance again and calls the observers only when it differs. Everything after the constructor
 * is driven by the event loop, so until the first answer or signal arrives the default appearance
 * stands.
 */
#include "Platform/Portal/PortalLook.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace brivola {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");

using Groups = QMap<QString, QVariantMap>;

// Values come wrapped in as many variants as the sender put around them.
QVariant unwrapped(QVariant value) {
    // Peels one layer a turn: a 1 inside two D-Bus variants comes out after two turns. The exact
    // type test ends the loop at the first value that is not such a wrapper.
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

std::optional<std::uint32_t> number(const QVariant& value) {
    bool ok = false;
    const uint read = value.toUInt(&ok);
    // A boolean would convert to 0 or 1 without complaint, so it is turned away; otherwise `true`
    // as a colour scheme would read as "prefers dark".
    return ok && value.metaType() != QMetaType::fromType<bool>() ? std::optional<std::uint32_t>(read)
                                                                 : std::nullopt;
}

std::optional<QVariant> setting(const PortalLook::Settings& settings, const QString& group, const char* key) {
    const auto found = settings.find({group, QString::fromLatin1(key)});
    return found == settings.end() ? std::nullopt : std::optional<QVariant>(found->second);
}

} // namespace

PortalLook::PortalLook(QDBusConnection bus) : bus_(std::move(bus)) {
    // Lets the ReadAll reply, a map of groups to maps of keys and values, be unpacked into
    // `Groups`.
    qDBusRegisterMetaType<Groups>();
    // The change signal's slot takes a D-Bus variant: unregistered, the signal would match no slot.
    qRegisterMetaType<QDBusVariant>();
    if (!bus_.isConnected()) {
        // No answer will ever come without a bus, so the wait counts as over and the default
        // appearance stays.
        answered_ = true;
        return;
    }
    // Subscribed before the first read, so that a change made while the answer is on its way is
    // heard.
    bus_.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    // A portal started, restarted or ended after this program started.
    auto* owner = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Values of the former owner must go first, since `read` does not overwrite
                // entries already known. When the portal has ended, `update` falls back to the
                // defaults at once; when a new one takes over, the old appearance stays until
                // fresh values arrive.
                known_.clear();
                if (newOwner.isEmpty()) {
                    update();
                } else {
                    read();
                }
            });
    read();
}

void PortalLook::read() {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAll"));
    call << QStringList{appearanceGroup, gnomeInterface};
    // Not waited for: a portal that is slow to start must not hold up the program's start.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // Set before the error check, as a refusal is an answer too; the appearance then stays as
        // it was.
        answered_ = true;
        const QDBusPendingReply<Groups> reply = *finished;
        if (reply.isError()) {
            return;
        }
        const Groups groups = reply.value();
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            for (auto entry = group->cbegin(); entry != group->cend(); ++entry) {
                // A change heard before the answer is newer than what the answer holds.
                if (!known_.contains({group.key(), entry.key()})) {
                    take(group.key(), entry.key(), entry.value());
                }
            }
        }
        // Called once after the whole batch, so observers hear of one change at most and never see
        // a half-read state.
        update();
    });
}

Registration PortalLook::observeAppearance(std::function<void()> changed) {
    return observers_.add(std::move(changed));
}

DesktopAppearance PortalLook::appearanceOf(const Settings& settings) {
    DesktopAppearance appearance;
    if (const auto scheme = setting(settings, appearanceGroup, "color-scheme")) {
        // 1 prefers dark, 2 prefers light, 0 states nothing.
        if (const auto value = number(*scheme); value == 1U || value == 2U) {
            appearance.dark = *value == 1U;
        }
    }
    if (const auto contrast = setting(settings, appearanceGroup, "contrast")) {
        // A value that is not a number gives an empty optional, which never equals 1, so it reads
        // as standard contrast.
        appearance.increasedContrast = number(*contrast) == 1U;
    }
    if (const auto motion = setting(settings, appearanceGroup, "reduced-motion")) {
        appearance.reduceMotion = number(*motion) == 1U;
    }
    // This can only add to the setting above: animations off reduces motion even when
    // reduced-motion is 0, but animations on does not undo a reduced-motion of 1.
    if (const auto animations = setting(settings, gnomeInterface, "enable-animations");
        animations && animations->metaType() == QMetaType::fromType<bool>() && !animations->toBool()) {
        appearance.reduceMotion = true;
    }
    return appearance;
}

void PortalLook::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // Settings outside the followed ones are stored as well; they leave the derived appearance
    // equal, so `update` stays silent.
    take(group, key, value.variant());
    update();
}

void PortalLook::take(const QString& group, const QString& key, const QVariant& value) {
    // Unwrapped on the way in, so that the type tests in `appearanceOf` see the plain value
    // whichever route brought it.
    known_[{group, key}] = unwrapped(value);
}

void PortalLook::update() {
    const DesktopAppearance next = appearanceOf(known_);
    if (next == appearance_) {
        return;
    }
    // Stored before the observers run, so that one asking for `appearance()` gets the new value.
    appearance_ = next;
    observers_.call();
}

} // namespace brivola
