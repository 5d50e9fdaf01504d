#pragma once

#include <QIcon>
#include <string>

namespace brivola {

// The icon a desktop entry names: an icon file's path, a name in the icon theme, or a picture in the
// data folders' pixmaps; the theme's generic program icon for a name none of them has.
QIcon appIcon(const std::string& icon);

} // namespace brivola
