/*
 * Picks a palette from the appearance choice and the desktop's settings, stores it on a root
 * widget as a dynamic property, and finds it again from any widget below. install() writes the
 * property and look() walks up the parents to read it, so views need no palette passed to them.
 */
#include "TilerUI/Look/LookRoot.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

// Lets a QVariant carry the palette; it stands outside the namespace because the macro specialises
// a Qt template.
Q_DECLARE_METATYPE(brivola::LookPalette)

namespace brivola {

namespace {

constexpr const char* lookProperty = LookRoot::propertyName;

} // namespace

LookEnvironment LookEnvironment::read(const DesktopLook& desktop) {
    const DesktopAppearance stated = desktop.appearance();
    LookEnvironment environment;
    // The fallback is computed even when the desktop states a preference, so the QApplication must
    // exist by now. A white window colour has lightness 1 and counts as light.
    environment.systemDark =
        stated.dark.value_or(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5);
    environment.increasedContrast = stated.increasedContrast;
    environment.reduceMotion = stated.reduceMotion;
    return environment;
}

namespace LookRoot {

LookPalette palette(bool dark, bool increasedContrast) {
    LookPalette chosen = dark ? LookPalette::dark() : LookPalette::light();
    return increasedContrast ? chosen.increasedContrast(dark) : chosen;
}

LookPalette palette(AppearanceChoice choice, const LookEnvironment& environment) {
    const bool dark =
        choice == AppearanceChoice::dark || (choice == AppearanceChoice::system && environment.systemDark);
    return palette(dark, environment.increasedContrast);
}

void install(QWidget& root, const LookPalette& palette, bool canvas) {
    // Stored before setPalette(), so code reacting to the palette change already finds the new
    // look.
    root.setProperty(lookProperty, QVariant::fromValue(palette));
    QPalette colours = root.palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        colours.setColor(role, palette.text);
    }
    colours.setColor(QPalette::Highlight, palette.accent);
    colours.setColor(QPalette::Window, canvas ? palette.canvas : QColor(Qt::transparent));
    root.setPalette(colours);
    root.setAutoFillBackground(canvas);
    if (!canvas && root.isWindow()) {
        root.setAttribute(Qt::WA_TranslucentBackground);
    }
}

} // namespace LookRoot

LookPalette look(const QWidget* widget) {
    // The walk does not stop at window borders: a dialog without a palette of its own takes its
    // parent's. An unset property gives an invalid QVariant, which cannot convert, and a null
    // widget skips the loop.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant stored = widget->property(lookProperty);
        if (stored.canConvert<LookPalette>()) {
            return stored.value<LookPalette>();
        }
    }
    return LookPalette::dark();
}

} // namespace brivola
