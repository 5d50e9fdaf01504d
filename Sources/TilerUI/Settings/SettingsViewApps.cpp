#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Settings/AppChooser.h"
#include "TilerUI/Settings/AppIcon.h"
#include "TilerUI/Settings/DesktopApps.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace brivola {
namespace {

// A running app's own name, else the name of its desktop entry.
std::optional<std::string> knownName(const Platform& platform, const std::vector<DesktopApps::App>& installed,
                                     const std::string& bundle) {
    for (const RunningApp& app : platform.workspace.runningApps()) {
        if (app.bundleIdentifier == bundle && app.localizedName) {
            return app.localizedName;
        }
    }
    return DesktopApps::nameOf(bundle, installed);
}

constexpr int iconSide = 20;

// The icon of the app's desktop entry; none for an app without an entry, or whose icon is not found.
QIcon iconOf(const std::vector<DesktopApps::App>& installed, const std::string& bundle) {
    const std::optional<DesktopApps::App> entry = DesktopApps::match(bundle, installed);
    return entry ? appIcon(entry->icon) : QIcon();
}

// The icon's place before the name; empty without one, so that the names still line up.
QWidget* iconPlace(const QIcon& icon) {
    auto* place = new QLabel;
    place->setObjectName("appIcon");
    place->setFixedSize(iconSide, iconSide);
    if (!icon.isNull()) {
        place->setPixmap(icon.pixmap(QSize(iconSide, iconSide), place->devicePixelRatioF()));
    }
    return place;
}

} // namespace

QWidget* SettingsView::apps() {
    const TilingPolicy& policy = model_.settings().policy;
    const Platform& platform = model_.platform();
    // Also the entries the menus leave out: a helper's own windows are named after its entry too.
    const std::vector<DesktopApps::App> installed = DesktopApps::entries();
    auto* page = new QWidget;
    auto* column = brivola::column(page, 22);

    std::map<std::string, QIcon> icons;
    for (const std::string& bundle : policy.excludedApps) {
        icons[bundle] = iconOf(installed, bundle);
    }
    // Places for icons only when some app has one: empty places would indent every name for nothing.
    const bool withIcons =
        std::any_of(icons.begin(), icons.end(), [](const auto& entry) { return !entry.second.isNull(); });
    std::vector<Row> alone;
    // A std::set keeps the identifiers in plain byte order.
    for (const std::string& bundle : policy.excludedApps) {
        alone.push_back(
            {SettingsTexts::shownName(bundle, knownName(platform, installed, bundle)),
             {},
             {},
             softButton("Remove", true,
                        [this, bundle] {
                            model_.edit([bundle](TilerSettings& s) { s.policy.excludedApps.erase(bundle); });
                        }),
             withIcons ? iconPlace(icons.at(bundle)) : nullptr});
    }
    alone.push_back({policy.excludedApps.empty() ? "No apps yet" : "Add another",
                     {},
                     {},
                     softButton("Add an app…", true, [this] {
                         if (const auto bundle = AppChooser::choose(this)) {
                             model_.edit(
                                 [bundle](TilerSettings& s) { s.policy.excludedApps.insert(*bundle); });
                         }
                     })});
    column->addWidget(
        card("Apps Brivola leaves alone", "Their windows are never moved or resized.", std::move(alone)));

    std::vector<Row> rules;
    if (policy.rules.empty()) {
        rules.push_back({"None yet", {}, {}, nullptr});
    }
    for (const FloatRule& rule : policy.rules) {
        rules.push_back({SettingsTexts::shownName(rule.app, knownName(platform, installed, rule.app)),
                         SettingsTexts::ruleSubtitle(rule),
                         {},
                         softButton("Remove", true, [this, rule] {
                             model_.edit([rule](TilerSettings& s) { s.policy.removeRule(rule); });
                         })});
    }
    column->addWidget(card("Windows that always float", "Hold Alt and click Float on a window to add one.",
                           std::move(rules)));
    return page;
}

} // namespace brivola
