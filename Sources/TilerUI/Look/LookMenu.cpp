/*
 * Shows the current title in a pill button and opens a QMenu below it on a click. Entries are
 * known by index alone: popUp() ties each action to its position in titles_, choose() stores that
 * index and passes it to the callback, and currentTitle() turns it back into text for sizing and
 * painting. The palette is looked up at each paint and each opening, so no copy is kept that could
 * go stale.
 */
#include "TilerUI/Look/LookMenu.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/Symbols.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <cmath>

namespace brivola {

namespace {

// sizeHint() and paintEvent() both build on these measures, so a change here keeps the hint and
// the drawing in step.
constexpr double padding = 12;
constexpr double spacing = 6;
constexpr double chevronWidth = 7;
constexpr double chevronHeight = 10;

} // namespace

LookMenu::LookMenu(std::vector<QString> titles, std::optional<int> selection, const QString& label,
                   std::function<void(int)> onSelect, QWidget* parent)
    : QAbstractButton(parent), titles_(std::move(titles)), selection_(selection),
      onSelect_(std::move(onSelect)) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    setFont(LookFont::font(LookFont::inter, 13));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Reached with Tab, where its ring shows; a click leaves no ring behind.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { popUp(); });
}

QString LookMenu::currentTitle() const {
    // The constructor stores the selection unchecked, so a negative or too large index is caught
    // here before it reaches the vector.
    if (selection_ && *selection_ >= 0 && *selection_ < static_cast<int>(titles_.size())) {
        return titles_[static_cast<std::size_t>(*selection_)];
    }
    return {};
}

void LookMenu::choose(int index) {
    if (index < 0 || index >= static_cast<int>(titles_.size())) {
        return;
    }
    // Stored before the callback runs, so a callback that reads selection() gets the new index.
    // Choosing the current entry again calls it too.
    selection_ = index;
    update();
    if (onSelect_) {
        onSelect_(index);
    }
}

void LookMenu::popUp() {
    QMenu menu(this);
    LookSheet::prepareMenu(menu, look(this));
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        // Titles show as they are: a menu would take an ampersand as a shortcut mark.
        menu.addAction(QString(titles_[i]).replace('&', "&&"), this,
                       [this, i] { choose(static_cast<int>(i)); });
    }
    if (selection_ && *selection_ >= 0 && *selection_ < static_cast<int>(menu.actions().size())) {
        // Opened from the keyboard or not, the arrows start from the current entry.
        menu.setActiveAction(menu.actions().at(*selection_));
    }
    // Runs the menu's own event loop until it closes, which is what lets the menu live on the
    // stack.
    menu.exec(mapToGlobal(QPoint(0, height() + 4)));
}

QSize LookMenu::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QString title = currentTitle();
    // Both paddings and the chevron make 31. A title 50.2 wide adds 51 + 6, giving 88;
    // paintEvent() then has 88 - 12 - 7 - 6 - 12 = 51 left for the text, so it fits uncut.
    double width = padding * 2 + chevronWidth;
    if (!title.isEmpty()) {
        width += std::ceil(metrics.horizontalAdvance(title)) + spacing;
    }
    return {static_cast<int>(width), static_cast<int>(std::max(28.0, std::ceil(metrics.height())))};
}

void LookMenu::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    const QRectF bounds(rect());
    paintPill(painter, bounds, palette.raised, hasFocus() ? palette.accent : palette.hairline);

    const QString title = currentTitle();
    const double chevronX = bounds.right() - padding - chevronWidth;
    if (!title.isEmpty()) {
        // Held at zero or more, since a widget squeezed below its hint could otherwise give a
        // negative width.
        const QRectF area(padding, 0, std::max(0.0, chevronX - spacing - padding), bounds.height());
        painter.setPen(palette.text);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font()).elidedText(title, Qt::ElideRight, area.width()));
    }
    Symbols::paint(painter, Symbol::upDownChevron,
                   QRectF(chevronX, bounds.center().y() - chevronHeight / 2, chevronWidth, chevronHeight),
                   palette.textTertiary);
}

} // namespace brivola
