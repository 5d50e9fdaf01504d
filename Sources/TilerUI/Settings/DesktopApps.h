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

// The name of the app of that identity among `apps`, or one whose identity differs only in case; none
// for an identity no entry has.
std::optional<std::string> nameOf(const std::string& identity, const std::vector<App>& apps);

} // namespace brivola::DesktopApps
