// The one place that reads desktop entries, through GIO.
#include "TilerUI/Settings/DesktopApps.h"

#include <algorithm>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <set>
#include <strings.h>

namespace brivola::DesktopApps {

namespace {

// GIO gives null for a missing value, and a std::string must not be built from null, so null
// becomes the empty string.
std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// The icon is borrowed from `info`, so it is not released here.
std::string iconOf(GAppInfo* info) {
    GIcon* icon = g_app_info_get_icon(info);
    if (icon == nullptr) {
        return {};
    }
    if (G_IS_THEMED_ICON(icon)) {
        // The names come in order of preference and belong to the icon; only the first is copied.
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        return names != nullptr && names[0] != nullptr ? std::string(names[0]) : std::string();
    }
    if (G_IS_FILE_ICON(icon)) {
        // The path is a fresh allocation, or null for a file with no local path. It is copied
        // before being freed.
        gchar* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        std::string result = text(path);
        g_free(path);
        return result;
    }
    return {};
}

// Copies GIO's entries into App values, sorts them, then drops repeated identities. The sort has
// to come first because it decides which of the entries sharing an identity survives.
std::vector<App> read(bool shownOnly) {
    std::vector<App> apps;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (!G_IS_DESKTOP_APP_INFO(info) || (shownOnly && !g_app_info_should_show(info))) {
            continue;
        }
        App app;
        app.entryId = text(g_app_info_get_id(info));
        app.name = text(g_app_info_get_name(info));
        app.icon = iconOf(info);
        app.identity = text(g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info)));
        if (app.identity.empty()) {
            app.identity = app.entryId;
            if (app.identity.ends_with(".desktop")) {
                // Cuts the eight characters of ".desktop": "org.gnome.Maps.desktop" has 22 and
                // leaves the 14 of "org.gnome.Maps".
                app.identity.resize(app.identity.size() - 8);
            }
        }
        if (!app.identity.empty() && !app.name.empty()) {
            apps.push_back(std::move(app));
        }
    }
    // The list and a reference to each entry are ours to release, which is possible now that the
    // fields are copied.
    g_list_free_full(all, g_object_unref);
    std::stable_sort(apps.begin(), apps.end(), [](const App& a, const App& b) {
        const int order = ::strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ only in case, such as "Files" and "files", tie and fall back to the
        // entry id, so the order does not hang on GIO's.
        return order != 0 ? order < 0 : a.entryId < b.entryId;
    });
    // An entry that shadows another of the same identity (a copy in the person's own folder) counts once.
    std::set<std::string> seen;
    std::erase_if(apps, [&](const App& app) { return !seen.insert(app.identity).second; });
    return apps;
}

bool sameText(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

std::vector<App> installed() {
    return read(true);
}

std::vector<App> entries() {
    return read(false);
}

// Each pass covers the whole list before the next begins, so an exact "firefox" late in `apps`
// beats a "Firefox" ahead of it. The result is a copy and does not depend on `apps` staying alive.
std::optional<App> match(const std::string& identity, const std::vector<App>& apps) {
    const auto find = [&apps](auto&& matches) -> std::optional<App> {
        const auto found = std::find_if(apps.begin(), apps.end(), matches);
        return found != apps.end() ? std::optional<App>(*found) : std::nullopt;
    };
    if (identity.empty()) {
        return std::nullopt;
    }
    if (auto exact = find([&](const App& app) { return app.identity == identity; })) {
        return exact;
    }
    if (auto loose = find([&](const App& app) { return sameText(app.identity, identity); })) {
        return loose;
    }
    return find([&](const App& app) {
        std::string id = app.entryId;
        if (id.ends_with(".desktop")) {
            id.resize(id.size() - 8);
        }
        // In "org.kde.drkonqi" the last dot is at index 7, so the part compared starts at 8. An id
        // without a dot is compared only whole.
        const std::size_t dot = id.rfind('.');
        return sameText(id, identity) || (dot != std::string::npos && sameText(id.substr(dot + 1), identity));
    });
}

std::optional<std::string> nameOf(const std::string& identity, const std::vector<App>& apps) {
    const std::optional<App> found = match(identity, apps);
    return found ? std::optional<std::string>(found->name) : std::nullopt;
}

} // namespace brivola::DesktopApps
