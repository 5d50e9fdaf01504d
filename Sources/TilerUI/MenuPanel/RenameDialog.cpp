#include "TilerUI/MenuPanel/RenameDialog.h"

#include "TilerUI/Look/LookDialog.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookSheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brivola {

RenameDialog::RenameDialog(const QString& current, const LookPalette& palette, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(current)) {
    QVBoxLayout* layout = LookDialog::dress(*this, palette);
    auto* prompt = new QLabel("Rename this workspace");
    prompt->setFont(LookFont::font(LookFont::inter, 13, QFont::DemiBold));
    layout->addWidget(prompt);
    field_->setFixedWidth(260);
    layout->addWidget(field_);
    LookSheet::dress(*field_, palette);
    const LookDialog::Buttons buttons = LookDialog::addButtons(*this, *layout, "Rename", palette);
    rename_ = buttons.accept;
    connect(buttons.box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    field_->setFocus();
}

QString RenameDialog::typed() const {
    return field_->text();
}

} // namespace brivola
