// The welcome's permission, layout and last pages, and the small pieces they share.
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/LayoutChoice.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/Panel.h"
#include "TilerUI/Look/PanelRow.h"
#include "TilerUI/Look/PanelText.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/PillSegments.h"
#include "TilerUI/Look/SymbolView.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace brivola {

namespace {

// The one width that the pages' blocks are fixed to or wrapped at, so that their edges line up.
constexpr int contentWidth = WelcomeView::width - 80;

// The right end of a desktop panel: three status glyphs, the program's item on an accent capsule, the clock.
class MenuBarHint final : public QWidget {
public:
    MenuBarHint(QWidget* parent = nullptr) : QWidget(parent) {
        // Must come first, as the glyph positions below depend on the widget's width and height
        // through item().
        setFixedSize(contentWidth, 40);
        setAccessibleName("The Brivola icon sits in the tray, beside the clock");
        // Search, network and battery from left to right, 18 points apart, ending 18 points before the item.
        const double side = Symbols::side(13);
        double x = item().left() - 18;
        // Placed from right to left, with x as the right edge still free. With the item at 300 and
        // a glyph 16 wide, x starts at 282 and the glyphs land at 266, 232 and 198.
        for (const Symbol symbol : {Symbol::battery, Symbol::wifi, Symbol::search}) {
            x -= side;
            auto* status = new SymbolView(symbol, QSizeF(side, side), &LookPalette::textTertiary, this);
            status->move(static_cast<int>(std::lround(x)),
                         static_cast<int>(std::lround((height() - side) / 2)));
            x -= 18;
        }
    }

protected:
    // Paints the card, the clock and the item. The status glyphs are child widgets, which Qt draws
    // on top afterwards. The palette is read at each paint, so a repaint is enough for these parts
    // to follow a new look.
    void paintEvent(QPaintEvent*) override {
        const LookPalette palette = look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, QRectF(rect()), 10, palette.panel, palette.hairline);

        painter.setFont(clockFont());
        painter.setPen(palette.textSecondary);
        painter.drawText(QRectF(clockLeft(), 0, clockWidth(), height()), Qt::AlignCenter, "9:41");

        const QRectF capsule = item();
        paintPill(painter, capsule, palette.accent);
        // Half of the mark's 16 points is taken off the centre on both axes to get its top left
        // corner.
        BrandMark::paint(painter, QRectF(capsule.center() - QPointF(8, 8), QSizeF(16, 16)), palette.onAccent);
    }

private:
    static QFont clockFont() { return PanelText::inter(12); }
    // Measured with the font and the text that paintEvent draws. Both places must keep the same
    // text, or the item and the glyphs to its left would be spaced for another width.
    static double clockWidth() { return QFontMetricsF(clockFont()).horizontalAdvance("9:41"); }
    // Everything is laid out from the right edge. In a widget 400 wide with a clock of 26, the
    // clock starts at 358 and the item at 304, ending at 340; at a height of 40 its top is at 8.
    double clockLeft() const { return width() - 16 - clockWidth(); }
    // The program's item: the mark on a capsule 36 by 24, 18 points before the clock.
    QRectF item() const { return {clockLeft() - 18 - 36, (height() - 24) / 2.0, 36, 24}; }
};

} // namespace

// Returns a block without a parent; the caller hands it over by adding it to a page's column.
QWidget* WelcomeView::heading(const QString& title, const QString& subtitle) {
    const LookPalette palette = look(this);
    auto* block = new QWidget;
    QVBoxLayout* column = stack(block, 10);
    auto* titleText = new LookLabel(title, PanelText::inter(26, QFont::DemiBold, -0.5), &LookPalette::text);
    titleText->setObjectName("heading");
    titleText->setHeading(true);
    titleText->setWraps(true);
    // The height is asked for after wrapping is switched on, so that a title too long for one line
    // gets room for the others.
    titleText->setFixedSize(contentWidth, titleText->heightForWidth(contentWidth));
    column->addWidget(titleText);
    // The subtitle is given a colour read now, while the title names a member of the palette. A
    // new look therefore reaches the subtitle when the page is built again.
    column->addWidget(PanelText::make(subtitle, PanelText::inter(14), palette.textSecondary, contentWidth));
    return block;
}

// Builds the page from the flow's state at this moment: the permission, whether it is moving on,
// and whether the wait has been long enough for the hint.
QWidget* WelcomeView::accessStep() {
    const LookPalette palette = look(this);
    auto* step = new QWidget;
    step->setObjectName("access");
    QVBoxLayout* column = stack(step, 22);
    // Nothing asks anyone's leave here: the page shows only while the display's windows are out of reach.
    column->addWidget(heading("Let Brivola move your windows",
                              "Brivola moves and resizes windows through the display's window system, and "
                              "uses it for nothing else."));

    auto* actions = new QWidget;
    QHBoxLayout* row = line(actions, 16);
    auto* status = new QWidget;
    QHBoxLayout* pair = line(status, 8);
    const bool granted = flow_.granted();
    const double side = Symbols::side(14);
    pair->addWidget(new SymbolView(granted ? Symbol::checkmarkCircle : Symbol::dottedCircle,
                                   QSizeF(side, side),
                                   granted ? &LookPalette::accentText : &LookPalette::textTertiary),
                    0, Qt::AlignVCenter);
    // Three states: waiting, allowed, and allowed with the page about to leave. The last lasts for
    // the flow's follow-up delay after the permission arrives here.
    auto* statusText = PanelText::make(granted ? (flow_.movingOn() ? "Allowed. Moving on\u2026" : "Allowed.")
                                               : "Waiting for the window system",
                                       PanelText::inter(13), granted ? palette.text : palette.textSecondary);
    statusText->setObjectName("permissionStatus");
    pair->addWidget(statusText, 0, Qt::AlignVCenter);
    row->addWidget(status, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width and keeps the status at the left.
    row->addStretch(1);
    column->addWidget(actions);

    // Appears once the flow has counted 15 seconds of waiting without the permission, and goes as
    // soon as it is granted.
    if (flow_.showsReopenHint()) {
        auto* hint = new QWidget;
        hint->setObjectName("reopenHint");
        QVBoxLayout* hintColumn = stack(hint, 8);
        hintColumn->addWidget(
            PanelText::make("Still waiting? Brivola may have lost its connection to the display. Reopen "
                            "Brivola to connect again.",
                            PanelText::inter(12), palette.textTertiary, contentWidth));
        auto* reopen = new PillButton("Reopen Brivola", {PillButtonStyle::Kind::soft, false});
        // The press travels through the flow's callback to the controller, which starts a new copy
        // and then quits this one. With the view as context, the connection ends when the view
        // does.
        connect(reopen, &QAbstractButton::clicked, this, [this] { flow_.reopen(); });
        hintColumn->addWidget(reopen, 0, Qt::AlignLeft);
        column->addWidget(hint);
    }
    column->addWidget(
        PanelText::make("Brivola never reads what is inside your windows, and nothing leaves this computer.",
                        PanelText::inter(12), palette.textTertiary));
    return step;
}

// Builds the page for the first layout. Each control starts from the flow's value and reports back
// to a setter there; nothing reaches the stored settings until "Start tiling".
QWidget* WelcomeView::layoutStep() {
    const LookPalette palette = look(this);
    auto* step = new QWidget;
    step->setObjectName("layoutStep");
    QVBoxLayout* column = stack(step, 20);
    column->addWidget(
        heading("How should windows share a screen?", "Pick one. You can change it any time from the tray."));

    auto* choices = new QWidget;
    QHBoxLayout* choiceRow = line(choices, 12);
    // Four choices with three gaps of 12 between them. A width of 440 gives (440 - 36) / 4 = 101
    // each; a remainder is dropped, so the row never grows wider than the content. A further
    // layout style would need new numbers here.
    const int choiceWidth = (contentWidth - 3 * 12) / 4;
    for (const LayoutStyle style : allLayoutStyles) {
        // Each choice gets the current count besides its style, so a new count calls for new
        // choices.
        auto* choice = new LayoutChoice(style, static_cast<int>(flow_.count()), style == flow_.style(),
                                        [this, style] { flow_.setStyle(style); });
        choice->setFixedSize(choiceWidth, choice->heightForWidth(choiceWidth));
        choiceRow->addWidget(choice, 0, Qt::AlignVCenter);
    }
    column->addWidget(choices);

    auto* counts = new QWidget;
    QHBoxLayout* countRow = line(counts, 12);
    countRow->addWidget(PanelText::make("Windows on a screen", PanelText::inter(13), palette.textSecondary),
                        0, Qt::AlignVCenter);
    // Segments count from 0 and windows from 1: the initial count of 3 selects index 2, and a
    // press on "5" arrives as index 4 and sets 5.
    auto* segments =
        new PillSegments({"1", "2", "3", "4", "5"}, static_cast<int>(flow_.count()) - 1,
                         "Windows on a screen", nullptr, [this](int index) { flow_.setCount(index + 1); });
    segments->setObjectName("counts");
    countRow->addWidget(segments, 0, Qt::AlignVCenter);
    countRow->addStretch(1);
    column->addWidget(counts);

    // On a single screen the switch is left out. The flow still holds the stored value from
    // appear(), so begin() writes it back unchanged.
    if (controller_.displayCount() >= 2) {
        auto* same = new QWidget;
        same->setObjectName("sameEverywhere");
        QHBoxLayout* sameRow = line(same, 12);
        // The state goes in through the constructor, before the signal is connected. Set after it,
        // the mere building of the page could pass for the person's own choice and stop appear()
        // from refreshing the value.
        auto* toggle = new LookToggle(flow_.sameEverywhere());
        toggle->setReduceMotion(flow_.reduceMotion());
        toggle->setAccessibleName("Same on every screen");
        connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { flow_.setSameEverywhere(on); });
        sameRow->addWidget(toggle, 0, Qt::AlignVCenter);
        sameRow->addWidget(
            PanelText::make("Use this choice on every screen", PanelText::inter(13), palette.text), 0,
            Qt::AlignVCenter);
        sameRow->addStretch(1);
        column->addWidget(same);
    }
    column->addWidget(
        PanelText::make("Extra windows stack behind one another in a tile, and you switch between "
                        "them with the number on the tile.",
                        PanelText::inter(12), palette.textTertiary, contentWidth));
    return step;
}

// Builds the last page: where the program is found, the shortcuts worth knowing and the login
// switch.
QWidget* WelcomeView::doneStep() {
    const LookPalette palette = look(this);
    auto* step = new QWidget;
    step->setObjectName("done");
    QVBoxLayout* column = stack(step, 16);
    column->addWidget(heading("Brivola lives in your tray",
                              "Click the icon to change the layout, switch workspaces or open Settings."));
    column->addWidget(new MenuBarHint);
    // Stands below the picture of the tray, for a desktop that can't show the item.
    if (!hasStatusItem_) {
        QWidget* noTray = PanelText::make("This desktop has no status area: start Brivola again from the "
                                          "applications menu to open its panel.",
                                          PanelText::inter(13), palette.textSecondary, contentWidth);
        noTray->setObjectName("noStatusArea");
        column->addWidget(noTray);
    }

    auto* shortcuts = new Panel(std::nullopt, std::nullopt);
    shortcuts->setFixedWidth(contentWidth);
    const ShortcutMap& map = controller_.settings().shortcuts;
    for (std::size_t i = 0; i < WelcomeFlow::shortcutRows.size(); ++i) {
        const WelcomeFlow::ShortcutRow& row = WelcomeFlow::shortcutRows[i];
        // Marked as on the Keyboard page when another program holds the keys.
        const std::optional<std::string> warning =
            SettingsTexts::shortcutWarning(map, row.action, controller_.systemShortcuts(),
                                           controller_.unregisteredActions().contains(row.action));
        // The shortcut comes from the current settings, not from a fixed text, so a changed one is
        // shown as it is now. The fourth argument is true only for the last row, here i = 2 of
        // three.
        shortcuts->content().addWidget(new PanelRow(
            qs(row.title), std::nullopt, warning ? std::optional<QString>(qs(*warning)) : std::nullopt,
            i + 1 == WelcomeFlow::shortcutRows.size(), new KeyChord(map.combo(row.action))));
    }
    column->addWidget(shortcuts);
    column->addWidget(loginRow());
    column->addWidget(
        PanelText::make("Press Start tiling, then open a window or two. Each one takes its place.",
                        PanelText::inter(13), palette.textSecondary, contentWidth));
    return step;
}

// Builds the card with the login switch. Unlike the page's other choices this one acts at once:
// the flow registers or unregisters the login item, reads the state back and keeps a note if that
// failed, which is shown here at the next build.
QWidget* WelcomeView::loginRow() {
    auto* card = new Panel(std::nullopt, std::nullopt);
    card->setObjectName("login");
    card->setFixedWidth(contentWidth);
    // Given its state before the signal is connected, so that building the page doesn't register
    // or remove the login item.
    auto* toggle = new LookToggle(flow_.openAtLogin());
    toggle->setReduceMotion(flow_.reduceMotion());
    toggle->setAccessibleName("Open at login");
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { flow_.setLogin(on); });
    const std::optional<QString> note =
        flow_.loginNote() ? std::optional<QString>(QString::fromStdString(*flow_.loginNote())) : std::nullopt;
    // The card has a single row, so the flag for the last row is true.
    auto* row = new PanelRow("Open Brivola when I log in", note, std::nullopt, true, toggle);
    // A failure names the file and the reason, which a line beside the switch seldom holds whole.
    for (QWidget* widget : row->findChildren<QWidget*>()) {
        // The note's label is found by its text among the row's widgets. The cast gives null for
        // widgets of other kinds, and the test for a note has to come before it is dereferenced;
        // without a note nothing matches.
        if (auto* label = dynamic_cast<LookLabel*>(widget); label && note && label->text() == *note) {
            label->setWraps(true);
        }
    }
    card->content().addWidget(row);
    return card;
}

} // namespace brivola
