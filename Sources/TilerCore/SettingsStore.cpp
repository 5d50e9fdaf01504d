#include "TilerCore/SettingsStore.h"

#include "TilerCore/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

namespace brivola {

SettingsStore::SettingsStore(std::filesystem::path url) : url_(std::move(url)) {}

std::filesystem::path SettingsStore::backupUrl() const {
    std::filesystem::path backup = url_;
    backup.replace_extension("bak.json");
    return backup;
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
    TilerSettings settings;
    const atomicfile::FileRead file = atomicfile::read(url_);
    if (file.status == atomicfile::ReadStatus::unreadable) {
        // It cannot be copied, but it can be moved aside before the first save takes its place.
        pending_ = SetAside::move;
    } else if (file.status == atomicfile::ReadStatus::ok) {
        const auto json = nlohmann::json::parse(file.bytes, nullptr, false);
        bool dropped = false;
        if (auto read = TilerSettings::fromJson(json, &dropped)) {
            settings = std::move(*read);
        } else {
            dropped = true;
        }
        if (dropped) {
            backUp();
        }
    }
    if (!settings.addedStartingLeftAlone) {
        const auto& starting = TilingPolicy::startingLeftAlone();
        settings.policy.excludedApps.insert(starting.begin(), starting.end());
        settings.addedStartingLeftAlone = true;
    }
    return settings;
}

void SettingsStore::save(const TilerSettings& settings) {
    atomicfile::createFolders(url_.parent_path());
    // Invalid UTF-8 that slipped into a text is replaced rather than failing this and every later save.
    const std::string bytes =
        settings.toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (pending_ == SetAside::copy) {
        if (atomicfile::read(url_).status != atomicfile::ReadStatus::missing) {
            atomicfile::copy(url_, backupUrl());
        }
    } else if (pending_ == SetAside::move) {
        if (std::rename(url_.c_str(), backupUrl().c_str()) != 0 && errno != ENOENT) {
            throw std::system_error(errno, std::generic_category(), "cannot set aside " + url_.string());
        }
    }
    pending_ = SetAside::none;
    atomicfile::write(url_, bytes);
}

} // namespace brivola
