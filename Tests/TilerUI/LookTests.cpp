/*
 * Checks the colour tables of the dark and light palettes and the rules that choose between them.
 * Expected colours are written as plain numbers and compared with the palette members by one
 * helper. From there the tests go on to increased contrast, to the choice made from the user's
 * setting and the desktop's state, and to how a widget finds the palette installed above it. The
 * last test covers the colours that are had without a widget.
 */
#include "Platform/Sim/SimDesktop.h"
#include "TilerUI/Look/LookNS.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

namespace brivola {
namespace {

// A colour as the tables give it: sRGB components out of 255 and an opacity.
struct Rgba {
    int r, g, b;
    // The default lets an opaque colour be written with three numbers.
    double a = 1.0;
};

void expectColour(const QColor& colour, Rgba want, const char* name) {
    EXPECT_EQ(colour.red(), want.r) << name;
    EXPECT_EQ(colour.green(), want.g) << name;
    EXPECT_EQ(colour.blue(), want.b) << name;
    // The tolerance is just over half of one step in 255, so an opacity rounded to 8 bits still
    // passes: 0.10 stored as 26 / 255 is off by 0.00196.
    EXPECT_NEAR(colour.alphaF(), want.a, 0.002) << name;
}

constexpr Rgba white(double a = 1.0) {
    return {255, 255, 255, a};
}
constexpr Rgba black(double a = 1.0) {
    return {0, 0, 0, a};
}

TEST(LookPalette, BothVariantsHoldEveryNamedColour) {
    struct Row {
        const char* name;
        // A pointer to the member, so that one row can be tested against both palettes.
        QColor LookPalette::*member;
        Rgba dark;
        Rgba light;
    };
    const Row rows[] = {
        {"canvas", &LookPalette::canvas, {0, 0, 0}, {255, 255, 255}},
        {"panel", &LookPalette::panel, {14, 16, 19}, {245, 246, 248}},
        {"raised", &LookPalette::raised, {22, 24, 28}, {236, 238, 242}},
        {"plate", &LookPalette::plate, {30, 33, 38}, {255, 255, 255}},
        {"hairline", &LookPalette::hairline, white(0.10), black(0.09)},
        {"hairlineStrong", &LookPalette::hairlineStrong, white(0.18), black(0.16)},
        {"text", &LookPalette::text, white(), {11, 13, 18}},
        {"textSecondary", &LookPalette::textSecondary, white(0.68), black(0.66)},
        {"textTertiary", &LookPalette::textTertiary, white(0.52), black(0.58)},
        {"accent", &LookPalette::accent, {47, 107, 255}, {31, 90, 240}},
        {"accentHover", &LookPalette::accentHover, {40, 95, 224}, {27, 79, 214}},
        {"accentPressed", &LookPalette::accentPressed, {36, 86, 214}, {23, 69, 196}},
        {"accentSoft", &LookPalette::accentSoft, {47, 107, 255, 0.16}, {31, 90, 240, 0.12}},
        {"onAccent", &LookPalette::onAccent, white(), white()},
        {"accentText", &LookPalette::accentText, {126, 163, 255}, {31, 79, 216}},
        {"tile", &LookPalette::tile, white(0.11), black(0.07)},
        {"tileMain", &LookPalette::tileMain, white(0.46), black(0.34)},
        {"onTile", &LookPalette::onTile, white(0.90), {11, 13, 18}},
        {"selected", &LookPalette::selected, white(), {11, 13, 18}},
        {"onSelected", &LookPalette::onSelected, {11, 13, 18}, white()},
        {"warning", &LookPalette::warning, {245, 183, 59}, {168, 95, 0}},
        {"danger", &LookPalette::danger, {255, 90, 95}, {200, 50, 58}},
    };
    // Catches a row lost from the table or added without thought. It does not watch LookPalette
    // itself, so a new colour there needs a row here and a higher count.
    static_assert(sizeof(rows) / sizeof(rows[0]) == 22);
    for (const Row& row : rows) {
        expectColour(LookPalette::dark().*row.member, row.dark, row.name);
        expectColour(LookPalette::light().*row.member, row.light, row.name);
    }
}

TEST(LookPalette, IncreasedContrastStrengthensFourMembersOnly) {
    struct Case {
        bool dark;
        const LookPalette& base;
        Rgba hairline, hairlineStrong, textSecondary, textTertiary;
    };
    const Case cases[] = {
        {true, LookPalette::dark(), white(0.30), white(0.50), white(0.84), white(0.72)},
        {false, LookPalette::light(), black(0.30), black(0.50), black(0.82), black(0.72)},
    };
    for (const Case& c : cases) {
        // The argument must match the palette it is called on, as it decides whether the stronger
        // lines and texts are made from white or from black.
        const LookPalette strong = c.base.increasedContrast(c.dark);
        expectColour(strong.hairline, c.hairline, "hairline");
        expectColour(strong.hairlineStrong, c.hairlineStrong, "hairlineStrong");
        expectColour(strong.textSecondary, c.textSecondary, "textSecondary");
        expectColour(strong.textTertiary, c.textTertiary, "textTertiary");
        // With the four members put back, equality with the base shows that the rest was left
        // alone, including colours this test does not name.
        LookPalette rest = strong;
        rest.hairline = c.base.hairline;
        rest.hairlineStrong = c.base.hairlineStrong;
        rest.textSecondary = c.base.textSecondary;
        rest.textTertiary = c.base.textTertiary;
        EXPECT_EQ(rest, c.base) << "dark " << c.dark;
    }
}

TEST(LookPalette, PalettesThatDifferInOneColourAreUnequal) {
    LookPalette other = LookPalette::dark();
    // One changed member is enough to make two palettes unequal. A comparison that skipped it
    // would hide a change of palette.
    other.danger = QColor(Qt::red);
    EXPECT_NE(other, LookPalette::dark());
    EXPECT_NE(LookPalette::dark(), LookPalette::light());
}

TEST(LookRoot, ChoosesTheVariantFromTheAppearanceAndTheDesktop) {
    struct Case {
        AppearanceChoice choice;
        LookEnvironment environment;
        LookPalette want;
    };
    // The three values are a dark desktop, increased contrast and reduced motion, in that order.
    const LookEnvironment lightDesk{false, false, false};
    const LookEnvironment darkDesk{true, false, false};
    const LookEnvironment darkContrast{true, true, false};
    // A fixed choice wins over the desktop, and system follows it. Contrast applies to fixed
    // choices too, and its argument comes from the variant chosen: light on a dark desktop gets
    // false.
    const Case cases[] = {
        {AppearanceChoice::dark, lightDesk, LookPalette::dark()},
        {AppearanceChoice::light, darkDesk, LookPalette::light()},
        {AppearanceChoice::system, darkDesk, LookPalette::dark()},
        {AppearanceChoice::system, lightDesk, LookPalette::light()},
        {AppearanceChoice::dark, darkContrast, LookPalette::dark().increasedContrast(true)},
        {AppearanceChoice::light, darkContrast, LookPalette::light().increasedContrast(false)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookRoot::palette(c.choice, c.environment), c.want)
            << toString(c.choice) << " dark desk " << c.environment.systemDark;
    }
}

TEST(LookRoot, TheEnvironmentIsWhatTheDesktopStatesWithThePaletteForAMissingScheme) {
    SimDesktop desk;
    // Worked out from the running application, because its palette depends on the machine the test
    // runs on.
    const bool paletteDark = QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    EXPECT_EQ(LookEnvironment::read(desk.platform().desktopLook),
              (LookEnvironment{paletteDark, false, false}))
        << "nothing stated: the application palette decides light or dark";
    // States the opposite of the palette, so an answer taken from the palette by mistake would be
    // seen.
    desk.setAppearance({.dark = !paletteDark, .increasedContrast = true});
    EXPECT_EQ(LookEnvironment::read(desk.platform().desktopLook),
              (LookEnvironment{!paletteDark, true, false}));
    // Contrast is not named here and is expected to be off again: a new appearance replaces the
    // former one as a whole.
    desk.setAppearance({.dark = paletteDark, .reduceMotion = true});
    EXPECT_EQ(LookEnvironment::read(desk.platform().desktopLook),
              (LookEnvironment{paletteDark, false, true}));
}

TEST(LookRoot, ViewsReadTheNearestRootsPaletteAndTheDarkOneOutsideAny) {
    QWidget loose;
    EXPECT_EQ(look(&loose), LookPalette::dark());
    // A null widget is allowed and gets the same dark palette as one with no root above it.
    EXPECT_EQ(look(nullptr), LookPalette::dark());

    QWidget window;
    // Two levels down and made before the palette is installed, so the search has to climb past a
    // plain parent and cannot rely on what was there at construction.
    QWidget* inner = new QWidget(new QWidget(&window));
    LookRoot::install(window, LookPalette::light(), true);
    EXPECT_EQ(look(inner), LookPalette::light());
    // The colours are also put into Qt's own palette, for widgets that do not ask for the look.
    EXPECT_EQ(window.palette().color(QPalette::Window), LookPalette::light().canvas);
    EXPECT_EQ(window.palette().color(QPalette::WindowText), LookPalette::light().text);
    EXPECT_TRUE(window.autoFillBackground());

    QWidget clear;
    // With false the window is not filled and its background colour is clear, as cards with
    // rounded corners need.
    LookRoot::install(clear, LookPalette::dark(), false);
    EXPECT_FALSE(clear.autoFillBackground());
    EXPECT_EQ(clear.palette().color(QPalette::Window).alpha(), 0);
}

TEST(LookNS, CanvasFollowsTheChoiceAndTheDesktop) {
    struct Case {
        AppearanceChoice choice;
        bool systemDark;
        QColor want;
    };
    // The first two cases set the choice against the desktop and the choice wins. The last two
    // leave it to the desktop.
    const Case cases[] = {
        {AppearanceChoice::dark, false, Qt::black},
        {AppearanceChoice::light, true, Qt::white},
        {AppearanceChoice::system, true, Qt::black},
        {AppearanceChoice::system, false, Qt::white},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookNS::canvas(c.choice, c.systemDark), c.want) << toString(c.choice) << c.systemDark;
    }
    // Takes no appearance, so a single accent serves both variants here, the dark one.
    EXPECT_EQ(LookNS::accent(), LookPalette::dark().accent);
    expectColour(LookNS::borderIdle(), white(0.45), "borderIdle");
    // The veil's colour is fully opaque, so any see-through effect has to be added where it is
    // used.
    expectColour(LookNS::veil(), black(), "veil");
}

} // namespace
} // namespace brivola
