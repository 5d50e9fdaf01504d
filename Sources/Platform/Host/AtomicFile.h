#pragma once

#include <filesystem>
#include <string_view>

namespace brivola {

// Replaces `file` with `contents` all at once: a temporary file in the same folder, flushed, renamed over it.
// The folder is made when missing; folder and file are the user's alone. Throws
// std::filesystem::filesystem_error.
void writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

} // namespace brivola
