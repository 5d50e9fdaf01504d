#pragma once

#include "TilerUI/Look/LookPalette.h"

#include <QPalette>

class QApplication;

// Tooltips in the look of the window they belong to: the palette's panel behind the palette's text in
// Inter, on a rounded card with the strong hairline, as the pop-up menus are, in each variant of the
// palette (dark, light, increased contrast). Qt's stock tips are pale yellow whatever the window.
namespace brivola::LookTips {

// The colours a tip is drawn in for a palette: ToolTipBase the fill, ToolTipText the text, Mid the border.
QPalette colours(const LookPalette& palette);

// Draws the tips of every window of `app` from now on. Once is enough; again does nothing.
void install(QApplication& app);

} // namespace brivola::LookTips
