/*
 * Does file work on the local disk and fills a trash folder made of "files" and "info". Checks
 * answer false when the system reports an error, while the changing operations throw. Trashing
 * builds on the move, and the move falls back to copy and delete when source and target lie on
 * different file systems. An entry enters the trash after its info file has claimed a name, and a
 * failed move gives that name up again.
 */
#include "TilerSystem/Adapters/FileManager.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace brivola {
namespace fs = std::filesystem;

namespace {

std::string percentEncoded(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that bytes from 0x80 up give a valid table index: the UTF-8 bytes C3 A9
    // become "%C3%A9", a space becomes "%20".
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

} // namespace

bool LocalFileManager::exists(const fs::path& path) const {
    std::error_code error;
    // The link itself is looked at, not its target, so a link that points nowhere still counts as
    // an entry.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

bool LocalFileManager::isWritableFolder(const fs::path& folder) const {
    std::error_code error;
    // Making an entry takes search permission on the folder as well as write permission.
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool LocalFileManager::isDeletable(const fs::path& path) const {
    // Removing an entry is governed by the permissions of the folder that holds it, not by its
    // own.
    return exists(path) && isWritableFolder(path.parent_path());
}

void LocalFileManager::copy(const fs::path& from, const fs::path& to) {
    // Without this check fs::copy would merge a folder into one that is already there.
    if (exists(to)) {
        throw fs::filesystem_error("cannot copy", from, to, std::make_error_code(std::errc::file_exists));
    }
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void LocalFileManager::move(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) {
        return;
    }
    // A rename cannot cross file systems; this one error leads to the copy below, any other is
    // passed on.
    if (error != std::errc::cross_device_link) {
        throw fs::filesystem_error("cannot move", from, to, error);
    }
    copy(from, to);
    // Reached only when the copy has not thrown, so a failed copy leaves the source whole.
    fs::remove_all(from);
}

void LocalFileManager::remove(const fs::path& path) {
    fs::remove_all(path);
}

void LocalFileManager::trash(const fs::path& path) {
    const fs::path files = trashFolder_ / "files";
    const fs::path info = trashFolder_ / "info";
    fs::create_directories(files);
    fs::create_directories(info);
    const std::string name = path.filename().string();
    for (int n = 0; n < 10000; ++n) {
        // Names are tried as "a", "a.1", "a.2" until one is free.
        const std::string candidate = n == 0 ? name : name + "." + std::to_string(n);
        const fs::path infoFile = info / (candidate + ".trashinfo");
        // The info file is made exclusively first: it is what reserves the name.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            // The name is taken by an earlier entry; other errors would recur with the next name,
            // so they end the search.
            if (errno == EEXIST) {
                continue;
            }
            throw fs::filesystem_error("cannot trash", path, std::error_code(errno, std::generic_category()));
        }
        const std::string text = "[Trash Info]\nPath=" + percentEncoded(fs::absolute(path).string()) +
                                 "\nDeletionDate=" + localTimestamp() + "\n";
        // A short write counts as a failure too, since the entry could not be put back from a
        // truncated info file.
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        try {
            if (!written) {
                throw fs::filesystem_error("cannot trash", path, std::make_error_code(std::errc::io_error));
            }
            move(path, files / candidate);
        } catch (...) {
            std::error_code ignored;
            // Gives the reserved name back; an error here is dropped so that the first failure is
            // the one reported.
            fs::remove(infoFile, ignored);
            throw;
        }
        return;
    }
    throw fs::filesystem_error("cannot trash", path, std::make_error_code(std::errc::file_exists));
}

} // namespace brivola
