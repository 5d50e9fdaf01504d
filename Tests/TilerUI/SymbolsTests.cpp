/*
 * Tests how symbols are drawn and where they appear, from single images up to whole pages. At the
 * lowest level an image is rendered and its pixels counted against the colour asked for, which
 * tells a thin drawing from a filled square. ThemeFixture makes a small icon theme current, so the
 * same count shows whether a symbol came from the theme or from the program's own drawing.
 * SymbolViewsTest builds the menu panel, the settings and the welcome pages over a simulated
 * desktop, then searches the widget tree for symbol views, warning lines and texts.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/Keycap.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/PanelRow.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/SymbolView.h"
#include "TilerUI/Look/Symbols.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/MenuPanel/MenuModel.h"
#include "TilerUI/MenuPanel/MenuPanelView.h"
#include "TilerUI/Settings/SettingsModel.h"
#include "TilerUI/Settings/SettingsView.h"
#include "TilerUI/Welcome/WelcomeView.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace brivola {
namespace {

// How much of the image is covered, and whether every covered pixel has the colour's hue.
struct Coverage {
    // Counts pixels that are not fully transparent, soft edges included.
    int covered = 0;
    // Counts pixels with at least nine tenths of the asked colour's own alpha, so a translucent
    // palette colour can have full pixels too.
    int full = 0;
    bool oneColour = true;
};

Coverage coverage(const QImage& image, const QColor& colour) {
    Coverage result;
    // ARGB32 holds colours not multiplied by alpha, so a half-transparent edge pixel can be
    // compared with the colour directly.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            // A fully transparent pixel has no colour to compare, and its alpha of 0 would be a
            // divisor below.
            if (pixel.alpha() == 0) {
                continue;
            }
            ++result.covered;
            // For an opaque colour the bound is 255 * 9 / 10 = 229 in whole numbers.
            if (pixel.alpha() >= colour.alpha() * 9 / 10) {
                ++result.full;
            }
            // Premultiplied storage rounds away more of the colour the fainter the pixel.
            const int tolerance = 2 + 255 / pixel.alpha();
            // The tolerance is 3 for an opaque pixel and 27 at alpha 10. At alpha 1 it is 257, so
            // such a pixel passes whatever its colour.
            if (std::abs(pixel.red() - colour.red()) > tolerance ||
                std::abs(pixel.green() - colour.green()) > tolerance ||
                std::abs(pixel.blue() - colour.blue()) > tolerance) {
                result.oneColour = false;
            }
        }
    }
    return result;
}

// The chevron is the one symbol that is not asked for in a square box.
QSizeF boxOf(Symbol symbol) {
    return symbol == Symbol::upDownChevron ? QSizeF(7, 10) : QSizeF(16, 16);
}

// Off screen there is no icon theme, as on a bare X server: every symbol is our own drawing.
TEST(Symbols, EveryOwnDrawingIsAShapeInThePaletteColourAtTheScreensResolution) {
    struct Case {
        const char* look;
        QColor colour;
        double ratio;
    };
    const LookPalette contrast = LookPalette::light().increasedContrast(false);
    for (const Case& c : {Case{"dark text", LookPalette::dark().text, 1.0},
                          Case{"light warning", LookPalette::light().warning, 2.0},
                          Case{"dark tertiary", LookPalette::dark().textTertiary, 1.5},
                          Case{"contrast secondary", contrast.textSecondary, 2.0}}) {
        for (const Symbol symbol : allSymbols) {
            SCOPED_TRACE(testing::Message()
                         << c.look << " x" << c.ratio << " " << qPrintable(Symbols::resource(symbol)));
            EXPECT_TRUE(QFile::exists(Symbols::resource(symbol)));
            // A precondition for the rest: a symbol taken from a theme would say nothing about the
            // program's own drawing.
            EXPECT_FALSE(Symbols::fromTheme(symbol));
            const QSizeF box = boxOf(symbol);
            const QImage image = Symbols::image(symbol, box, c.ratio, c.colour);
            // Fractions are rounded to whole pixels: the 7 x 10 chevron at 1.5 is 10.5 x 15 and
            // becomes 11 x 15.
            EXPECT_EQ(image.size(), (box * c.ratio).toSize());
            EXPECT_EQ(image.devicePixelRatio(), c.ratio);
            const Coverage seen = coverage(image, c.colour);
            const int pixels = image.width() * image.height();
            // A shape: something solid, but far from a filled box.
            EXPECT_GT(seen.full, 0) << "no solid pixel: a blurred drawing";
            // At ratio 1 a 16 x 16 symbol has 256 pixels, of which fewer than 192 may be touched.
            EXPECT_LT(seen.covered, pixels * 3 / 4);
            EXPECT_TRUE(seen.oneColour);
        }
    }
}

// An icon theme of one single-colour and one full-colour icon, made current for the test.
class ThemeFixture : public testing::Test {
protected:
    // The folders come first, since QFile does not create them, then the files, and only then is
    // the theme made current, so that Qt finds the index and the icons in place.
    ThemeFixture() {
        const QDir root(dir.path());
        root.mkpath("Fixture/scalable/devices");
        root.mkpath("Fixture/scalable/actions");
        write("Fixture/index.theme",
              "[Icon Theme]\nName=Fixture\nDirectories=scalable/devices,scalable/actions\n\n"
              "[scalable/devices]\nSize=16\nType=Scalable\nMinSize=8\nMaxSize=512\n\n"
              "[scalable/actions]\nSize=16\nType=Scalable\nMinSize=8\nMaxSize=512\n");
        // The square fills its whole view box, so an image made from it has every pixel covered.
        // The program's own drawings stay under three quarters, and the tests tell the two apart
        // by that.
        const QByteArray square = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">"
                                  "<rect width=\"16\" height=\"16\" fill=\"#2e3436\"/></svg>";
        write("Fixture/scalable/devices/input-keyboard-symbolic.svg", square);
        // Full colour only: it cannot take the palette's colour.
        write(
            "Fixture/scalable/actions/help-about.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect width=\"16\" height=\"8\" "
            "fill=\"#c01c28\"/><rect y=\"8\" width=\"16\" height=\"8\" fill=\"#1c71d8\"/></svg>");
        // The theme name and search paths are global to QIcon. They are kept here and put back by
        // the destructor, or later tests in the same process would run under this theme.
        paths = QIcon::themeSearchPaths();
        name = QIcon::themeName();
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName("Fixture");
    }
    ~ThemeFixture() override {
        QIcon::setThemeName(name);
        QIcon::setThemeSearchPaths(paths);
    }

    // A function of its own because the ASSERT macros return from the function they stand in,
    // which a constructor does not allow. A failed open therefore leaves only this call.
    void write(const QString& file, const QByteArray& content) {
        QFile out(QDir(dir.path()).filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    // The folder is removed when this member is destroyed, which is after the destructor's body
    // has turned Qt back to the old theme.
    QTemporaryDir dir;
    QStringList paths;
    QString name;
};

TEST_F(ThemeFixture, TheDesktopsSingleColourIconIsTakenAndTinted) {
    // Makes sure Qt itself finds the icon, so that a failure further down points at Symbols and
    // not at the fixture.
    ASSERT_TRUE(QIcon::hasThemeIcon("input-keyboard-symbolic"));
    EXPECT_TRUE(Symbols::fromTheme(Symbol::keyboard));
    const QColor colour = LookPalette::dark().accentText;
    const QImage keyboard = Symbols::image(Symbol::keyboard, QSizeF(16, 16), 2.0, colour);
    const Coverage seen = coverage(keyboard, colour);
    EXPECT_EQ(seen.full, keyboard.width() * keyboard.height()) << "the theme's square, every pixel of it";
    EXPECT_TRUE(seen.oneColour);

    // No single-colour icon of that name, or no standard name at all: our own drawing.
    EXPECT_FALSE(Symbols::fromTheme(Symbol::info));
    EXPECT_FALSE(Symbols::fromTheme(Symbol::grid));
    // The help-about picture would cover all 32 * 32 = 1024 pixels; staying under 768 shows that
    // it was not used.
    EXPECT_LT(coverage(Symbols::image(Symbol::info, QSizeF(16, 16), 2.0, colour), colour).covered,
              32 * 32 * 3 / 4);
}

// A symbol drawn under one icon theme is drawn anew under the next, whether the name or the folders change.
TEST_F(ThemeFixture, SymbolsDrawnBeforeTheIconThemeChangedAreDrawnAgain) {
    const QColor colour = LookPalette::dark().accentText;
    // Each call asks for the same symbol, size, ratio and colour, so only the icon theme can
    // change the count, and a picture wrongly kept from an earlier call would show up.
    const auto solid = [&] {
        return coverage(Symbols::image(Symbol::keyboard, QSizeF(16, 16), 2.0, colour), colour).full;
    };
    const int square = 32 * 32;
    EXPECT_EQ(solid(), square) << "the theme's square";
    // `name` is the theme that was current before the fixture.
    QIcon::setThemeName(name);
    EXPECT_LT(solid(), square * 3 / 4) << "our own drawing without the theme";
    QIcon::setThemeName("Fixture");
    EXPECT_EQ(solid(), square) << "the theme back";
    // The theme name stays "Fixture" and only the search paths change, so a drawing remembered by
    // name alone would fail here.
    QIcon::setThemeSearchPaths({});
    EXPECT_LT(solid(), square * 3 / 4) << "the theme's folder gone";
}

// A symbol drawn into a scaled device lands on it pixel for pixel, not as a smaller picture blown up.
TEST(Symbols, AViewDrawsItsSymbolAtTheDevicesOwnResolution) {
    for (const double ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        QWidget root;
        // This is the light look, which is why the expected image below takes its colour from the
        // light palette.
        LookRoot::install(root, LookRoot::palette(false, false), false);
        auto* view = new SymbolView(Symbol::scope, QSizeF(16, 16), &LookPalette::accentText, &root);
        root.resize(16, 16);
        QImage drawn((QSizeF(16, 16) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, painting is in logical units: at 1.5 the 16 x 16 view fills all 24 x
        // 24 pixels.
        drawn.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised memory, and pixels the symbol leaves alone must be
        // transparent to match.
        drawn.fill(Qt::transparent);
        view->render(&drawn);
        QImage expected =
            Symbols::image(Symbol::scope, QSizeF(16, 16), ratio, LookPalette::light().accentText);
        // Images of different formats never compare equal, so both are brought to the same one
        // first.
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
    }
}

// Every text shown in the tree, keys of shortcuts aside: their caps are the keyboard's own glyphs.
QStringList shownTexts(const QWidget& root) {
    QStringList texts;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        bool inKeys = false;
        // The walk starts at the widget itself and goes up through its parents, so a label at any
        // depth inside a keycap or chord is left out.
        for (QWidget* up = widget; up != nullptr && !inKeys; up = up->parentWidget()) {
            inKeys = dynamic_cast<Keycap*>(up) != nullptr || dynamic_cast<KeyChord*>(up) != nullptr;
        }
        if (inKeys) {
            continue;
        }
        // The kinds of widget that carry text are asked in turn; others add nothing. Visibility is
        // not looked at, so the text of a hidden widget is included.
        if (auto* label = dynamic_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* look = dynamic_cast<LookLabel*>(widget)) {
            texts << look->text();
        } else if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        }
    }
    return texts;
}

// A character from the blocks of arrows, technical signs, shapes, symbols and pictographs; the keyboard's
// own glyphs of modifiers and keys name keys, not symbols.
bool isSymbolGlyph(char32_t c) {
    // The key glyphs must be let through before the ranges are tried, because they lie inside
    // them: ⌘ is U+2318 and → is U+2192.
    if (std::u32string_view(U"⌃⌥⇧⌘⇥↩⌫⌦⎋←→↑↓").find(c) != std::u32string_view::npos) {
        return false;
    }
    // The last test has no upper end: every character from U+1F300 on counts as a symbol.
    return (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x27BF) ||
           (c >= 0x2900 && c <= 0x2BFF) || c >= 0x1F300;
}

QStringList withSymbolGlyphs(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts) {
        // Characters above U+FFFF take two QChars. Only as whole code points can they reach the
        // last range of isSymbolGlyph.
        const auto points = text.toUcs4();
        if (std::any_of(points.begin(), points.end(), [](char32_t c) { return isSymbolGlyph(c); })) {
            // Keeps the whole text, so that a failed comparison with an empty list prints the
            // wording at fault.
            found << text;
        }
    }
    return found;
}

std::vector<Symbol> symbolsOf(const std::vector<SymbolView*>& views) {
    std::vector<Symbol> symbols;
    for (const SymbolView* view : views) {
        symbols.push_back(view->symbol());
    }
    return symbols;
}

// The windows and pages with sample data on a simulated desktop; one window of Notes will not fit its
// tile, so the layouts carry a fit note.
struct SymbolViewsTest : testing::Test, ControllerHarness {
    // Settings are written and windows opened before `start`, so the controller begins with them.
    // The models are given their display key only afterwards, when the controller can name the
    // pointer's screen.
    SymbolViewsTest() {
        TilerSettings settings;
        settings.memory.defaults.style = LayoutStyle::grid;
        settings.memory.defaults.count = 4;
        settings.floatNotice = false;
        writeSettings(settings);
        addScreen();
        const auto notes = launch("com.example.notes", "Notes");
        for (int i = 0; i < 4; ++i) {
            // A minimum width of 1000 keeps a window from shrinking to a narrower tile, which is
            // what gives rise to the fit note.
            desk().window(openWindow(notes)).minSize = PlatformSize{1000, 0};
        }
        start();
        advance(5);
        registerBrivolaFonts();
        menu.setDisplayKey(controller().pointerDisplayKey());
        menu.refresh();
        pages.setDisplayKey(controller().pointerDisplayKey());
    }

    // A fresh root in the look, holding what `make` builds, laid out and drawn once.
    template <typename Make> QWidget& shown(Make make, bool dark = true) {
        // The fixture owns each root through a pointer, so the references handed out stay valid
        // when the vector grows and a test can hold several pages at once.
        roots.push_back(std::make_unique<QWidget>());
        QWidget& root = *roots.back();
        // Lets `show` carry out the layout without a window appearing on the screen.
        root.setAttribute(Qt::WA_DontShowOnScreen);
        LookRoot::install(root, LookRoot::palette(dark, false), true);
        auto* layout = new QVBoxLayout(&root);
        layout->addWidget(make(root));
        root.show();
        // Layout requests arrive as posted events, so they have to be processed before a test may
        // read sizes or positions.
        QApplication::processEvents();
        QApplication::processEvents();
        // Rendering into a pixmap runs the paint code of the whole tree, though nothing is on
        // screen.
        root.grab();
        return root;
    }

    // Each call builds a new view, so anything a test changes on the desktop beforehand is there
    // when the page is made.
    WelcomeView& welcome(std::int64_t step) {
        QWidget& root = shown([this, step](QWidget& parent) {
            WelcomeFlow::Callbacks callbacks;
            callbacks.finish = [] {};
            return new WelcomeView(controller(), callbacks, step, false, false, &parent);
        });
        return *descendants<WelcomeView>(root).front();
    }

    // Base classes are constructed before members, so the harness's `controller` can be called in
    // these initialisers.
    SettingsModel pages{controller().platform(),
                        controller(),
                        nullptr,
                        {[](const std::string&) {}, [](const std::string&) {}}};
    MenuModel menu{controller()};
    // After the models: the views go first.
    std::vector<std::unique_ptr<QWidget>> roots;
};

TEST_F(SymbolViewsTest, TheRailShowsEachTabsSymbolInTheColourOfItsState) {
    QWidget& root =
        shown([this](QWidget& parent) { return new SettingsView(pages, SettingsTab::keyboard, &parent); });
    // Starts from the parent of one tab, so that symbols on the page beside the rail are not
    // collected.
    const std::vector<SymbolView*> rail =
        descendants<SymbolView>(*root.findChild<QWidget*>("tab-general")->parentWidget());
    // An ASSERT, since the loop below expects six symbols.
    ASSERT_EQ(rail.size(), 6u);
    EXPECT_EQ(symbolsOf(rail), (std::vector<Symbol>{Symbol::grid, Symbol::scope, Symbol::keyboard,
                                                    Symbol::window, Symbol::chart, Symbol::info}));
    for (std::size_t i = 0; i < rail.size(); ++i) {
        // Colours are compared as pointers to palette members, which checks the role and not the
        // shade. Index 2 is the keyboard tab, the one the view was opened on.
        EXPECT_EQ(rail[i]->colour(), i == 2 ? &LookPalette::accentText : &LookPalette::textSecondary) << i;
        EXPECT_EQ(rail[i]->box(), QSizeF(16, 16));
        EXPECT_EQ(rail[i]->width(), 18) << "the symbol's place in the rail";
    }
}

TEST_F(SymbolViewsTest, TheQuickRowAndRestoreCarrySymbolsBeforeTheirTitles) {
    QWidget& root = shown([this](QWidget& parent) { return new MenuPanelView(menu, std::nullopt, &parent); });
    std::vector<std::pair<QString, Symbol>> quick;
    const std::vector<PillButton*> buttons = descendants<PillButton>(*root.findChild<QWidget*>("quick"));
    for (PillButton* button : buttons) {
        // Stops the test before an empty optional is dereferenced on the next line.
        ASSERT_TRUE(button->symbol().has_value()) << button->text().toStdString();
        quick.emplace_back(button->text(), *button->symbol());
    }
    EXPECT_EQ(quick, (std::vector<std::pair<QString, Symbol>>{{"Focus", Symbol::viewfinder},
                                                              {"Dim", Symbol::halfCircle},
                                                              {"Plain", Symbol::insetSquare},
                                                              {"Restore", Symbol::undo}}));
    // The symbol makes the button wider than its title alone.
    PillButton plain("Focus", {PillButtonStyle::Kind::soft, true});
    EXPECT_EQ(buttons.front()->sizeHint().width(), plain.sizeHint().width() + 12 + 4);
}

TEST_F(SymbolViewsTest, FitNotesAndRowWarningsStartWithTheWarningSymbol) {
    // Without a fit note the panel and the settings would have no warning line to look at.
    const std::optional<std::string> note = controller().fitNote(controller().pointerDisplayKey());
    ASSERT_TRUE(note.has_value());
    QWidget& panel =
        shown([this](QWidget& parent) { return new MenuPanelView(menu, std::nullopt, &parent); });
    QWidget& general =
        shown([this](QWidget& parent) { return new SettingsView(pages, SettingsTab::general, &parent); });
    // The row is made without a parent; adding it to the layout makes the root its parent and
    // thereby its owner.
    QWidget& row = shown([](QWidget&) {
        return new PanelRow("Grid layout", std::nullopt, QString("Another program holds these keys"), true,
                            nullptr);
    });
    for (QWidget* root : {&panel, &general, &row}) {
        SCOPED_TRACE(root == &panel ? "panel" : root == &general ? "settings" : "row");
        const std::vector<WarningLine*> warnings = descendants<WarningLine>(*root);
        // Exactly one warning per root, so that `front` below can mean no other.
        ASSERT_EQ(warnings.size(), 1u);
        const std::vector<SymbolView*> symbols = descendants<SymbolView>(*warnings.front());
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols.front()->symbol(), Symbol::warning);
        EXPECT_EQ(symbols.front()->colour(), &LookPalette::warning);
    }
    EXPECT_EQ(descendants<WarningLine>(panel).front()->text().toStdString(), *note);
    EXPECT_EQ(descendants<WarningLine>(row).front()->text(), "Another program holds these keys");

    // A long note wraps beside the symbol, within the panel's width, and the section makes room for
    // exactly its lines: nothing above or below it is pushed over another part.
    WarningLine* fit = descendants<WarningLine>(panel).front();
    const LookLabel* text = descendants<LookLabel>(*fit).front();
    // Whole lines only: with a line spacing of 15, a height of 30 gives 2.
    const int lines = fit->height() / QFontMetrics(text->font()).lineSpacing();
    EXPECT_GE(lines, 2);
    // The line is exactly as high as its text needs at the width it was given, with nothing cut
    // off and no spare room.
    EXPECT_EQ(fit->height(), text->heightForWidth(text->width()));
    EXPECT_LE(text->geometry().right(), fit->width());
    EXPECT_GT(text->x(), descendants<SymbolView>(*fit).front()->geometry().right());
    QWidget* section = fit->parentWidget();
    const QList<QWidget*> parts = section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Compares each part with the one before it. `bottom` is the last row inside a part, so one
    // that starts at 0 and is 20 high ends at 19, and its neighbour may start at 20.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        EXPECT_LE(parts[i - 1]->geometry().bottom(), parts[i]->y()) << i;
    }
}

TEST_F(SymbolViewsTest, TheWelcomeDrawsTheMenuBarAndThePermissionStateAsSymbols) {
    const auto statusOrder = [](WelcomeView& view) {
        std::vector<SymbolView*> found = descendants<SymbolView>(view);
        // Sorts from left to right, since the order in the widget tree need not be the order on
        // screen. `x` is relative to the parent, so this suits symbols that share one.
        std::sort(found.begin(), found.end(), [](SymbolView* a, SymbolView* b) { return a->x() < b->x(); });
        return symbolsOf(found);
    };
    EXPECT_EQ(statusOrder(welcome(3)), (std::vector<Symbol>{Symbol::search, Symbol::wifi, Symbol::battery}));

    // The permission is switched before each view is built, so each page is judged by the state it
    // started with. The first view stays alive in `roots` while the second is made.
    desk().setTrusted(false);
    std::vector<SymbolView*> waiting = descendants<SymbolView>(welcome(1));
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting.front()->symbol(), Symbol::dottedCircle);
    EXPECT_EQ(waiting.front()->colour(), &LookPalette::textTertiary);
    desk().setTrusted(true);
    std::vector<SymbolView*> granted = descendants<SymbolView>(welcome(1));
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted.front()->symbol(), Symbol::checkmarkCircle);
    EXPECT_EQ(granted.front()->colour(), &LookPalette::accentText);
}

TEST_F(SymbolViewsTest, NoWindowOrPageShowsASymbolAsAGlyphOfText) {
    for (const bool dark : {true, false}) {
        QStringList texts;
        for (const SettingsTab tab : allSettingsTabs) {
            texts << shownTexts(
                shown([this, tab](QWidget& parent) { return new SettingsView(pages, tab, &parent); }, dark));
        }
        texts << shownTexts(
            shown([this](QWidget& parent) { return new MenuPanelView(menu, std::nullopt, &parent); }, dark));
        for (std::int64_t step = 0; step < 4; ++step) {
            texts << shownTexts(welcome(step));
        }
        // Guards the next check, which would also hold if no texts had been gathered at all.
        EXPECT_GT(texts.size(), 100);
        EXPECT_EQ(withSymbolGlyphs(texts), QStringList());
    }
}

} // namespace
} // namespace brivola
