/*
 * Lays out one row as two nested boxes: an outer column that holds back the divider's strip, and
 * inside it a line with the texts, a stretch and the trailing control. The constructor keeps the
 * inner layout, so that setLeading can insert at its front later. Painting adds just the strip
 * that divider() reports.
 */
#include "TilerUI/Look/PanelRow.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/WarningLine.h"

#include <QBoxLayout>
#include <QPainter>

namespace brivola {

PanelRow::PanelRow(const QString& title, const std::optional<QString>& subtitle,
                   const std::optional<QString>& warning, bool last, QWidget* trailing, QWidget* parent)
    : QWidget(parent), last_(last) {
    auto* outer = new QVBoxLayout(this);
    // Holds one pixel free at the bottom for the divider: with the line at its minimum of 44, the
    // row is 45 high, or 44 when it is last.
    outer->setContentsMargins(0, 0, 0, last ? 0 : 1);
    outer->setSpacing(0);

    auto* line = new QWidget(this);
    line->setMinimumHeight(44);
    auto* row = new QHBoxLayout(line);
    row_ = row;
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new LookLabel(title, LookFont::font(LookFont::inter, 13), &LookPalette::text, line));
    if (subtitle) {
        texts->addWidget(
            new LookLabel(*subtitle, LookFont::font(LookFont::inter, 12), &LookPalette::textSecondary, line));
    }
    if (warning) {
        texts->addWidget(new WarningLine(*warning, std::nullopt, line));
    }
    row->addLayout(texts);
    // Takes up the spare width, which pushes the trailing control to the right end.
    row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (trailing != nullptr) {
        trailing->setParent(line);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    outer->addWidget(line);
}

void PanelRow::setLeading(QWidget* leading) {
    // The layout belongs to the inner line, so the view must become a child of that line, not of
    // the row.
    leading->setParent(row_->parentWidget());
    row_->insertWidget(0, leading, 0, Qt::AlignVCenter);
}

QRect PanelRow::divider() const {
    // A row 400 wide and 45 high gives x 16, y 44 and width 384, so the line reaches the right
    // edge.
    return last_ ? QRect() : QRect(16, height() - 1, width() - 16, 1);
}

void PanelRow::paintEvent(QPaintEvent*) {
    if (!last_) {
        QPainter painter(this);
        painter.fillRect(divider(), look(this).hairline);
    }
}

} // namespace brivola
