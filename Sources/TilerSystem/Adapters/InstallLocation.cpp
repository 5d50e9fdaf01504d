/*
 * Decides whether the application's folder should be moved or renamed, carries out the move and
 * builds the relaunch command. Paths are compared as absolute, normalised text, and again with
 * links followed where the plain text does not match. The move copies to a hidden staging folder
 * beside the target, trashes what stood at the target, puts the copy in its place and trashes the
 * source last. The relaunch hands the BRIVOLA_ variables to a shell, which starts the program from
 * the folder it is given.
 */
#include "TilerSystem/Adapters/InstallLocation.h"

#include "Platform/ProcessFacts.h"

#include <exception>

namespace brivola::InstallLocation {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view variablePrefix = "BRIVOLA_";

// The shell passes on only names it can export.
bool isShellName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    for (const char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string standardised(const fs::path& path) {
    // Works on the text alone, so ".." is folded away without looking at links.
    return fs::absolute(path).lexically_normal().string();
}

bool isBelow(const std::string& path, fs::path folder) {
    std::string prefix = standardised(folder);
    while (prefix.size() > 1 && prefix.back() == '/') {
        prefix.pop_back();
    }
    // The closing slash makes the match end at a folder name: "/Users/a/Applications" holds
    // "/Users/a/Applications/X.app" but not "/Users/a/Applications2/X.app". The path must already
    // be standardised or resolved.
    prefix += '/';
    return prefix.size() > 1 && path.starts_with(prefix);
}

// For clean-up, where a second failure must not hide the first or stop the move.
void removeQuietly(FileManager& fileManager, const fs::path& path) {
    try {
        fileManager.remove(path);
    } catch (const std::exception&) {
    }
}

// With links followed: a linked Applications folder holds what its target holds.
std::string resolved(const fs::path& path) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist; on an error the unresolved text
    // is used.
    const fs::path real = fs::weakly_canonical(fs::absolute(path), error);
    return error ? standardised(path) : real.string();
}

} // namespace

bool isInApplications(const fs::path& url, const fs::path& home, const fs::path& applications) {
    const std::string path = standardised(url);
    if (path.starts_with("/Applications/") || isBelow(path, applications) ||
        isBelow(path, home / "Applications")) {
        return true;
    }
    // Both sides are resolved, since a link may lie in the bundle's path or in the folder's.
    const std::string real = resolved(url);
    return isBelow(real, resolved("/Applications")) || isBelow(real, resolved(applications)) ||
           isBelow(real, resolved(home / "Applications"));
}

bool shouldOfferMove(const fs::path& bundle, const std::optional<std::string>& bundleID,
                     const std::map<std::string, std::string>& environment, bool skipped,
                     const fs::path& home, const fs::path& applications) {
    if (!bundleID || *bundleID != releaseBundleID || skipped) {
        return false;
    }
    // One variable with the prefix is enough to hold back the offer, whatever its value. As
    // reopenArguments passes these on, the relaunched copy holds it back too.
    for (const auto& [name, value] : environment) {
        if (name.starts_with(variablePrefix)) {
            return false;
        }
    }
    return !isInApplications(bundle, home, applications);
}

std::optional<fs::path> renamedLocation(const fs::path& bundle, const FileManager& fileManager) {
    fs::path clean = bundle.lexically_normal();
    // A trailing slash leaves the file name empty: "/Apps/Plenk.app/" is cut to "/Apps/Plenk.app"
    // before the name is compared.
    if (clean.filename().empty()) {
        clean = clean.parent_path();
    }
    if (clean.filename() != earlierFileName) {
        return std::nullopt;
    }
    const fs::path candidate = clean.parent_path() / fileName;
    // Nothing is renamed here; the answer is a free place that the caller can move to.
    if (fileManager.exists(candidate) || !fileManager.isWritableFolder(clean.parent_path())) {
        return std::nullopt;
    }
    return candidate;
}

fs::path move(const fs::path& bundle, const fs::path& folder, FileManager& fileManager) {
    fs::path source = bundle.lexically_normal();
    if (source.filename().empty()) {
        source = source.parent_path();
    }
    const std::string name = source.filename().string();
    const fs::path target = folder / name;
    const fs::path staging = folder / ("." + name + ".moving");
    // Reached through a link, the target can be the bundle itself, which the steps below would trash.
    if (std::error_code error; fs::equivalent(source, target, error)) {
        throw MoveError::copyFailed(source.string() + " is already in " + folder.string());
    }
    // A staging folder left by an interrupted move would make the copy refuse its target.
    if (fileManager.exists(staging)) {
        removeQuietly(fileManager, staging);
    }
    try {
        // The slow step that is likeliest to fail runs while the old target still stands. The last
        // move is then between two names in one folder.
        fileManager.copy(source, staging);
        if (fileManager.exists(target)) {
            fileManager.trash(target);
        }
        fileManager.move(staging, target);
    } catch (const std::exception& failure) {
        if (fileManager.exists(staging)) {
            removeQuietly(fileManager, staging);
        }
        throw MoveError::copyFailed(failure.what());
    }
    // The new copy is in place by now, so a source that cannot be trashed stays where it is and
    // the move still counts as done.
    if (fileManager.isDeletable(source)) {
        try {
            fileManager.trash(source);
        } catch (const std::exception&) {
        }
    }
    return target;
}

// With one variable the shell gets "sh", "--env", "BRIVOLA_A=1" and the folder as $0 to $3. The
// loop exports $2 and shifts by two, which leaves the folder as $1 for exec; the folder must
// therefore come last.
std::vector<std::string> reopenArguments(const fs::path& app,
                                         const std::map<std::string, std::string>& environment) {
    // Every value reaches the new copy through "$2" of `export`, which the shell does not read as code.
    std::vector<std::string> arguments{
        "-c",
        R"(sleep 1; while [ "$1" = --env ]; do export "$2"; shift 2; done; exec "$1/)" +
            std::string(executableName) + "\"",
        "sh"};
    for (const auto& [name, value] : environment) { // a std::map walks names in ascending order
        // A name such as "BRIVOLA_A-B" is left out because export rejects it.
        if (name.starts_with(variablePrefix) && isShellName(name)) {
            arguments.push_back("--env");
            arguments.push_back(name + "=" + value);
        }
    }
    arguments.push_back(app.string());
    return arguments;
}

void reopen(const fs::path& app, const std::map<std::string, std::string>& environment,
            ProcessFacts& process) {
    process.startChild("/bin/sh", reopenArguments(app, environment));
}

} // namespace brivola::InstallLocation
