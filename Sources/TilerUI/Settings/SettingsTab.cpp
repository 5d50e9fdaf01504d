/*
 * Gives each settings page a lower-case name and a title to show, and finds a page by comparing a
 * text with those same names, so the two directions cannot drift apart.
 */
#include "TilerUI/Settings/SettingsTab.h"

namespace brivola {

std::string_view toString(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "general";
    case SettingsTab::focus:
        return "focus";
    case SettingsTab::keyboard:
        return "keyboard";
    case SettingsTab::apps:
        return "apps";
    case SettingsTab::activity:
        return "activity";
    case SettingsTab::about:
        return "about";
    }
    return "general";
}

// The match is exact: "focus" gives its tab, "Focus" gives none. A tab left out of
// `allSettingsTabs` would not be found.
std::optional<SettingsTab> settingsTabFromString(std::string_view text) {
    for (const SettingsTab tab : allSettingsTabs) {
        if (toString(tab) == text) {
            return tab;
        }
    }
    return std::nullopt;
}

std::string_view title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "General";
    case SettingsTab::focus:
        return "Focus";
    case SettingsTab::keyboard:
        return "Keyboard";
    case SettingsTab::apps:
        return "Apps";
    case SettingsTab::activity:
        return "Activity";
    case SettingsTab::about:
        return "About";
    }
    return "General";
}

} // namespace brivola
