/*
 * Dresses small dialogs in the look's fonts, palette and button row, and keeps them in step with
 * the window they came from. A caller runs dress first, fills the column it returns, and may then
 * add buttons and call followRoot; a RootWatch then calls restyle when the root's palette property
 * changes.
 */
#include "TilerUI/Look/LookDialog.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPointer>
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

namespace {

// Hands a root's new palette on to a dialog opened from it.
class RootWatch final : public QObject {
public:
    // Being a child of the dialog, the watcher is deleted along with it.
    RootWatch(QDialog& dialog, QWidget& root) : QObject(&dialog), dialog_(dialog), root_(&root) {
        root.installEventFilter(this);
    }
    ~RootWatch() override {
        // The root may be destroyed before the dialog, in which case the pointer is already null.
        if (root_) {
            root_->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == root_ && event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == LookRoot::propertyName) {
            const LookPalette palette = look(root_);
            // Skips the work when the dialog already has this palette, as when the property is set
            // for some other reason.
            if (look(&dialog_) != palette) {
                restyle(dialog_, palette);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog& dialog_;
    QPointer<QWidget> root_;
};

} // namespace

void restyle(QDialog& dialog, const LookPalette& palette, bool card) {
    LookRoot::install(dialog, palette, true);
    if (card) {
        // Set after the install above, so the card colour has the last word on the window
        // background.
        QPalette colours = dialog.palette();
        colours.setColor(QPalette::Window, palette.panel);
        dialog.setPalette(colours);
    }
    // The pieces that carry a sheet of the look carry one of the old palette.
    for (QWidget* piece : dialog.findChildren<QWidget*>()) {
        if (!piece->styleSheet().isEmpty()) {
            LookSheet::dress(*piece, palette);
        }
    }
}

// Stops at the nearest ancestor that carries a palette. The current palette is not applied here,
// only later changes.
void followRoot(QDialog& dialog) {
    for (QWidget* above = dialog.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (above->property(LookRoot::propertyName).isValid()) {
            new RootWatch(dialog, *above);
            return;
        }
    }
}

Buttons addButtons(QDialog& dialog, QVBoxLayout& layout, const QString& acceptText,
                   const LookPalette& palette) {
    Buttons buttons;
    // Made without a parent; adding it to the layout of a dressed dialog gives it one.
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
