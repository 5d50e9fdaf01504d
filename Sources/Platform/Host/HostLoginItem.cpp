/*
 * Makes the program open at login through a desktop entry on disk: registering writes it,
 * unregistering deletes it. The status is read from that file at each call and not remembered, so
 * edits made by other programs count.
 */
#include "Platform/Host/HostLoginItem.h"

#include "TilerCore/AtomicFile.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace brivola {
namespace fs = std::filesystem;

HostLoginItem::HostLoginItem(fs::path autostartFolder, std::string name, fs::path executable)
    : folder_(std::move(autostartFolder)), name_(std::move(name)), executable_(std::move(executable)) {}

std::string HostLoginItem::execLine(const fs::path& executable) {
    const std::string path = executable.string();
    // Unsigned, because UTF-8 bytes above 0x7F would be negative in a signed char and be refused
    // as below 0x20. A newline let through would end the Exec line and start another key.
    for (const unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            throw std::runtime_error("the program's path holds a control character and cannot open at login");
        }
    }
    // The quoting rule of the Exec key, then the field codes' percent, then the string escape of the value.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    // The passes must run in this order, as this one doubles the backslashes the first added: a$b%
    // becomes "a\$b%" and then "a\\$b%%", while one backslash in the path ends up as four.
    std::string value;
    for (const char c : quoted) {
        if (c == '%') {
            value += "%%";
        } else if (c == '\\') {
            value += "\\\\";
        } else {
            value += c;
        }
    }
    return value;
}

LoginItemStatus HostLoginItem::status() const {
    std::ifstream in(entryPath());
    if (!in) {
        return LoginItemStatus::notRegistered;
    }
    for (std::string line; std::getline(in, line);) {
        // Either line switches the entry off while the file stays, so its existence alone does not
        // mean enabled.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") {
            return LoginItemStatus::notRegistered;
        }
    }
    return LoginItemStatus::enabled;
}

void HostLoginItem::registerItem() {
    // The text is built before the disk is touched, so a path that execLine refuses leaves an
    // existing entry as it was.
    const std::string text = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Brivola\n"
                             "Comment=Arranges your windows in tiles\n"
                             "Exec=" +
                             execLine(executable_) +
                             "\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n";
    try {
        atomicfile::createFolders(entryPath().parent_path());
        atomicfile::write(entryPath(), text);
    } catch (const std::system_error& failure) {
        throw std::runtime_error(failure.what());
    }
}

void HostLoginItem::unregisterItem() {
    std::error_code error;
    // Removing a file that is not there sets no error, so unregistering twice succeeds.
    fs::remove(entryPath(), error);
    if (error) {
        throw std::runtime_error("could not remove " + entryPath().string() + ": " + error.message());
    }
}

} // namespace brivola
