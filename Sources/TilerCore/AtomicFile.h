#pragma once

#include <cstddef>
#include <filesystem>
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

// Far more than any file of ours holds.
constexpr std::size_t maxReadBytes = 16 * 1024 * 1024;

// Never throws: a file that is there but cannot be read is `unreadable`, and so is anything that is not a
// regular file or holds more than `maxReadBytes`.
FileRead read(const std::filesystem::path& file);

// Creates the folder and every missing parent, each new one owner-only.
void createFolders(const std::filesystem::path& folder);

// What `file` names once every symbolic link on its last step is followed; `file` itself when it is no
// link. A link whose target does not exist yet gives that target.
std::filesystem::path target(const std::filesystem::path& file);

// Writes a temporary file beside `file`, flushes it and renames it over `file`: a failure leaves the old
// file as it was. Through a link, the link's target is replaced and the link stays.
void write(const std::filesystem::path& file, std::string_view bytes);

// Copies `from` over `to` the same way, so an older `to` is replaced only by a complete copy.
void copy(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace brivola::atomicfile
