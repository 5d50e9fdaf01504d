#pragma once

#include "Platform/DesktopLook.h"
#include "TilerCore/TilerSettings.h"
#include "TilerUI/Look/LookPalette.h"

class QWidget;

namespace brivola {

// What the desktop says about how windows should look and move.
struct LookEnvironment {
    bool systemDark = false;
    bool increasedContrast = false;
    bool reduceMotion = false;

    bool operator==(const LookEnvironment&) const = default;

    // What the desktop states; where it states no light or dark preference, the application palette's
    // lightness decides.
    static LookEnvironment read(const DesktopLook& desktop);
};

// The root of every window's view tree: it chooses the palette variant and hands it to the views below.
namespace LookRoot {

// The property of a root that holds its palette; a change of it is a change of the root's look.
inline constexpr const char* propertyName = "brivolaLook";

// The variant for a dark or light window, in its stronger form when contrast is increased.
LookPalette palette(bool dark, bool increasedContrast);
// The variant for the person's appearance choice; system follows the desktop.
LookPalette palette(AppearanceChoice choice, const LookEnvironment& environment);

// Makes `root` carry the palette for every view inside it, with text as the default foreground and the
// accent as the tint. With `canvas` the window is painted in the palette's canvas colour edge to edge;
// without, it stays clear.
void install(QWidget& root, const LookPalette& palette, bool canvas);

} // namespace LookRoot

// The palette of the nearest root above the widget (the widget itself included); the dark palette for a
// widget outside any root.
LookPalette look(const QWidget* widget);

} // namespace brivola
