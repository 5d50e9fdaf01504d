#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and writes that never leave a half-written file behind. Files and folders made here are
// the user's alone. Failures throw std::system_error.
namespace brivola::atomicfile {

enum class ReadStatus { ok, missing, unreadable };

struct FileRead {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;
};

// Which version of a file a name holds: a file replaced by a rename is another inode, and one written in
// place has another modification time or size.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a name leads to, following links; none when there is nothing there to stat.
std::optional<FileStamp> stamp(const std::filesystem::path& file);

// Far more than any file of ours holds.
constexpr std::size_t maxReadBytes = 16 * 1024 * 1024;

// Never throws: a file that is there but cannot be read is `unreadable`, and so is anything that is not a
// regular file or holds more than `maxReadBytes`.
FileRead read(const std::filesystem::path& file);

// Creates the folder and every missing parent, each new one owner-only.
void createFolders(const std::filesystem::path& folder);

// The file that a `write` of `file` replaces: where a symbolic link leads, through every link on the way,
// when that is a regular file or a name not taken yet in a folder that exists; otherwise `file` itself, so
// that a link to a device, a folder or a loop is replaced and never what it points at. Never throws.
std::filesystem::path target(const std::filesystem::path& file);

// Writes a temporary file beside `file`, flushes it and renames it over `file`: a failure leaves the old
// file as it was. Through a link, the link's target is replaced and the link stays. Answers the stamp of
// the file written.
FileStamp write(const std::filesystem::path& file, std::string_view bytes);

// Removes the temporary files that a `write` of `file` left when it was killed, beside `file` and beside
// its target. Only regular files of this user under the temporary name are taken, and never one that a
// running `write` holds. Never throws.
void removeStaleTemporaries(const std::filesystem::path& file);

// Copies `from` over `to` the same way, so an older `to` is replaced only by a complete copy.
void copy(const std::filesystem::path& from, const std::filesystem::path& to);

// An exclusive lock on a folder for as long as it lives, so that programs that read, merge and replace a
// file there take turns. Where the folder cannot be locked, or another program keeps it locked for longer
// than a save takes (one that hangs or was stopped mid-save), it holds nothing rather than wait for ever.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace brivola::atomicfile
