#pragma once

#include <optional>
#include <string>
#include <vector>

// The applications installed for the desktop, from the desktop entries in the XDG data folders.
namespace brivola::DesktopApps {

struct App {
    // What the tiler knows the app's windows by: the entry's StartupWMClass, else its id without
    // ".desktop".
    std::string identity;
    // The entry's name in the person's language.
    std::string name;
    // A themed icon's name or an icon file's path; empty when the entry names none.
    std::string icon;
    // The entry's id, such as "org.gnome.Maps.desktop".
    std::string entryId;

    bool operator==(const App&) const = default;
};

// The applications the desktop shows in its menus (entries marked hidden, not shown or meant for other
// desktops left out), by name; one for each identity.
std::vector<App> installed();

// Every application entry installed, also those the menus leave out (helpers, entries shown on other
// desktops only), by name; one for each identity. For naming what the tiler already knows by identity.
std::vector<App> entries();

// The entry among `apps` for the app of that identity: one with that identity, else one whose identity
// differs only in case, else one whose id (without ".desktop", or its last dotted part, as "drkonqi" of
// "org.kde.drkonqi.desktop") is the identity in any case; none for an identity no entry matches.
std::optional<App> match(const std::string& identity, const std::vector<App>& apps);

// The name of the entry that `match` finds.
std::optional<std::string> nameOf(const std::string& identity, const std::vector<App>& apps);

} // namespace brivola::DesktopApps
