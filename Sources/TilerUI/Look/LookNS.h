#pragma once

#include "TilerCore/TilerSettings.h"

#include <QColor>

// The few colours of windows painted without a palette root: overlay borders and veils, and the
// background of windows whose appearance the person chose.
namespace brivola::LookNS {

// The dark palette's accent, in either appearance.
QColor accent();
QColor veil();
QColor borderIdle();

// Black for dark, and for system while the desktop looks dark; white otherwise.
QColor canvas(AppearanceChoice choice, bool systemDark);

} // namespace brivola::LookNS
