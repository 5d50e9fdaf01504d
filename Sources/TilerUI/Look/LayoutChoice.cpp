/*
 * Paints a selectable layout preview with its name below and runs the given action on a click.
 * Size and painting share the same figures, a margin of 8 around the picture, a ratio of 1.6 and a
 * gap of 8 above the name, so they have to change together.
 */
#include "TilerUI/Look/LayoutChoice.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/TileMap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace brivola {

namespace {

QFont titleFont() {
    return LookFont::font(LookFont::inter, 12, QFont::DemiBold);
}

} // namespace

LayoutChoice::LayoutChoice(LayoutStyle style, int count, bool selected, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), style_(style), count_(count), selected_(selected) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Checked carries the selected state to accessibility; a press never changes it.
    setCheckable(true);
    // The selection is fixed from here on, since the empty nextCheckState keeps a click from
    // toggling it; showing another choice takes a new button.
    setChecked(selected);
    setAccessibleName(TileMap::styleName(style) + " layout");
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

double LayoutChoice::titleHeight() const {
    return std::ceil(QFontMetricsF(titleFont()).height());
}

QRectF LayoutChoice::plate() const {
    // At a width of 96 the picture is 80 by 50 and the plate 96 by 66.
    const double pictureHeight = (width() - 16) / 1.6;
    return {0, 0, static_cast<double>(width()), pictureHeight + 16};
}

int LayoutChoice::heightForWidth(int width) const {
    // The plate's height, the gap and the name: at width 96 that is 66 + 8 plus the title height,
    // rounded up.
    return static_cast<int>(std::ceil((width - 16) / 1.6 + 16 + 8 + titleHeight()));
}

QSize LayoutChoice::sizeHint() const {
    return {96, heightForWidth(96)};
}

void LayoutChoice::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    const QRectF box = plate();
    paintCard(painter, box, 10, palette.canvas, selected_ ? palette.accent : palette.hairlineStrong,
              selected_ ? 2 : 1);
    TileMap::paint(painter, box.adjusted(8, 8, -8, -8), palette, style_, count_, false, 3, selected_);
    painter.setFont(titleFont());
    painter.setPen(selected_ ? palette.accentText : palette.textSecondary);
    painter.drawText(QRectF(0, box.bottom() + 8, width(), titleHeight()), Qt::AlignHCenter | Qt::AlignTop,
                     TileMap::styleName(style_));
}

} // namespace brivola
