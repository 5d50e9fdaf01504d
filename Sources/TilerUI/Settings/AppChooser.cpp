/*
 * Shows a list of applications in a dialog and gives back the identity of the one picked. Each row
 * displays a name and icon but carries the identity in its item data, and that is what callers
 * receive. Typing hides rows instead of removing them, and hiding does not deselect, so chosen()
 * also turns down a hidden row. The Add button's state, the dialog's accept and a row's activation
 * all go through chosen().
 */
#include "TilerUI/Settings/AppChooser.h"

#include "TilerUI/Look/LookDialog.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Settings/AppIcon.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivola {

namespace {

constexpr int identityRole = Qt::UserRole;

} // namespace

AppChooser::AppChooser(std::vector<DesktopApps::App> apps, const LookPalette& palette, QWidget* parent)
    : QDialog(parent), search_(new QLineEdit), list_(new QListWidget) {
    QVBoxLayout* layout = LookDialog::dress(*this, palette);

    search_->setPlaceholderText("Search");
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName("Search");
    layout->addWidget(search_);

    list_->setIconSize(QSize(24, 24));
    list_->setUniformItemSizes(true);
    list_->setFixedSize(340, 320);
    list_->setAccessibleName("Applications");
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const DesktopApps::App& app : apps) {
        // Naming list_ as the parent appends the row and hands its ownership to the list.
        auto* item = new QListWidgetItem(appIcon(app.icon), QString::fromStdString(app.name), list_);
        item->setData(identityRole, QString::fromStdString(app.identity));
        item->setToolTip(QString::fromStdString(app.identity));
    }
    layout->addWidget(list_);

    const LookDialog::Buttons buttons = LookDialog::addButtons(*this, *layout, "Add", palette);
    add_ = buttons.accept;
    add_->setEnabled(false);

    LookSheet::dress(*search_, palette);
    LookSheet::dress(*list_, palette);
    LookSheet::dressScrollBars(*list_, palette);

    // Connected only after add_ is set and the rows are in, since the handlers use both. The check
    // keeps an accepted dialog from having nothing to return.
    connect(buttons.box, &QDialogButtonBox::accepted, this, [this] {
        if (chosen()) {
            accept();
        }
    });
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { add_->setEnabled(chosen().has_value()); });
    connect(list_, &QListWidget::itemActivated, this, [this] {
        if (chosen()) {
            accept();
        }
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& typed) { narrow(typed); });
    // The settings window behind it changes its look with the desktop's; the chooser changes with it.
    LookDialog::followRoot(*this);
    search_->setFocus();
}

std::optional<std::string> AppChooser::choose(QWidget* parent) {
    AppChooser chooser(DesktopApps::installed(), look(parent), parent);
    if (chooser.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The dialog lives until this function returns, so the selection can still be read after
    // exec().
    return chooser.chosen();
}

std::optional<std::string> AppChooser::chosen() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty() || selected.front()->isHidden()) {
        return std::nullopt;
    }
    return selected.front()->data(identityRole).toString().toStdString();
}

void AppChooser::narrow(const QString& typed) {
    const QString wanted = typed.trimmed();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        // The identity is searched as well, so "maps" finds "org.gnome.Maps" even where the shown
        // name is translated.
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive) ||
                           item->data(identityRole).toString().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && first == nullptr) {
            first = item;
        }
    }
    // What was typed narrows to a first match, ready for Return.
    if (!wanted.isEmpty()) {
        // A null `first` leaves no current row, and the selection is then cleared too. A blank
        // search skips this and keeps the selection.
        list_->setCurrentItem(first);
        if (first == nullptr) {
            list_->clearSelection();
        }
    }
    // Choosing a row that is already selected raises no selection signal, so the button is updated
    // here too.
    add_->setEnabled(chosen().has_value());
}

} // namespace brivola
