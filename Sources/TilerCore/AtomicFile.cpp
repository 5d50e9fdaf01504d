#include "TilerCore/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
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
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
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

FileStamp stampOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_size)};
}

constexpr std::size_t temporarySuffixLength = 6;

// mkstemp's pattern: the name behind a dot, a dot, then six letters or digits.
std::string temporaryPattern(const std::filesystem::path& file) {
    return "." + file.filename().string() + "." + std::string(temporarySuffixLength, 'X');
}

bool isTemporaryName(const std::string& name, const std::filesystem::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    if (name.size() != prefix.size() + temporarySuffixLength || name.rfind(prefix, 0) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// A temporary file is held by a lock for as long as its writer runs; one that a killed writer left is
// free. The lock is taken before the file is looked at again, so a writer and a remover never both go on.
void removeIfStale(const std::filesystem::path& temporary) {
    const Descriptor fd(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat named {};
    if (::lstat(temporary.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
        named.st_ino == info.st_ino) {
        ::unlink(temporary.c_str());
    }
}

void removeStaleTemporariesBeside(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folderOf(file), error);
    if (error) {
        return;
    }
    for (const auto& entry : entries) {
        if (isTemporaryName(entry.path().filename().string(), file)) {
            removeIfStale(entry.path());
        }
    }
}

} // namespace

std::optional<FileStamp> stamp(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return stampOf(info);
}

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
    for (int followed = 0; followed <= mostLinks; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            struct stat folder {};
            const bool free =
                errno == ENOENT && ::stat(folderOf(current).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
            return free ? current : file;
        }
        if (!S_ISLNK(info.st_mode)) {
            return S_ISREG(info.st_mode) ? current : file;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            return file;
        }
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    return file;
}

namespace {

// Makes a temporary file beside `file` that this process holds locked, so that no remover takes it.
std::pair<std::string, Descriptor> lockedTemporary(const std::filesystem::path& file) {
    // A remover that locked the name first takes it away: then another name is made.
    constexpr int attempts = 8;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string name = (folderOf(file) / temporaryPattern(file)).string();
        // mkstemp makes the file owner-only.
        Descriptor fd(::mkstemp(name.data()));
        if (fd.get() < 0) {
            fail(errno, "cannot write " + file.string());
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                // A file system without locks: nothing is removed there either.
                return {std::move(name), std::move(fd)};
            }
            // The remover has it and takes it away.
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return {std::move(name), std::move(fd)};
        }
    }
    fail(EAGAIN, "cannot write " + file.string());
}

} // namespace

FileStamp write(const std::filesystem::path& link, std::string_view bytes) {
    // Replacing the link by a plain file would cut it from the file it stands for.
    const std::filesystem::path file = target(link);
    auto held = lockedTemporary(file);
    const std::string& temporary = held.first;
    Descriptor& fd = held.second;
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
    struct stat info {};
    if (::fsync(fd.get()) != 0 || ::fstat(fd.get(), &info) != 0) {
        abandon(errno);
    }
    // The lock lives as long as any descriptor of the file is open: the copy keeps it until the rename.
    const Descriptor lock(::dup(fd.get()));
    if (lock.get() < 0 || fd.release() != 0) {
        abandon(errno);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        abandon(errno);
    }
    syncFolder(folderOf(file));
    return stampOf(info);
}

void removeStaleTemporaries(const std::filesystem::path& file) {
    removeStaleTemporariesBeside(file);
    if (const std::filesystem::path resolved = target(file); resolved != file) {
        removeStaleTemporariesBeside(resolved);
    }
}

void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    const FileRead source = read(from);
    if (source.status != ReadStatus::ok) {
        fail(source.status == ReadStatus::missing ? ENOENT : EIO, "cannot read " + from.string());
    }
    write(to, source.bytes);
}

FolderLock::FolderLock(const std::filesystem::path& folder)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
        return;
    }
    // A save holds the lock for milliseconds: a second is far more than another copy needs.
    constexpr int attempts = 200;
    constexpr auto pause = std::chrono::milliseconds(5);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;
        }
        std::this_thread::sleep_for(pause);
    }
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace brivola::atomicfile
