/*
 * Turns a desktop entry picked by the user into the identity its windows are matched by. The
 * dialog only supplies a path; bundleOf reads the file line by line and decides whether it
 * describes an application.
 */
#include "TilerUI/AppChooser.h"

#include <QFileDialog>
#include <fstream>

namespace brivola::AppChooser {

std::optional<std::string> choose(QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), QStringLiteral("/usr/share/applications"),
                                     QStringLiteral("Applications (*.desktop)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return bundleOf(path.toStdString());
}

std::optional<std::string> bundleOf(const std::filesystem::path& entry) {
    std::ifstream file(entry);
    if (!file || entry.extension() != ".desktop") {
        return std::nullopt;
    }
    bool inEntry = false;
    bool application = false;
    std::optional<std::string> windowClass;
    for (std::string line; std::getline(file, line);) {
        // getline leaves the carriage return of CRLF files, which would break the exact
        // comparisons below.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            // Keys count only inside this group; any other header, such as one for an extra
            // action, switches reading off.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) {
            continue;
        }
        if (line == "Type=Application") {
            application = true;
        } else if (line.starts_with("StartupWMClass=") && line.size() > 15) {
            // The prefix is 15 characters long, so "StartupWMClass=Editor" gives "Editor". An
            // empty value is passed over and the file name serves instead.
            windowClass = line.substr(15);
        }
    }
    if (!application) {
        return std::nullopt;
    }
    if (windowClass) {
        return windowClass;
    }
    const std::string stem = entry.stem().string();
    return stem.empty() ? std::nullopt : std::optional<std::string>(stem);
}

} // namespace brivola::AppChooser
