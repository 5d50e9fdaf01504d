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

// The accept and cancel buttons at the foot of `layout`; accept is the default button and cancel rejects.
// What accepting does is the caller's.
Buttons addButtons(QDialog& dialog, QVBoxLayout& layout, const QString& acceptText,
                   const LookPalette& palette);

} // namespace LookDialog

} // namespace brivola
