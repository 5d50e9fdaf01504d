/*
 * Loads the interface's font files into the process and builds fonts from family names. Loading is
 * best effort: files that are missing or fail to load are passed over, and font() works either
 * way, with Qt choosing a substitute.
 */
#include "TilerUI/Look/LookFont.h"

#include <QFontDatabase>
#include <cmath>
#include <mutex>
#include <system_error>

namespace brivola::LookFont {

void registerFonts() {
    // Set before any work, so a failed attempt is not repeated.
    static std::once_flag attempted;
    std::call_once(attempted, [] { registerFiles(bundledFiles()); });
}

std::vector<std::filesystem::path> bundledFiles() {
    const std::filesystem::path interFolder = "/usr/share/fonts/opentype/inter";
    const std::filesystem::path monoFolder = "/usr/share/fonts/truetype/jetbrains-mono";
    std::vector<std::filesystem::path> files;
    for (const char* style : {"Regular", "Medium", "SemiBold"}) {
        files.push_back(interFolder / (std::string("Inter-") + style + ".otf"));
    }
    for (const char* style : {"Regular", "Medium", "SemiBold"}) {
        files.push_back(monoFolder / (std::string("JetBrainsMono-") + style + ".ttf"));
    }
    return files;
}

QStringList registerFiles(const std::vector<std::filesystem::path>& files) {
    QStringList families;
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        // The error_code form does not throw, so an unreadable path counts as missing.
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
        // Qt returns -1 for a file it cannot load.
        if (id >= 0) {
            // Names are not merged, so a family can appear once for each of its files.
            families += QFontDatabase::applicationFontFamilies(id);
        }
    }
    return families;
}

QFont font(const QString& family, double pixelSize, QFont::Weight weight) {
    QFont chosen(family);
    // Rounds to whole pixels and stays at 1 or more, because Qt refuses a pixel size of 0: 11.5
    // gives 12 and 0.2 gives 1.
    chosen.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    chosen.setWeight(weight);
    return chosen;
}

} // namespace brivola::LookFont

namespace brivola {

void registerBrivolaFonts() {
    LookFont::registerFonts();
}

} // namespace brivola
