#pragma once

#include <QColor>

namespace brivola {

// Every colour the interface paints with, in one of its variants. Views never choose colours of their
// own: they read the palette their window's root carries (see LookRoot).
struct LookPalette {
    QColor canvas;
    QColor panel;
    QColor raised;
    QColor plate;
    QColor hairline;
    QColor hairlineStrong;
    QColor text;
    QColor textSecondary;
    QColor textTertiary;
    QColor accent;
    QColor accentHover;
    QColor accentPressed;
    QColor accentSoft;
    QColor onAccent;
    QColor accentText;
    QColor tile;
    QColor tileMain;
    QColor onTile;
    QColor selected;
    QColor onSelected;
    QColor warning;
    QColor danger;

    bool operator==(const LookPalette&) const = default;

    static const LookPalette& dark();
    static const LookPalette& light();

    // The same palette with stronger lines and secondary text, for the desktop's increased contrast.
    LookPalette increasedContrast(bool dark) const;
};

} // namespace brivola
