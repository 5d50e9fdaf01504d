#pragma once

#include "TilerUI/Look/LookPalette.h"

#include <QString>

class QAbstractScrollArea;
class QMenu;
class QWidget;

// Qt's own pieces (pop-up menus, scroll bars, sliders, text fields, lists and dialog buttons) dressed in
// the palette and the interface's fonts, so that nothing stock shows inside a window of the look.
namespace brivola::LookSheet {

// The style sheet of those pieces. It goes on the pieces themselves, never on a root: a sheet there
// would take over the palette that the views below read.
QString sheet(const LookPalette& palette);

// Dresses one piece (and what it holds, as a menu its submenus) in the palette.
void dress(QWidget& piece, const LookPalette& palette);
void dressScrollBars(QAbstractScrollArea& area, const LookPalette& palette);

// A menu and the submenus it holds in the palette, their windows able to show rounded corners. Called
// again before each opening, it follows a palette that changed.
void prepareMenu(QMenu& menu, const LookPalette& palette);

} // namespace brivola::LookSheet
