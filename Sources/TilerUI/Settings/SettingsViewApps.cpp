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

// The icon of the app's desktop entry; an empty place of the same size for an app without one, so that
// the names line up.
QWidget* iconOf(const std::vector<DesktopApps::App>& installed, const std::string& bundle) {
    auto* place = new QLabel;
    place->setObjectName("appIcon");
    place->setFixedSize(iconSide, iconSide);
    if (const std::optional<DesktopApps::App> entry = DesktopApps::match(bundle, installed)) {
        const QIcon icon = appIcon(entry->icon);
        place->setPixmap(icon.pixmap(QSize(iconSide, iconSide), place->devicePixelRatioF()));
        place->setAccessibleName(QString::fromStdString(entry->name));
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

    // Icons only when some app has one: a column of empty places would indent every name for nothing.
    const bool icons =
        std::any_of(policy.excludedApps.begin(), policy.excludedApps.end(), [&](const std::string& bundle) {
            return DesktopApps::match(bundle, installed).has_value();
        });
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
             iconOf(installed, bundle)});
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
