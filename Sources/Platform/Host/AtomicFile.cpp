/*
 * Replaces a file's contents by filling a temporary beside it and renaming that over the target,
 * so a reader opening the path finds either the old bytes or the new ones, and a failure before
 * the rename leaves the target untouched.
 */
#include "Platform/Host/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brivola {
namespace fs = std::filesystem;

namespace {

// Takes the reason from errno, so cleanup done before this call must put the failed call's value
// back.
[[noreturn]] void fail(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

void makeFolder(const fs::path& folder) {
    if (folder.empty() || fs::is_directory(folder)) {
        return;
    }
    makeFolder(folder.parent_path());
    // EEXIST passes because another process may make the folder after the check above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail("cannot make the folder", folder);
    }
}

} // namespace

void writeFileAtomically(const fs::path& file, std::string_view contents) {
    makeFolder(file.parent_path());
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the X's in place, so `temporary` then holds the real name for unlink and
    // rename.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        fail("cannot make a temporary file", file);
    }
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = saved;
            fail("cannot write", file);
        }
        // A write may be partial: 10 of 25 bytes taken leaves 15 for the next round.
        done += static_cast<std::size_t>(n);
    }
    const bool flushed = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot flush", file);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot replace", file);
    }
}

} // namespace brivola
