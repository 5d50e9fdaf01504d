/*
 * Shortens home paths in a failure message to "~/" and capitalises a leading ASCII letter.
 */
#include "TilerCore/LoginFailureNote.h"

namespace brivola {

std::string loginFailureNote(std::string_view failure, std::string_view home) {
    std::string note(failure);
    if (!home.empty() && home != "/") {
        // The closing slash keeps home "/home/u" from matching inside "/home/u2".
        const std::string folder = home.ends_with('/') ? std::string(home) : std::string(home) + "/";
        // Resumes after the two characters just inserted.
        for (std::size_t at = note.find(folder); at != std::string::npos; at = note.find(folder, at + 2)) {
            note.replace(at, folder.size(), "~/");
        }
    }
    if (!note.empty() && note.front() >= 'a' && note.front() <= 'z') {
        note.front() = static_cast<char>(note.front() - 'a' + 'A');
    }
    return note;
}

} // namespace brivola
