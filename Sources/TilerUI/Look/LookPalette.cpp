/*
 * Builds the dark and the light palette and derives a stronger copy of either. dark() and light()
 * each fill a function-local static on first use and return a reference to it, so later calls cost
 * nothing and callers share one unchanging object. increasedContrast() works on a copy and leaves
 * those shared palettes as they are.
 */
#include "TilerUI/Look/LookPalette.h"

namespace brivola {

namespace {

QColor rgb(int r, int g, int b) {
    return QColor::fromRgb(r, g, b);
}

QColor white(double opacity = 1.0) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QColor black(double opacity) {
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity));
}

// Takes the colour by value, so the palette field passed in keeps its own opacity.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

LookPalette makeDark() {
    LookPalette p;
    p.canvas = rgb(0, 0, 0);
    p.panel = rgb(14, 16, 19);
    p.raised = rgb(22, 24, 28);
    p.plate = rgb(30, 33, 38);
    p.hairline = white(0.10);
    p.hairlineStrong = white(0.18);
    p.text = white();
    p.textSecondary = white(0.68);
    p.textTertiary = white(0.52);
    p.accent = rgb(47, 107, 255);
    p.accentHover = rgb(40, 95, 224);
    p.accentPressed = rgb(36, 86, 214);
    // Derived from accent, which therefore has to be assigned first.
    p.accentSoft = withOpacity(p.accent, 0.16);
    p.onAccent = white();
    p.accentText = rgb(126, 163, 255);
    p.tile = white(0.11);
    p.tileMain = white(0.46);
    p.onTile = white(0.90);
    // This pair is reversed in the light palette: white under near-black here, near-black under
    // white there.
    p.selected = white();
    p.onSelected = rgb(11, 13, 18);
    p.warning = rgb(245, 183, 59);
    p.danger = rgb(255, 90, 95);
    return p;
}

LookPalette makeLight() {
    LookPalette p;
    p.canvas = rgb(255, 255, 255);
    p.panel = rgb(245, 246, 248);
    p.raised = rgb(236, 238, 242);
    p.plate = rgb(255, 255, 255);
    p.hairline = black(0.09);
    p.hairlineStrong = black(0.16);
    p.text = rgb(11, 13, 18);
    p.textSecondary = black(0.66);
    p.textTertiary = black(0.58);
    p.accent = rgb(31, 90, 240);
    p.accentHover = rgb(27, 79, 214);
    p.accentPressed = rgb(23, 69, 196);
    p.accentSoft = withOpacity(p.accent, 0.12);
    p.onAccent = white();
    p.accentText = rgb(31, 79, 216);
    p.tile = black(0.07);
    p.tileMain = black(0.34);
    p.onTile = rgb(11, 13, 18);
    p.selected = rgb(11, 13, 18);
    p.onSelected = white();
    p.warning = rgb(168, 95, 0);
    p.danger = rgb(200, 50, 58);
    return p;
}

} // namespace

const LookPalette& LookPalette::dark() {
    static const LookPalette palette = makeDark();
    return palette;
}

const LookPalette& LookPalette::light() {
    static const LookPalette palette = makeLight();
    return palette;
}

// A palette does not record which variant it is, so `dark` has to match the one this is called on:
// it picks white shades for dark and black ones for light. The order of emphasis survives: in
// dark, tertiary text rises from 0.52 to 0.72 and stays below secondary, which goes from 0.68 to
// 0.84.
LookPalette LookPalette::increasedContrast(bool dark) const {
    auto shade = [dark](double opacity) { return dark ? white(opacity) : black(opacity); };
    LookPalette stronger = *this;
    stronger.hairline = shade(0.30);
    stronger.hairlineStrong = shade(0.50);
    stronger.textSecondary = shade(dark ? 0.84 : 0.82);
    stronger.textTertiary = shade(0.72);
    return stronger;
}

} // namespace brivola
