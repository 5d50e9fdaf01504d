/*
 * Works out paths from the environment map and home path it is handed, so it reads no process
 * state; the one question put to the disk goes through the caller's `isFolder`.
 */
#include "Brivola/DataFolder.h"

namespace brivola::DataFolder {

std::filesystem::path configHome(const std::map<std::string, std::string>& environment,
                                 const std::string& home) {
    // A relative or empty value is passed over without a word: "conf" with home "/home/u" gives
    // "/home/u/.config".
    if (auto found = environment.find("XDG_CONFIG_HOME");
        found != environment.end() && std::filesystem::path(found->second).is_absolute()) {
        return found->second;
    }
    return std::filesystem::path(home) / ".config";
}

DataFolderChoice choose(const std::map<std::string, std::string>& environment, const std::string& home,
                        const std::function<bool(const std::filesystem::path&)>& isFolder) {
    if (auto found = environment.find("BRIVOLA_DATA_DIR");
        found != environment.end() && !found->second.empty()) {
        if (!std::filesystem::path(found->second).is_absolute()) {
            // `folder` stays empty and no default is tried, so a caller must look at `refusal`
            // before using `folder`.
            return {{}, "BRIVOLA_DATA_DIR must be an absolute path, not \"" + found->second + "\""};
        }
        return {std::filesystem::path(found->second), {}};
    }
    const std::filesystem::path config = configHome(environment, home);
    // Only a folder is the earlier product's: a stray file of that name must not take every save down.
    if (isFolder(config / "PlenkNext")) {
        return {config / "PlenkNext", {}};
    }
    return {config / "Brivola", {}};
}

} // namespace brivola::DataFolder
