#pragma once

#include "Platform/DesktopLook.h"
#include "Platform/HandlerList.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <map>
#include <utility>

namespace brivola {

// The desktop's appearance as the XDG desktop portal's settings give it: org.freedesktop.appearance's
// color-scheme, contrast and reduced-motion, and GNOME's enable-animations where the portal offers it.
// The settings are read without waiting, again whenever the portal starts anew, and followed as they
// change. Without a bus or a portal
// the desktop states nothing (no dark preference, standard contrast, motion on).
class PortalLook final : public QObject, public DesktopLook {
    Q_OBJECT

public:
    explicit PortalLook(QDBusConnection bus);

    DesktopAppearance appearance() const override { return appearance_; }
    Registration observeAppearance(std::function<void()> changed) override;

    // Whether the first read has been answered, by the portal or by an error.
    bool hasAnswered() const { return answered_; }

    // The portal's settings by group and key.
    using Settings = std::map<std::pair<QString, QString>, QVariant>;
    // The appearance the followed settings describe; the others change nothing.
    static DesktopAppearance appearanceOf(const Settings& settings);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    // Asks for every followed setting, without waiting for the answer.
    void read();
    void take(const QString& group, const QString& key, const QVariant& value);
    void update();

    QDBusConnection bus_;
    // What each setting last said, so that a change of one is judged with the others.
    Settings known_;
    DesktopAppearance appearance_{};
    bool answered_ = false;
    HandlerList<> observers_;
};

} // namespace brivola
