/*
 * Writes a palette into Qt style sheet text and sets that text on single widgets. The colours are
 * fixed in the text at that moment, so a widget has to be dressed again when its palette changes.
 * Menus need more than a sheet: prepareMenu() also makes their windows frameless and translucent,
 * gives each a filter that masks it to the rounded card, and goes on into their submenus.
 */
#include "TilerUI/Look/LookSheet.h"

#include "TilerUI/Look/RoundedShape.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>

namespace brivola::LookSheet {

namespace {

// White at 0.10 becomes "rgba(255, 255, 255, 0.100)". QString::number() ignores the locale, so the
// fraction keeps its point where a comma would break the rule.
QString css(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'f', 3));
}

// Has to equal the border-radius in the QMenu rule of sheet(), or the mask and the painted card
// part ways at the corners.
constexpr double menuRadius = 10;

// Cuts a menu's window to its rounded card: without a compositor its clear corners would show black.
class MenuShape final : public QObject {
public:
    using QObject::QObject;

protected:
    // The cast relies on the filter being installed on menus alone. The mask is rebuilt on each
    // resize because it is cut from the current rect, and the event still goes on to the menu.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto* menu = static_cast<QWidget*>(watched);
            menu->setMask(RoundedShape::region(QRectF(menu->rect()), menuRadius));
        }
        return QObject::eventFilter(watched, event);
    }
};

// The same colour at a share of its own opacity.
QColor faded(QColor colour, double share) {
    // Scales the opacity instead of setting it: at a share of 0.08 an opaque colour ends at 0.08,
    // one at half opacity at 0.04.
    colour.setAlphaF(static_cast<float>(colour.alphaF() * share));
    return colour;
}

} // namespace

// The nine strings go to arg() in one call, and their order decides which number each one fills.
// Moving one means renumbering the rules.
QString sheet(const LookPalette& p) {
    // %1 panel, %2 hairlineStrong, %3 text, %4 accent, %5 onAccent, %6 textTertiary, %7 hairline,
    // %8 raised, %9 plate; the rest are spelled in place.
    QString sheet = QStringLiteral(R"(
QMenu { background: %1; border: 1px solid %2; border-radius: 10px; padding: 5px;
        color: %3; font-family: "Inter"; font-size: 13px; }
QMenu::item { background: transparent; padding: 5px 22px 5px 12px; border-radius: 6px; }
QMenu::item:selected { background: %4; color: %5; }
QMenu::item:disabled { color: %6; }
QMenu::separator { height: 1px; background: %7; margin: 4px 8px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0 2px 2px 2px; }
QScrollBar::handle:vertical { background: %6; border-radius: 4px; min-height: 28px; }
QScrollBar::handle:horizontal { background: %6; border-radius: 4px; min-width: 28px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %2; }
QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %4; }
QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: %2; }
QSlider::handle:horizontal { width: 16px; height: 16px; margin: -7px 0; border-radius: 8px;
                             background: %5; border: 1px solid %2; }
QSlider::sub-page:horizontal:disabled { background: %6; }
QSlider::handle:horizontal:disabled { background: %9; border: 1px solid %7; }
QLineEdit { background: %8; border: 1px solid %2; border-radius: 8px; padding: 4px 8px; color: %3;
            font-family: "Inter"; font-size: 13px; selection-background-color: %4; selection-color: %5; }
QLineEdit:focus { border: 1px solid %4; }
QPushButton { background: %8; border: 1px solid %2; border-radius: 14px; padding: 5px 16px; min-width: 56px;
              color: %3; font-family: "Inter"; font-size: 13px; font-weight: 600; }
QPushButton:pressed { background: %9; }
QPushButton:default { background: %4; border: 1px solid %4; color: %5; }
QPushButton:default:pressed { background: ACCENT_PRESSED; border: 1px solid ACCENT_PRESSED; }
QPushButton:focus { border: 1px solid %4; }
QPushButton:disabled { color: %6; }
QPushButton:default:disabled { background: ACCENT_DIM; border: 1px solid transparent; color: ON_ACCENT_DIM; }
QListView { background: %1; border: 1px solid %7; border-radius: 12px; padding: 4px; color: %3;
            font-family: "Inter"; font-size: 13px; outline: none; }
QListView::item { padding: 4px 6px; border-radius: 6px; }
QListView::item:selected { background: %4; color: %5; }
QListView::item:hover:!selected { background: HOVER; }
)")
                        .arg(css(p.panel), css(p.hairlineStrong), css(p.text), css(p.accent), css(p.onAccent),
                             css(p.textTertiary), css(p.hairline), css(p.raised), css(p.plate));
    // Fills both places in the pressed default button's rule, background and border.
    sheet.replace(QStringLiteral("ACCENT_PRESSED"), css(p.accentPressed));
    // The match is case-sensitive, so the lower-case :hover selectors stay untouched.
    sheet.replace(QStringLiteral("HOVER"), css(faded(p.text, 0.08)));
    // Dimmed as a disabled pill button is.
    sheet.replace(QStringLiteral("ACCENT_DIM"), css(faded(p.accent, 0.4)));
    sheet.replace(QStringLiteral("ON_ACCENT_DIM"), css(faded(p.onAccent, 0.6)));
    return sheet;
}

// setStyleSheet() replaces the sheet set before, so repeated calls do not pile up rules.
void dress(QWidget& piece, const LookPalette& palette) {
    piece.setStyleSheet(sheet(palette));
}

// The sheet goes on the two bars and not on the area, where its rules for lists, fields and
// buttons would also reach the widgets inside.
void dressScrollBars(QAbstractScrollArea& area, const LookPalette& palette) {
    dress(*area.verticalScrollBar(), palette);
    dress(*area.horizontalScrollBar(), palette);
}

void prepareMenu(QMenu& menu, const LookPalette& palette) {
    dress(menu, palette);
    // Window flags and translucency take effect when the menu's window is next made, before it shows.
    if (!menu.testAttribute(Qt::WA_TranslucentBackground)) {
        // The translucency attribute doubles as the mark of a menu already prepared, so a second
        // call does not add a second filter. The filter is the menu's child and is deleted with
        // it.
        menu.setWindowFlag(Qt::FramelessWindowHint);
        menu.setWindowFlag(Qt::NoDropShadowWindowHint);
        menu.setAttribute(Qt::WA_TranslucentBackground);
        menu.installEventFilter(new MenuShape(&menu));
    }
    // Outside the check above, so submenus are dressed again on every call. The recursion follows
    // parentage: a submenu attached with addMenu() but parented elsewhere is not reached.
    for (QMenu* submenu : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        prepareMenu(*submenu, palette);
    }
}

} // namespace brivola::LookSheet
