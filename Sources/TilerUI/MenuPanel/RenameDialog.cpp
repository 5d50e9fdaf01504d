/*
 * Asks for a workspace's new name and hands it back through typed(); the renaming itself is left
 * to the caller. The constructor builds and dresses the box, and the appearance watch restyles it
 * while it lives. The palette function is called again at each change, so whatever it refers to
 * must outlive the dialog.
 */
#include "TilerUI/MenuPanel/RenameDialog.h"

#include "TilerUI/Look/LookDialog.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace brivola {

RenameDialog::RenameDialog(const QString& current, std::function<LookPalette()> palette, DesktopLook& desktop,
                           QWidget* openedFrom)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      palette_(std::move(palette)), openedFrom_(openedFrom), field_(new QLineEdit(current)) {
    const LookPalette colours = palette_();
    QVBoxLayout* layout = LookDialog::dress(*this, colours);
    setWindowTitle(title);
    auto* prompt = new QLabel("Rename this workspace");
    prompt->setFont(LookFont::font(LookFont::inter, 13, QFont::DemiBold));
    layout->addWidget(prompt);
    field_->setFixedWidth(260);
    field_->setAccessibleName("Workspace name");
    layout->addWidget(field_);
    LookSheet::dress(*field_, colours);
    const LookDialog::Buttons buttons = LookDialog::addButtons(*this, *layout, "Rename", colours);
    rename_ = buttons.accept;
    connect(buttons.box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Neither resized nor maximised: the window manager is told its minimum and maximum are one size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    LookDialog::restyle(*this, colours, true);
    field_->setFocus();
    // The watch goes with the dialog.
    lookWatch_ = desktop.observeAppearance([this] { LookDialog::restyle(*this, palette_(), true); });
}

// The dialog has no parent widget, so this is what ties it to the window it came from. It waits
// for the show because a native window handle may not exist earlier. If the opener has been
// destroyed, its guarded pointer is null and the dialog simply stands alone.
void RenameDialog::showEvent(QShowEvent* event) {
    if (openedFrom_ != nullptr && windowHandle() != nullptr && openedFrom_->windowHandle() != nullptr) {
        windowHandle()->setTransientParent(openedFrom_->windowHandle());
    }
    QDialog::showEvent(event);
}

// The text exactly as it stands in the field: it may be empty, unchanged or have spaces around it.
QString RenameDialog::typed() const {
    return field_->text();
}

} // namespace brivola
