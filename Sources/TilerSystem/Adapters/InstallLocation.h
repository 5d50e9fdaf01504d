#pragma once

#include "TilerSystem/Adapters/FileManager.h"

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef BRIVOLA_RELEASE_BUNDLE_ID
#define BRIVOLA_RELEASE_BUNDLE_ID "app.brivola.Brivola"
#endif

namespace brivola {

class ProcessFacts;

// The one failure of moving the application's folder.
class MoveError : public std::runtime_error {
public:
    enum class Kind { copyFailed };

    static MoveError copyFailed(std::string description) {
        return MoveError(Kind::copyFailed, std::move(description));
    }

    Kind kind() const { return kind_; }
    const std::string& description() const { return description_; }

    bool operator==(const MoveError& other) const {
        return kind_ == other.kind_ && description_ == other.description_;
    }

private:
    MoveError(Kind kind, std::string description)
        : std::runtime_error(description), kind_(kind), description_(std::move(description)) {}

    Kind kind_;
    std::string description_;
};

// Where the application's folder lives: the offer to move it, the rename of a folder that still bears the
// earlier name, the staged move and the relaunch through a shell.
namespace InstallLocation {

inline constexpr std::string_view releaseBundleID = BRIVOLA_RELEASE_BUNDLE_ID;
inline constexpr std::string_view earlierFileName = "Plenk.app";
inline constexpr std::string_view fileName = "Brivola.app";
// The program inside the application's folder.
inline constexpr std::string_view executableName = "Brivola";

// `applications` is the user's chosen Applications folder; the system-wide "/Applications" and the home's
// own "Applications" count as well.
bool isInApplications(const std::filesystem::path& url, const std::filesystem::path& home,
                      const std::filesystem::path& applications = "/Applications");

bool shouldOfferMove(const std::filesystem::path& bundle, const std::optional<std::string>& bundleID,
                     const std::map<std::string, std::string>& environment, bool skipped,
                     const std::filesystem::path& home,
                     const std::filesystem::path& applications = "/Applications");

std::optional<std::filesystem::path> renamedLocation(const std::filesystem::path& bundle,
                                                     const FileManager& fileManager);

// Throws MoveError; the folder at its old place is untouched then.
std::filesystem::path move(const std::filesystem::path& bundle, const std::filesystem::path& folder,
                           FileManager& fileManager);

// The arguments of "/bin/sh" that start the application again one second later, with every BRIVOLA_
// variable passed on. Values travel as positional parameters only, never as script text.
std::vector<std::string> reopenArguments(const std::filesystem::path& app,
                                         const std::map<std::string, std::string>& environment);

// Starts the relaunch and does not wait for it; throws the process's own error when it cannot start.
void reopen(const std::filesystem::path& app, const std::map<std::string, std::string>& environment,
            ProcessFacts& process);

} // namespace InstallLocation
} // namespace brivola
