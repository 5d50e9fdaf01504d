#pragma once

#include "TilerCore/SwitcherModel.h"

#include <QWidget>
#include <functional>
#include <string>

namespace brivola {

// The switcher's card, 560 points wide: the windows grouped by screen (with a header per screen when
// there are two or more), one row each, the selected row on an accent capsule.
class SwitcherView final : public QWidget {
public:
    using ScreenName = std::function<std::string(const std::string& displayKey)>;

    SwitcherView(const SwitcherModel& model, const ScreenName& screenName, QWidget* parent = nullptr);

    // The texts of a row after the app's name: the title or "No title", and "Minimised" when it is.
    static QStringList details(const SwitcherItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brivola
