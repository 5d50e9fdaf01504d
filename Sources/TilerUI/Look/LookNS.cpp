/*
 * Supplies fixed colours that need no palette lookup; accent() repeats the value set in
 * LookPalette's makeDark(), so the two have to change together.
 */
#include "TilerUI/Look/LookNS.h"

namespace brivola::LookNS {

QColor accent() {
    return QColor::fromRgb(47, 107, 255);
}

QColor veil() {
    return QColor(Qt::black);
}

QColor borderIdle() {
    return QColor::fromRgbF(1, 1, 1, 0.45f);
}

QColor canvas(AppearanceChoice choice, bool systemDark) {
    const bool dark = choice == AppearanceChoice::dark || (choice == AppearanceChoice::system && systemDark);
    return dark ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace brivola::LookNS
