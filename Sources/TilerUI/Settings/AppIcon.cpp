/*
 * Resolves a desktop entry's icon text by trying an absolute path, the icon theme and the pixmaps
 * folders in turn, and the first that fits wins.
 */
#include "TilerUI/Settings/AppIcon.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace brivola {

QIcon appIcon(const std::string& icon) {
    const QString name = QString::fromStdString(icon);
    if (!name.isEmpty() && QFileInfo(name).isAbsolute()) {
        return QIcon(name);
    }
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
        return QIcon::fromTheme(name);
    }
    // Icons outside any theme live in the data folders' pixmaps.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        // All suffixes are tried in one folder before the next, so an .xpm in an earlier folder
        // beats a .png in a later one.
        for (const char* suffix : {".png", ".svg", ".xpm"}) {
            const QString file = folder + "/pixmaps/" + name + QLatin1String(suffix);
            if (!name.isEmpty() && QFileInfo::exists(file)) {
                return QIcon(file);
            }
        }
    }
    return QIcon::fromTheme(QStringLiteral("application-x-executable"));
}

} // namespace brivola
