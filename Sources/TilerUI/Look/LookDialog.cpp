#include "TilerUI/Look/LookDialog.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivola::LookDialog {

QVBoxLayout* dress(QDialog& dialog, const LookPalette& palette) {
    LookFont::registerFonts();
    dialog.setWindowTitle("Brivola");
    LookRoot::install(dialog, palette, true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    return layout;
}

Buttons addButtons(QDialog& dialog, QVBoxLayout& layout, const QString& acceptText,
                   const LookPalette& palette) {
    Buttons buttons;
    buttons.box = new QDialogButtonBox;
    buttons.accept = buttons.box->addButton(acceptText, QDialogButtonBox::AcceptRole);
    buttons.box->addButton("Cancel", QDialogButtonBox::RejectRole);
    buttons.accept->setDefault(true);
    layout.addWidget(buttons.box);
    LookSheet::dress(*buttons.box, palette);
    QObject::connect(buttons.box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace brivola::LookDialog
