#pragma once

#include <QString>
#include <cstddef>

class QWidget;

namespace brivola {

// The keyboard focus inside a view that is about to be built afresh, remembered by the control's
// accessible name (a button's title when it has none) and its place among controls of that name, so
// that the new control of the same name takes it back.
struct KeptFocus {
    QString name;
    std::size_t index = 0;

    // Empty when the focus is outside `root` or on a control without a name.
    static KeptFocus take(const QWidget& root);
    void restore(const QWidget& root) const;

    bool operator==(const KeptFocus&) const = default;
};

} // namespace brivola
