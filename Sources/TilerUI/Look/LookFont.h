#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <vector>

// The interface's two typefaces: Inter for text, JetBrains Mono for key names, figures and machine text.
namespace brivola::LookFont {

inline const QString inter = QStringLiteral("Inter");
inline const QString mono = QStringLiteral("JetBrains Mono");

// Registers the typefaces' files for this process. Only the first call does the work, also when some
// files are missing; text in a family that did not register shows in the default font.
void registerFonts();

// The static files of the desktop's font packages, regular, medium and semibold of each family.
std::vector<std::filesystem::path> bundledFiles();

// Registers each file that exists and loads; the families they added, in file order.
QStringList registerFiles(const std::vector<std::filesystem::path>& files);

// A font of the family at a pixel size (the interface measures in points, one pixel each).
QFont font(const QString& family, double pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace brivola::LookFont

namespace brivola {

// Registers the interface's typefaces once, at start-up.
void registerBrivolaFonts();

} // namespace brivola
