#pragma once

#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Settings/DesktopApps.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace brivola {

// Picking an application to leave alone: the installed apps by icon and name, narrowed by a search
// field, with "Add" as the default button and "Cancel".
class AppChooser final : public QDialog {
public:
    AppChooser(std::vector<DesktopApps::App> apps, const LookPalette& palette, QWidget* parent = nullptr);

    // Runs a chooser over the installed apps in the look of `parent`; the chosen app's identity, none
    // when cancelled.
    static std::optional<std::string> choose(QWidget* parent);

    // The identity of the app selected; none while nothing is.
    std::optional<std::string> chosen() const;

    QLineEdit& search() const { return *search_; }
    QListWidget& list() const { return *list_; }
    QPushButton& addButton() const { return *add_; }

private:
    void narrow(const QString& typed);

    QLineEdit* search_;
    QListWidget* list_;
    QPushButton* add_;
};

} // namespace brivola
