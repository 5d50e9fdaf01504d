#include "TilerUI/MenuPanel/RenameDialog.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivola {

RenameDialog::RenameDialog(const QString& current, const LookPalette& palette, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(current)) {
    LookFont::registerFonts();
    setWindowTitle("Brivola");
    LookRoot::install(*this, palette, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto* prompt = new QLabel("Rename this workspace");
    prompt->setFont(LookFont::font(LookFont::inter, 13, QFont::DemiBold));
    layout->addWidget(prompt);
    field_->setFixedWidth(260);
    layout->addWidget(field_);
    auto* buttons = new QDialogButtonBox;
    rename_ = buttons->addButton("Rename", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    rename_->setDefault(true);
    layout->addWidget(buttons);
    LookSheet::dress(*field_, palette);
    LookSheet::dress(*buttons, palette);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    field_->setFocus();
}

QString RenameDialog::typed() const {
    return field_->text();
}

} // namespace brivola
