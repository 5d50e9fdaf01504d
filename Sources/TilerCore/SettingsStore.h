#pragma once

#include "TilerCore/AtomicFile.h"
#include "TilerCore/TilerSettings.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace brivola {

// Keeps the settings in one JSON file. A file that could not be taken whole (unreadable, not JSON, or
// with values that had to be dropped) is kept under the backup name before anything overwrites it, or
// under a free name beside it when nothing can be written under the backup name. Another copy of the program
// may write the same file: what it saved is merged in (SettingsMerge) before this store writes, and when
// asked while the program runs.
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

    // Creates the folder, then replaces the file atomically with `settings`, into which what another copy
    // saved to the file since this store last read or wrote it is merged first. Answers what was written,
    // which the caller holds from then on. Throws std::system_error; on failure the old file stays as it
    // was.
    TilerSettings save(const TilerSettings& settings);

    // When the file changed since this store last read or wrote it: `current` with what the file holds
    // now merged in, the file then taken as read. None when it is as it was, or holds no settings (a
    // damaged file is kept aside before the next save replaces it). Never throws.
    std::optional<TilerSettings> refresh(const TilerSettings& current);

private:
    enum class SetAside { none, copy, move };

    void backUp();
    // Runs `keep` with the backup name, and when that fails with a free name beside it.
    void setAside(const std::function<void(const std::filesystem::path&)>& keep);
    // The first of settings.bak.2.json, settings.bak.3.json... that nothing holds; empty when all are taken.
    std::filesystem::path freeBackupUrl() const;

    // Settings as another copy left them in the file, when it changed since this store last read or
    // wrote it.
    std::optional<TilerSettings> changedOnDisk();

    std::filesystem::path url_;
    // What the file held when this store last read or wrote it, and which version of the file that was.
    // None before the first load or save: a store that never read the file has nothing to merge against.
    std::optional<TilerSettings> base_;
    std::optional<atomicfile::FileStamp> stamp_;
    // A backup still owed before the next save may overwrite the file.
    SetAside pending_ = SetAside::none;
    Loaded loaded_ = Loaded::missing;
};

} // namespace brivola
