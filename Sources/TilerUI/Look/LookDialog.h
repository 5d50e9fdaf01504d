#pragma once

#include "TilerUI/Look/LookPalette.h"

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QString;
class QVBoxLayout;

namespace brivola {

// The frame our small dialogs share, so that each one reads as part of the program and not a stock pop-up.
namespace LookDialog {

// Our fonts, the program's name as the title, the palette on a canvas, and the column the dialog's
// contents go into.
QVBoxLayout* dress(QDialog& dialog, const LookPalette& palette);

struct Buttons {
    QDialogButtonBox* box = nullptr;
    QPushButton* accept = nullptr;
};

// Puts a dressed dialog and every dressed piece in it in another palette; with `card` the dialog is
// painted in the card colours of the look instead of its canvas.
void restyle(QDialog& dialog, const LookPalette& palette, bool card = false);

// Keeps a dialog in the palette of the root above it (the window it was opened from) as that root's
// palette changes; nothing for a dialog without one.
void followRoot(QDialog& dialog);

// The accept and cancel buttons at the foot of `layout`; accept is the default button and cancel rejects.
// What accepting does is the caller's.
Buttons addButtons(QDialog& dialog, QVBoxLayout& layout, const QString& acceptText,
                   const LookPalette& palette);

} // namespace LookDialog

} // namespace brivola
