#pragma once

#include <QString>
#include <QStringList>

namespace brivola {

// Which buttons a tile handle offers when it opens.
enum class HandleActions {
    none,  // bars only; never opens
    quick, // Focus, Dim, Restore
    full,  // Big, Fill, Float, Dim, Plain, Restore
};

// The button titles of a set, left to right.
QStringList handleTitles(HandleActions actions);

} // namespace brivola
