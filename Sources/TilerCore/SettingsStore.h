#pragma once

#include "TilerCore/TilerSettings.h"

#include <filesystem>
#include <functional>

namespace brivola {

// Keeps the settings in one JSON file. A file that could not be taken whole (unreadable, not JSON, or
// with values that had to be dropped) is kept under the backup name before anything overwrites it, or
// under a free name beside it when nothing can be written under the backup name.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path url);

    const std::filesystem::path& url() const { return url_; }
    // The same name with the extension "bak.json": settings.json gives settings.bak.json.
    std::filesystem::path backupUrl() const;

    // Never fails and writes no settings; the starting left-alone apps are added once in a file's life.
    TilerSettings load();

    // What the last load made of the file, for the caller to tell.
    enum class Loaded { whole, missing, unreadable, notSettings, valuesDropped, valuesOutOfRange };
    Loaded loaded() const { return loaded_; }
    // The file is kept aside only when the next save comes: the copy could not be made at load.
    bool keptAtNextSave() const { return pending_ != SetAside::none; }

    // Removes what saves of this file and of its backup left half-written when the process was killed;
    // a save that another running copy is making is left alone. Never throws.
    void removeStaleTemporaries() const;

    // Creates the folder, then replaces the file atomically. Throws std::system_error; on failure the old
    // file stays as it was.
    void save(const TilerSettings& settings);

private:
    enum class SetAside { none, copy, move };

    void backUp();
    // Runs `keep` with the backup name, and when that fails with a free name beside it.
    void setAside(const std::function<void(const std::filesystem::path&)>& keep);
    // The first of settings.bak.2.json, settings.bak.3.json... that nothing holds; empty when all are taken.
    std::filesystem::path freeBackupUrl() const;

    std::filesystem::path url_;
    // A backup still owed before the next save may overwrite the file.
    SetAside pending_ = SetAside::none;
    Loaded loaded_ = Loaded::missing;
};

} // namespace brivola
