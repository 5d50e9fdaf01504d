#include "TilerCore/SettingsStore.h"

#include "TilerCore/AtomicFile.h"
#include "TilerCore/SettingsMerge.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>

namespace brivola {

SettingsStore::SettingsStore(std::filesystem::path url) : url_(std::move(url)) {}

std::filesystem::path SettingsStore::backupUrl() const {
    std::filesystem::path backup = url_;
    backup.replace_extension("bak.json");
    return backup;
}

std::filesystem::path SettingsStore::freeBackupUrl() const {
    for (int number = 2; number < 100; ++number) {
        std::filesystem::path candidate = url_;
        candidate.replace_extension("bak." + std::to_string(number) + ".json");
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored))) {
            return candidate;
        }
    }
    return {};
}

void SettingsStore::setAside(const std::function<void(const std::filesystem::path&)>& keep) {
    try {
        keep(backupUrl());
    } catch (const std::system_error&) {
        // Something in the backup's place that cannot be replaced (a folder, say) must not stop every save:
        // the bytes go under a free name beside it instead.
        const std::filesystem::path other = freeBackupUrl();
        if (other.empty()) {
            throw;
        }
        keep(other);
    }
}

void SettingsStore::backUp() {
    try {
        atomicfile::copy(url_, backupUrl());
        pending_ = SetAside::none;
    } catch (const std::system_error&) {
        // Tried again before the next save overwrites the file.
        pending_ = SetAside::copy;
    }
}

TilerSettings SettingsStore::load() {
    pending_ = SetAside::none;
    loaded_ = Loaded::missing;
    TilerSettings settings;
    // Taken before reading: a change made meanwhile then shows as a change at the next look.
    stamp_ = atomicfile::stamp(url_);
    const atomicfile::FileRead file = atomicfile::read(url_);
    if (file.status == atomicfile::ReadStatus::unreadable) {
        // It cannot be copied, but it can be moved aside before the first save takes its place.
        pending_ = SetAside::move;
        loaded_ = Loaded::unreadable;
    } else if (file.status == atomicfile::ReadStatus::ok) {
        const auto json = nlohmann::json::parse(file.bytes, nullptr, false);
        TilerSettings::ReadNotes notes;
        if (auto read = TilerSettings::fromJson(json, &notes)) {
            settings = std::move(*read);
            loaded_ = notes.dropped      ? Loaded::valuesDropped
                      : notes.outOfRange ? Loaded::valuesOutOfRange
                                         : Loaded::whole;
        } else {
            loaded_ = Loaded::notSettings;
        }
        if (loaded_ != Loaded::whole) {
            backUp();
        }
    }
    // The starting apps below are this store's change, to be merged like any other.
    base_ = settings;
    if (!settings.addedStartingLeftAlone) {
        const auto& starting = TilingPolicy::startingLeftAlone();
        settings.policy.excludedApps.insert(starting.begin(), starting.end());
        settings.addedStartingLeftAlone = true;
    }
    return settings;
}

void SettingsStore::removeStaleTemporaries() const {
    atomicfile::removeStaleTemporaries(url_);
    atomicfile::removeStaleTemporaries(backupUrl());
}

std::optional<TilerSettings> SettingsStore::changedOnDisk() {
    const std::optional<atomicfile::FileStamp> now = atomicfile::stamp(url_);
    if (now == stamp_) {
        return std::nullopt;
    }
    stamp_ = now;
    const atomicfile::FileRead file = atomicfile::read(url_);
    if (file.status != atomicfile::ReadStatus::ok) {
        return std::nullopt;
    }
    TilerSettings::ReadNotes notes;
    auto read = TilerSettings::fromJson(nlohmann::json::parse(file.bytes, nullptr, false), &notes);
    if ((!read || notes.dropped || notes.outOfRange) && pending_ == SetAside::none) {
        // Whoever wrote it by hand finds it again beside the next save.
        pending_ = SetAside::copy;
    }
    return read;
}

std::optional<TilerSettings> SettingsStore::refresh(const TilerSettings& current) {
    if (!base_) {
        return std::nullopt;
    }
    auto theirs = changedOnDisk();
    if (!theirs) {
        return std::nullopt;
    }
    TilerSettings result = SettingsMerge::merged(*base_, current, *theirs);
    base_ = std::move(*theirs);
    return result;
}

TilerSettings SettingsStore::save(const TilerSettings& settings) {
    atomicfile::createFolders(url_.parent_path());
    // Another copy saving at the same moment waits, so that neither writes over what the other just merged.
    const atomicfile::FolderLock lock(atomicfile::target(url_).parent_path());
    // A save that fails has not taken the file's changes in: the next one must see them again.
    const std::optional<atomicfile::FileStamp> seen = stamp_;
    try {
        TilerSettings merged = settings;
        if (auto theirs = base_ ? changedOnDisk() : std::nullopt) {
            merged = SettingsMerge::merged(*base_, settings, *theirs);
        }
        // Invalid UTF-8 that slipped into a text is replaced rather than failing this and every later save.
        const std::string bytes =
            merged.toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (pending_ == SetAside::copy) {
            if (atomicfile::read(url_).status != atomicfile::ReadStatus::missing) {
                setAside([this](const std::filesystem::path& to) { atomicfile::copy(url_, to); });
            }
        } else if (pending_ == SetAside::move) {
            setAside([this](const std::filesystem::path& to) {
                if (std::rename(url_.c_str(), to.c_str()) != 0 && errno != ENOENT) {
                    throw std::system_error(errno, std::generic_category(),
                                            "cannot set aside " + url_.string());
                }
            });
        }
        pending_ = SetAside::none;
        stamp_ = atomicfile::write(url_, bytes);
        base_ = merged;
        return merged;
    } catch (...) {
        stamp_ = seen;
        throw;
    }
}

} // namespace brivola
