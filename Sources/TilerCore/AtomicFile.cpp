#include "TilerCore/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brivola::atomicfile {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closing can report a write error that an earlier write did not.
    int release() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

void syncFolder(const std::filesystem::path& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

} // namespace

FileRead read(const std::filesystem::path& file) {
    FileRead result;
    // Only a regular file is read: a link to a device could feed bytes for ever, and opening a named pipe
    // waits for a writer. The check after opening covers a file swapped in between.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        return {ReadStatus::unreadable, {}};
    }
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::unreadable;
        return result;
    }
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > static_cast<off_t>(maxReadBytes)) {
        return {ReadStatus::unreadable, {}};
    }
    char buffer[65536];
    for (;;) {
        if (result.bytes.size() > maxReadBytes) {
            // It grew while read.
            return {ReadStatus::unreadable, {}};
        }
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {ReadStatus::unreadable, {}};
        }
        if (n == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    result.status = ReadStatus::ok;
    return result;
}

void createFolders(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return;
    }
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
            continue;
        }
        fail(errno, "cannot create folder " + partial.string());
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        fail(errno, "cannot create folder " + folder.string());
    }
    if (!S_ISDIR(info.st_mode)) {
        fail(ENOTDIR, "cannot create folder " + folder.string());
    }
}

std::filesystem::path target(const std::filesystem::path& file) {
    std::filesystem::path current = file;
    // The kernel's own limit on links followed in one lookup.
    constexpr int mostLinks = 40;
    for (int followed = 0; followed < mostLinks; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            fail(error.value(), "cannot follow " + file.string());
        }
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    fail(ELOOP, "cannot follow " + file.string());
}

void write(const std::filesystem::path& link, std::string_view bytes) {
    // Replacing the link by a plain file would cut it from the file it stands for.
    const std::filesystem::path file = target(link);
    std::string name = (folderOf(file) / ("." + file.filename().string() + ".XXXXXX")).string();
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    // mkstemp makes the file owner-only.
    Descriptor fd(::mkstemp(pattern.data()));
    if (fd.get() < 0) {
        fail(errno, "cannot write " + file.string());
    }
    const std::string temporary(pattern.data());
    const auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        fail(error, "cannot write " + file.string());
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            abandon(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0 || fd.release() != 0) {
        abandon(errno);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        abandon(errno);
    }
    syncFolder(folderOf(file));
}

void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    const FileRead source = read(from);
    if (source.status != ReadStatus::ok) {
        fail(source.status == ReadStatus::missing ? ENOENT : EIO, "cannot read " + from.string());
    }
    write(to, source.bytes);
}

} // namespace brivola::atomicfile
