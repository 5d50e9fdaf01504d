#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace brivola {

// Where the settings file lives.
struct DataFolderChoice {
    std::filesystem::path folder;
    // Why the environment's choice was refused; empty when `folder` holds.
    std::string refusal;

    bool operator==(const DataFolderChoice&) const = default;
};

namespace DataFolder {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path configHome(const std::map<std::string, std::string>& environment,
                                 const std::string& home);

// BRIVOLA_DATA_DIR when set and not empty (it must be absolute), else the earlier product's "PlenkNext" in
// the configuration folder when that is a folder, else "Brivola" there. Nothing is created.
DataFolderChoice choose(const std::map<std::string, std::string>& environment, const std::string& home,
                        const std::function<bool(const std::filesystem::path&)>& isFolder);

} // namespace DataFolder
} // namespace brivola
