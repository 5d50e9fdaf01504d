/*
 * Decides from a snapshot of a window's traits whether it is tiled, floated or passed over, and
 * keeps the user's exclusions and float rules that steer the choice. The decision is a chain of
 * tests in which the first hit wins, so the order of the tests is the order of precedence.
 * Exclusions and rules travel to JSON and back, and reading accepts the stored object only as a
 * whole.
 */
#include "TilerCore/TilingPolicy.h"

#include "TilerCore/JsonRead.h"
#include "TilerCore/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace brivola {
namespace {

using FloatReason = TilingDecision::FloatReason;
using IgnoreReason = TilingDecision::IgnoreReason;

// Identities come from other applications and may arrive in either Unicode form.
bool isExcluded(const std::set<std::string>& excluded, const std::string& app) {
    // The set finds byte-equal names quickly, but a composed é (U+00E9) and an e followed by
    // U+0301 are different keys to it, so a miss still needs the scan below.
    if (excluded.contains(app)) {
        return true;
    }
    const std::string wanted = text::nfc(app);
    return std::any_of(excluded.begin(), excluded.end(),
                       [&](const std::string& member) { return text::canonicallyEqual(member, wanted); });
}

bool matches(const FloatRule& rule, const WindowTraits& window) {
    if (!text::canonicallyEqual(rule.app, window.app)) {
        return false;
    }
    // No prefix and an empty prefix both make the rule cover every window of the app.
    return !rule.titlePrefix || rule.titlePrefix->empty() ||
           text::hasCharacterPrefix(window.title, *rule.titlePrefix);
}

std::optional<FloatRule> ruleFromJson(const nlohmann::json& value) {
    const auto* app = jsonread::member(value, "app");
    if (app == nullptr || !app->is_string()) {
        return std::nullopt;
    }
    FloatRule rule{app->get<std::string>(), std::nullopt};
    // A missing or null prefix leaves the rule app-wide, while a prefix of another type rejects
    // the rule, and with it the whole policy in fromJson.
    if (const auto* prefix = jsonread::member(value, "titlePrefix");
        prefix != nullptr && !prefix->is_null()) {
        if (!prefix->is_string()) {
            return std::nullopt;
        }
        rule.titlePrefix = prefix->get<std::string>();
    }
    return rule;
}

} // namespace

TilingDecision TilingPolicy::decide(const WindowTraits& window) const {
    if (window.isMinimized) {
        return TilingDecision::ignore(IgnoreReason::minimized);
    }
    if (window.isFullScreen) {
        return TilingDecision::ignore(IgnoreReason::fullScreen);
    }
    if (isExcluded(excludedApps, window.app)) {
        return TilingDecision::floating(FloatReason::excludedApp);
    }
    if (std::any_of(rules.begin(), rules.end(),
                    [&](const FloatRule& rule) { return matches(rule, window); })) {
        return TilingDecision::floating(FloatReason::rule);
    }
    // Both buttons must be missing for the window to count as a dialog on that ground: a standard
    // window with only a minimise button goes on to the next test.
    if (window.role != WindowRole::standard || window.isModal || window.hasDialogButtons ||
        (!window.hasMinimizeButton && !window.hasFullScreenButton)) {
        return TilingDecision::floating(FloatReason::dialog);
    }
    // Tested last, so a dialog of fixed size is reported as dialog and not as notResizable.
    if (window.isResizable) {
        return TilingDecision::tile();
    }
    return TilingDecision::floating(FloatReason::notResizable);
}

bool TilingPolicy::addRule(const WindowTraits& window, bool narrowedToTitle) {
    // The whole title is stored but later compared as a prefix, so a rule made at "Notes" also
    // matches "Notes - draft".
    FloatRule rule{window.app, narrowedToTitle ? std::optional(window.title) : std::nullopt};
    if (std::find(rules.begin(), rules.end(), rule) != rules.end()) {
        return false;
    }
    rules.push_back(std::move(rule));
    return true;
}

void TilingPolicy::removeRule(const FloatRule& rule) {
    std::erase(rules, rule);
}

// Built once, on the first call; every caller gets a reference to the same set.
const std::set<std::string>& TilingPolicy::startingLeftAlone() {
    // The class part of WM_CLASS, as the desktop's own small tools write it: GTK capitalises the program
    // name, Qt and KDE give the application name as it is.
    static const std::set<std::string> apps{
        // calculators
        "Gnome-calculator",
        "kcalc",
        "Galculator",
        // a clock
        "kclock",
        // colour pickers
        "Gpick",
        "kcolorchooser",
        // screenshot tools
        "Gnome-screenshot",
        "spectacle",
        "Xfce4-screenshooter",
        "flameshot",
        // a magnifier
        "kmag",
        // installers
        "Gdebi-gtk",
        "calamares",
        // sticky notes
        "Xfce4-notes",
        "knotes",
        "Xpad",
        // webcams
        "Cheese",
        "kamoso",
        "Guvcview",
        // media players
        "Totem",
        "vlc",
        "Parole",
        "mpv",
        // a crash reporter
        "drkonqi",
        // system settings
        "Gnome-control-center",
        "systemsettings",
        "Xfce4-settings-manager",
    };
    return apps;
}

nlohmann::json TilingPolicy::toJson() const {
    // Made an array explicitly: a list without entries would otherwise stay null, which fromJson
    // rejects.
    nlohmann::json ruleList = nlohmann::json::array();
    for (const FloatRule& rule : rules) {
        nlohmann::json object{{"app", rule.app}};
        // The key is left out when there is no prefix, so that it reads back as absent.
        if (rule.titlePrefix) {
            object["titlePrefix"] = *rule.titlePrefix;
        }
        ruleList.push_back(std::move(object));
    }
    nlohmann::json apps = nlohmann::json::array();
    for (const std::string& app : excludedApps) {
        apps.push_back(app);
    }
    return nlohmann::json{{"excludedApps", std::move(apps)}, {"rules", std::move(ruleList)}};
}

std::optional<TilingPolicy> TilingPolicy::fromJson(const nlohmann::json& value) {
    const auto* apps = jsonread::member(value, "excludedApps");
    const auto* ruleList = jsonread::member(value, "rules");
    if (apps == nullptr || !apps->is_array() || ruleList == nullptr || !ruleList->is_array()) {
        return std::nullopt;
    }
    TilingPolicy policy;
    for (const nlohmann::json& app : *apps) {
        auto identity = jsonread::string(app);
        if (!identity) {
            return std::nullopt;
        }
        policy.excludedApps.insert(std::move(*identity));
    }
    for (const nlohmann::json& entry : *ruleList) {
        auto rule = ruleFromJson(entry);
        if (!rule) {
            return std::nullopt;
        }
        policy.rules.push_back(std::move(*rule));
    }
    return policy;
}

} // namespace brivola
