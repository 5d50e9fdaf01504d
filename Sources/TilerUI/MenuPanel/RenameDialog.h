#pragma once

#include "Platform/DesktopLook.h"
#include "Platform/Registration.h"
#include "TilerUI/Look/LookPalette.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPushButton;

namespace brivola {

// "Rename this workspace": a small modal box of a fixed size in the look's card colours, holding the
// current name, with "Rename" as the default button and "Cancel". It follows the desktop's appearance
// while open, and stands over the window it was opened from, when that is given.
class RenameDialog final : public QDialog {
public:
    static constexpr const char* title = "Rename Workspace";

    RenameDialog(const QString& current, std::function<LookPalette()> palette, DesktopLook& desktop,
                 QWidget* openedFrom = nullptr);

    QString typed() const;
    QLineEdit& field() const { return *field_; }
    QPushButton& renameButton() const { return *rename_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<LookPalette()> palette_;
    QPointer<QWidget> openedFrom_;
    QLineEdit* field_;
    QPushButton* rename_;
    Registration lookWatch_;
};

} // namespace brivola
