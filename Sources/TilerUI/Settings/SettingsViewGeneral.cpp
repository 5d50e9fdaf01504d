/*
 * Builds the general page: a picture of the current screen's layout with its choices, then cards
 * for arrangement and for the program itself. Style and window count belong to the screen's
 * preferences and are changed through the model's own setters, while the arrangement choices are
 * bound to fields of the settings. The picture, the selected segments and the capacity sentence
 * are all drawn from the same preferences, so they match each other within one build.
 */
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/TileMap.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brivola {
namespace {

// The rounded plate the layout picture sits on.
class PictureFrame final : public QWidget {
protected:
    // The palette is fetched on each paint, so a change of look shows at the next repaint. The
    // layout picture is a child widget and is therefore painted after this plate, on top of it.
    void paintEvent(QPaintEvent*) override {
        const LookPalette palette = look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, QRectF(rect()), 16, palette.panel, palette.hairline);
    }
};

} // namespace

QWidget* SettingsView::general() {
    const TilerSettings& s = model_.settings();
    const ScreenPrefs& prefs = model_.prefs();
    TilerController& controller = model_.controller();
    // Identifies the screen for both the capacity and the fit note below, so that the two speak of
    // the same one.
    const auto key = model_.displayKey();

    auto* page = new QWidget;
    auto* column = brivola::column(page, 22);

    auto* layout = new QVBoxLayout;
    layout->setSpacing(12);
    auto* picture = new PictureFrame;
    auto* framed = new QVBoxLayout(picture);
    framed->setContentsMargins(12, 12, 12, 12);
    // The picture gets its style and count as values when it is made; a new choice reaches it
    // through a new build of the page.
    auto* map = new TileMap(prefs.style, static_cast<int>(prefs.count), true, 5, true, picture);
    map->setObjectName(QStringLiteral("tileMap"));
    map->setMaximumHeight(200);
    framed->addWidget(map);
    layout->addWidget(picture);
    Choices styles;
    for (const LayoutStyle style :
         {LayoutStyle::grid, LayoutStyle::columns, LayoutStyle::rows, LayoutStyle::side}) {
        styles.emplace_back(static_cast<int>(style), SettingsTexts::styleName(style));
    }
    // Style values travel as integers, and the cast back relies on the list above holding real
    // enumerators only.
    layout->addWidget(segments(styles, static_cast<int>(prefs.style), "Layout",
                               [this](int style) { model_.setStyle(static_cast<LayoutStyle>(style)); }));
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(10);
    countRow->addWidget(
        text("Windows on this screen", LookFont::font(LookFont::inter, 12), &LookPalette::textSecondary));
    Choices counts;
    // Offers the counts 1 to 5. The number is its own label and is handed to the model unchanged,
    // with no index to convert.
    for (int n = 1; n <= 5; ++n) {
        counts.emplace_back(n, std::to_string(n));
    }
    countRow->addWidget(segments(counts, static_cast<int>(prefs.count), "Windows on this screen",
                                 [this](int count) { model_.setCount(count); }));
    layout->addLayout(countRow);
    // Capacity is asked for the chosen style on this screen, so the sentence changes with either.
    auto* capacity = text(SettingsTexts::capacitySentence(prefs.style, controller.capacity(prefs.style, key)),
                          LookFont::font(LookFont::inter, 12), &LookPalette::textSecondary, true);
    capacity->setObjectName(QStringLiteral("capacity"));
    layout->addWidget(capacity);
    // The warning line exists only when the controller has something to say; otherwise no empty
    // space is left for it.
    if (const auto note = controller.fitNote(key)) {
        auto* warning = new WarningLine(qs(*note));
        warning->setObjectName(QStringLiteral("fitNote"));
        layout->addWidget(warning);
    }
    // The layout was made without a parent. Adding it to the page's column hands over its
    // ownership and makes the widgets in it children of the page.
    column->addLayout(layout);

    // Used by the slider at the end of the card, from 0 to 24 in steps of 2, which gives thirteen
    // stops: 0, 2, 4 and so on up to 24.
    const Binding<double> gap = model_.bind(&TilerSettings::gap);
    column->addWidget(
        card("Arrangement", std::nullopt,
             {{"Arrange windows automatically",
               {},
               {},
               boundSwitch(&TilerSettings::isEnabled, "Arrange windows automatically")},
              {"A new window",
               {},
               {},
               menu({{static_cast<int>(TileBoard::NewWindow::nextFreeTile), "Takes the next free tile"},
                     {static_cast<int>(TileBoard::NewWindow::mainTile), "Takes the big tile"}},
                    static_cast<int>(s.newWindow), "A new window",
                    [this](int v) {
                        model_.bind(&TilerSettings::newWindow).set(static_cast<TileBoard::NewWindow>(v));
                    })},
              {"Same layout on every screen",
               "Off: each screen keeps its own",
               {},
               boundSwitch(&TilerSettings::sameOnEveryScreen, "Same layout on every screen")},
              {"When a screen is full",
               {},
               {},
               menu({{static_cast<int>(TileBoard::WhenFull::stack), "Stack on a tile"},
                     {static_cast<int>(TileBoard::WhenFull::floating), "Float in the middle"}},
                    static_cast<int>(s.whenFull), "When a screen is full",
                    [this](int v) {
                        model_.bind(&TilerSettings::whenFull).set(static_cast<TileBoard::WhenFull>(v));
                    })},
              {"Space between windows",
               {},
               {},
               sliderControl(gap, 0, 24, 2, SettingsTexts::gap, "Space between windows")}}));

    // The login state comes from the model and not from a settings field, hence the plain switch
    // with its own callback. Any status other than "on" shows as off, and the footnote is made
    // from the same status together with the model's message.
    column->addWidget(
        card("Brivola itself", SettingsTexts::loginFootnote(model_.message(), model_.loginStatus()),
             {{"Open Brivola when I log in",
               {},
               {},
               switchControl(model_.loginStatus() == "on", "Open Brivola when I log in",
                             [this](bool on) { model_.setLogin(on); })},
              {"Appearance",
               {},
               {},
               menu({{static_cast<int>(AppearanceChoice::dark), "Always dark"},
                     {static_cast<int>(AppearanceChoice::light), "Always light"},
                     {static_cast<int>(AppearanceChoice::system), "Match the desktop"}},
                    static_cast<int>(s.appearance), "Appearance", [this](int v) {
                        // Stores the choice in the settings; the three items above are the values
                        // that can arrive here.
                        model_.bind(&TilerSettings::appearance).set(static_cast<AppearanceChoice>(v));
                    })}}));
    return page;
}

} // namespace brivola
