#pragma once

#include "TilerUI/Look/LookPalette.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace brivola {

// "Rename this workspace": a small modal box in the look, holding the current name, with "Rename" as
// the default button and "Cancel".
class RenameDialog final : public QDialog {
public:
    RenameDialog(const QString& current, const LookPalette& palette, QWidget* parent = nullptr);

    QString typed() const;
    QLineEdit& field() const { return *field_; }
    QPushButton& renameButton() const { return *rename_; }

private:
    QLineEdit* field_;
    QPushButton* rename_;
};

} // namespace brivola
