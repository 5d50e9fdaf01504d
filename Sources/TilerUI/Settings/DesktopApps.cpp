// The one place that reads desktop entries, through GIO.
#include "TilerUI/Settings/DesktopApps.h"

#include <algorithm>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <set>
#include <strings.h>

namespace brivola::DesktopApps {

namespace {

std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

std::string iconOf(GAppInfo* info) {
    GIcon* icon = g_app_info_get_icon(info);
    if (icon == nullptr) {
        return {};
    }
    if (G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        return names != nullptr && names[0] != nullptr ? std::string(names[0]) : std::string();
    }
    if (G_IS_FILE_ICON(icon)) {
        gchar* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        std::string result = text(path);
        g_free(path);
        return result;
    }
    return {};
}

} // namespace

std::vector<App> installed() {
    std::vector<App> apps;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (!G_IS_DESKTOP_APP_INFO(info) || !g_app_info_should_show(info)) {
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
                app.identity.resize(app.identity.size() - 8);
            }
        }
        if (!app.identity.empty() && !app.name.empty()) {
            apps.push_back(std::move(app));
        }
    }
    g_list_free_full(all, g_object_unref);
    std::stable_sort(apps.begin(), apps.end(), [](const App& a, const App& b) {
        const int order = ::strcasecmp(a.name.c_str(), b.name.c_str());
        return order != 0 ? order < 0 : a.entryId < b.entryId;
    });
    // An entry that shadows another of the same identity (a copy in the person's own folder) counts once.
    std::set<std::string> seen;
    std::erase_if(apps, [&](const App& app) { return !seen.insert(app.identity).second; });
    return apps;
}

std::optional<std::string> nameOf(const std::string& identity, const std::vector<App>& apps) {
    const auto exact =
        std::find_if(apps.begin(), apps.end(), [&](const App& app) { return app.identity == identity; });
    if (exact != apps.end()) {
        return exact->name;
    }
    const auto loose = std::find_if(apps.begin(), apps.end(), [&](const App& app) {
        return ::strcasecmp(app.identity.c_str(), identity.c_str()) == 0;
    });
    return loose != apps.end() ? std::optional<std::string>(loose->name) : std::nullopt;
}

} // namespace brivola::DesktopApps
