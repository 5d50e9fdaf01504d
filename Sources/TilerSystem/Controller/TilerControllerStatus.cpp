/*
 * Gathers a snapshot of the controller's state and writes it as JSON to status.json, in the same
 * folder as the settings store's file. It runs only when the environment asks for it. Boards,
 * workspaces, parking and apps are first reduced to counts and lists, then the whole object
 * becomes text before the disk is touched, so a value that can't be serialised leaves the earlier
 * file alone.
 */
#include "TilerCore/AtomicFile.h"
#include "TilerSystem/Adapters/AXAccess.h"
#include "TilerSystem/Controller/TilerController.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace brivola {

void TilerController::writeStatus() {
    const auto environment = platform_.process.environment();
    // Only the exact value "1" turns the snapshot on; unset, empty or "true" all return here,
    // before any state is gathered.
    const auto wanted = environment.find("BRIVOLA_STATUS");
    if (wanted == environment.end() || wanted->second != "1") {
        return;
    }
    try {
        const std::filesystem::path file = store_.url().parent_path() / "status.json";

        // Counts windows on the current boards only. Parking a window closes it on every board, so
        // it shows up under parkedWindows instead, and boards shelved with another space are left
        // out.
        std::int64_t windows = 0;
        for (const auto& [key, board] : boards_) {
            windows += static_cast<std::int64_t>(board.windows().size());
        }
        // One inner array per workspace, in order and kept even when empty, so the "workspace"
        // value indexes this list: windows 4 and 9 in the first of two workspaces give [[4,9],[]].
        nlohmann::json workspaceWindows = nlohmann::json::array();
        for (const auto& workspace : workspaces_.workspaces()) {
            workspaceWindows.push_back(workspace.windows);
        }
        nlohmann::json parked = nlohmann::json::array();
        for (const auto& [id, frame] : parking_.frames()) {
            parked.push_back(id);
        }
        nlohmann::json screenApps = nlohmann::json::array();
        for (const ScreenApp& row : apps(std::nullopt)) {
            // A tiled app "org.sample.editor" with two windows becomes "org.sample.editor:2:on".
            screenApps.push_back(row.bundle + ":" + std::to_string(row.windows) + ":" +
                                 (row.tiled ? "on" : "off"));
        }
        nlohmann::json running = nlohmann::json::array();
        // Uses the app list held for the pass when there is one, and asks the platform otherwise.
        // An app without a bundle identifier still gets an entry, "?".
        for (const RunningApp& app : passApps_ ? *passApps_ : WindowCatalog::guiApps(platform_)) {
            running.push_back(app.bundleIdentifier.value_or("?"));
        }
        const auto sinceEpoch = platform_.runLoop.wallNow().time_since_epoch();

        const nlohmann::json status = {
            {"trusted", AXAccess::isTrusted(platform_)},
            {"enabled", settings_.isEnabled},
            {"windows", windows},
            {"pid", platform_.process.pid()},
            {"time", std::chrono::duration<double>(sinceEpoch).count()},
            {"hotkeyFailures", hotkeyFailures_},
            {"workspace", workspaces_.current()},
            {"workspaceWindows", workspaceWindows},
            {"parkedWindows", parked},
            {"forgotten", forgotten_},
            {"listingLog", listingLog_},
            {"workspaceNames", workspaceNames()},
            {"systemShortcuts", systemShortcuts_.size()},
            {"clean", cleanSpace_.size()},
            {"fitNotes", fits_.notes().size()},
            {"lastNotice", lastNoticeText_.value_or("")},
            {"screenApps", screenApps},
            {"apps", running},
        };
        // Throws on text that is not UTF-8; the catch below ends the write.
        const std::string bytes = status.dump();

        try {
            atomicfile::createFolders(file.parent_path());
        } catch (const std::exception&) {
            // The write below tells whether the folder is there after all.
        }
        atomicfile::write(file, bytes);
    } catch (const std::exception&) {
        // A diagnostic snapshot never disturbs the pass; a stale file stays as it was.
    }
}

} // namespace brivola
