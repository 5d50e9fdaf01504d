/*
 * Lays out the shortcut card: a title with a hint, then the groups shared between two columns by
 * balanced(). Each group becomes a heading and a stack of rows, and a row joins a title, its keys
 * and perhaps a warning. The constructor settles the final size itself, so whoever places the view
 * can read size() straight away.
 */
#include "TilerUI/Notices/CheatSheetView.h"

#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/WarningLine.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace brivola {

namespace {

// After margins of 26 and a gap of 36, each column gets (800 - 52 - 36) / 2 = 356.
constexpr int cardWidth = 800;

// Builds one row and the single accessible name that speaks for all of it: the title, the keys,
// then any warning.
QWidget* rowWidget(const CheatSheet::Row& row, const ShortcutMap& map, const CheatSheetView::Marks& marks,
                   QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* stack = brivola::column(box, 2);
    auto* line = new QWidget(box);
    line->setMinimumHeight(26);
    auto* layout = brivola::line(line, 8);
    auto* title = new LookLabel(QString::fromStdString(row.title), LookFont::font(LookFont::inter, 13),
                                &LookPalette::text, line);
    // A title too long for its column is shortened, so the keys beside it stay whole.
    title->setElides(true);
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // Empty when the row asks for no keys or the map has none for the action. The chord is made
    // either way, so the row keeps its shape.
    const std::optional<KeyCombo> combo = row.keys ? map.combo(row.action) : std::nullopt;
    auto* chord = new KeyChord(combo, line);
    layout->addWidget(chord, 0, Qt::AlignVCenter);
    stack->addWidget(line);
    QString name = title->text() + ", " + chord->accessibleName();
    // A warning is about the keys, so a mark for an action that has none here is passed over.
    if (const auto mark = marks.find(row.action); combo && mark != marks.end()) {
        const QString text = QString::fromStdString(mark->second);
        stack->addWidget(new WarningLine(text, std::nullopt, box));
        name += ". " + text;
    }
    box->setAccessibleName(name);
    return box;
}

QWidget* column(const std::vector<CheatSheet::GroupRows>& groups, const ShortcutMap& map,
                const CheatSheetView::Marks& marks, QWidget* parent) {
    auto* box = new QWidget(parent);
    // The column's own preferred width is ignored, so the equal stretch factors alone share out
    // the row. Otherwise longer titles on one side would make that column wider.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = brivola::column(box, 16);
    for (const CheatSheet::GroupRows& group : groups) {
        auto* groupLayout = new QVBoxLayout;
        groupLayout->setSpacing(5);
        auto* title =
            new LookLabel(QString::fromStdString(std::string(CheatSheet::title(group.group))),
                          LookFont::font(LookFont::inter, 13, QFont::DemiBold), &LookPalette::text, box);
        title->setContentsMargins(0, 0, 0, 2);
        title->setHeading(true);
        groupLayout->addWidget(title, 0, Qt::AlignLeft | Qt::AlignTop);
        for (const CheatSheet::Row& row : group.rows) {
            groupLayout->addWidget(rowWidget(row, map, marks, box));
        }
        layout->addLayout(groupLayout);
    }
    // Spare height gathers below the last group instead of spreading the groups apart.
    layout->addStretch(1);
    return box;
}

} // namespace

CheatSheetView::CheatSheetView(const std::vector<CheatSheet::GroupRows>& groups, bool tilingOn,
                               const ShortcutMap& map, QWidget* parent)
    : CheatSheetView(groups, tilingOn, map, {}, parent) {}

CheatSheetView::CheatSheetView(const std::vector<CheatSheet::GroupRows>& groups, bool tilingOn,
                               const ShortcutMap& map, const Marks& marks, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(26, 26, 26, 26);
    stack->setSpacing(18);

    auto* header = new QHBoxLayout;
    QFont titleFont = LookFont::font(LookFont::inter, 18, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    const QFont hintFont = LookFont::font(LookFont::inter, 12);
    header->addWidget(new LookLabel(QStringLiteral("Shortcuts"), titleFont, &LookPalette::text, this), 0,
                      Qt::AlignBottom);
    header->addStretch(1);
    auto* hintLabel = new LookLabel(hint(tilingOn), hintFont, &LookPalette::textSecondary, this);
    // Both texts stand on one baseline: lift the smaller by the difference of their descents.
    const int lift = QFontMetrics(titleFont).descent() - QFontMetrics(hintFont).descent();
    // Both labels are aligned by their bottom edges. With descents of 5 and 3 the hint is lifted
    // by 2; a hint font with the deeper descent gets no lift, since the margin stops at 0.
    hintLabel->setContentsMargins(0, 0, 0, std::max(0, lift));
    header->addWidget(hintLabel, 0, Qt::AlignBottom);
    stack->addLayout(header);

    const Columns columns = balanced(groups);
    auto* row = new QHBoxLayout;
    row->setSpacing(36);
    row->addWidget(column(columns.left, map, marks, this), 1, Qt::AlignTop);
    row->addWidget(column(columns.right, map, marks, this), 1, Qt::AlignTop);
    stack->addLayout(row);

    // The width is fixed before the height is worked out, because the height is only right for
    // this width.
    setFixedWidth(cardWidth);
    // A warning under a row wraps: its height depends on the column's width.
    resize(cardWidth, hasHeightForWidth() ? heightForWidth(cardWidth) : sizeHint().height());
}

// Goes through the groups once and never moves one again, so each column keeps the given order.
// Groups of 4, 3, 2 and 5 rows weigh 6, 5, 4 and 7: the first goes left (6 to 0), the second right
// (6 to 5), the third right (6 to 9) and the fourth left (13 to 9). With no groups, both columns
// are empty.
CheatSheetView::Columns CheatSheetView::balanced(const std::vector<CheatSheet::GroupRows>& groups) {
    Columns columns;
    std::size_t left = 0;
    std::size_t right = 0;
    for (const CheatSheet::GroupRows& group : groups) {
        if (right < left) {
            columns.right.push_back(group);
            right += group.rows.size() + 2;
        } else {
            columns.left.push_back(group);
            left += group.rows.size() + 2;
        }
    }
    return columns;
}

QString CheatSheetView::hint(bool tilingOn) {
    return tilingOn ? QStringLiteral("Esc closes this")
                    : QStringLiteral("Tiling is off. These are listed so you can still learn them.");
}

// Paints the plate behind the labels and rows, which are children and draw themselves.
void CheatSheetView::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), 20, palette.plate, palette.hairlineStrong);
}

} // namespace brivola
