#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace brivola {

// The settings window's pages, in the order of its rail.
enum class SettingsTab { general, focus, keyboard, apps, activity, about };

inline constexpr std::array<SettingsTab, 6> allSettingsTabs{SettingsTab::general,  SettingsTab::focus,
                                                            SettingsTab::keyboard, SettingsTab::apps,
                                                            SettingsTab::activity, SettingsTab::about};

// The case name.
std::string_view toString(SettingsTab tab);
// Exactly the six case names; none for any other text.
std::optional<SettingsTab> settingsTabFromString(std::string_view text);
// Shown in the rail and as the page title.
std::string_view title(SettingsTab tab);

} // namespace brivola
