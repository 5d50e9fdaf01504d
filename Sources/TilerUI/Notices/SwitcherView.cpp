/*
 * Builds the switcher's card once from a model: a section for each screen, holding a row for each
 * of its windows. One name width is measured over all the items first and handed to every row, so
 * the columns line up across sections as well. The card has no way to update; a changed selection
 * means building a new one. It sets its own size at the end of the constructor, since its owner
 * reads that size straight away. Colours are looked up while painting.
 */
#include "TilerUI/Notices/SwitcherView.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

constexpr int cardWidth = 560;
constexpr int cardPadding = 16;
constexpr int rowPadding = 12;
constexpr int rowSpacing = 10;

// The row's inner width less the spacings after the name and after the title.
constexpr int rowRoom = cardWidth - 2 * cardPadding - 2 * rowPadding - 2 * rowSpacing;

QFont nameFont() {
    return LookFont::font(LookFont::inter, 13, QFont::DemiBold);
}

// A row's capsule: accent behind the selected row, nothing behind the others. The names of all rows
// share one column, so that the titles line up.
class SwitcherRow final : public QWidget {
public:
    SwitcherRow(const SwitcherItem& item, bool selected, int nameWidth, QWidget* parent)
        : QWidget(parent), selected_(selected) {
        setMinimumHeight(34);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(rowPadding, 0, rowPadding, 0);
        layout->setSpacing(rowSpacing);
        // Pointers to palette members, not colours: the row only names which colour each label
        // uses, and no palette is read while it is being built.
        QColor LookPalette::*detail = selected ? &LookPalette::onAccent : &LookPalette::textSecondary;
        auto* app = new LookLabel(QString::fromStdString(item.app), nameFont(),
                                  selected ? &LookPalette::onAccent : &LookPalette::text, this);
        // One line, ending with "…" where the column is too narrow for it.
        app->setElides(true);
        app->setFixedWidth(nameWidth);
        layout->addWidget(app, 0, Qt::AlignVCenter);
        // `details` returns one or two texts, so the first can be read without a check.
        const QStringList texts = SwitcherView::details(item);
        auto* title = new LookLabel(texts[0], LookFont::font(LookFont::inter, 13), detail, this);
        // Only the name and the title are set to elide; the tag after them is not.
        title->setElides(true);
        layout->addWidget(title, 0, Qt::AlignVCenter);
        if (texts.size() > 1) {
            auto* tag = new LookLabel(texts[1], LookFont::font(LookFont::inter, 12), detail, this);
            layout->addWidget(tag, 0, Qt::AlignVCenter);
        }
        // Takes up the spare width on the right, so that title and tag stay together next to the
        // name.
        layout->addStretch(1);
        // Reads like "Notes, No title, Minimised". The selection is otherwise shown by colour
        // alone, so it is given in words as the description.
        setAccessibleName(app->text() + ", " + texts.join(", "));
        setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    }

    bool isSelected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (selected_) {
            QPainter painter(this);
            paintPill(painter, QRectF(rect()), look(this).accent);
        }
    }

private:
    bool selected_;
};

} // namespace

SwitcherView::SwitcherView(const SwitcherModel& model, const ScreenName& screenName, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    stack->setSpacing(14);
    const std::vector<std::string> screens = model.screens();
    // As wide as the widest name, but never more than half the row: the titles keep the other half.
    const QFontMetricsF metrics(nameFont());
    // Measured in the font the name labels use; another font here would give a column that does
    // not fit them.
    double widest = 0;
    for (const SwitcherItem& item : model.items) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(item.app)));
    }
    // The room is 560 - 32 - 24 - 20 = 484, so the column stops at 242. A widest name of 100.3
    // gives 101 + 1 = 102; the extra point is slack, so that rounding does not cut the very name
    // that set the width.
    const int nameWidth = std::min(static_cast<int>(std::ceil(widest)) + 1, rowRoom / 2);
    for (const std::string& key : screens) {
        auto* section = new QVBoxLayout;
        section->setSpacing(4);
        // With a single screen a header would tell nothing apart, so it is left out.
        if (screens.size() >= 2) {
            // Calling an empty std::function throws, so a missing `screenName` gives an empty
            // header instead.
            auto* header = new LookLabel(QString::fromStdString(screenName ? screenName(key) : std::string()),
                                         LookFont::font(LookFont::inter, 13, QFont::DemiBold),
                                         &LookPalette::textSecondary, this);
            header->setContentsMargins(12, 0, 12, 2);
            header->setHeading(true);
            section->addWidget(header);
        }
        for (const SwitcherModel::Entry& entry : model.itemsOn(key)) {
            // The selection is matched with the index the entry carries, not with the row's place
            // in this section, which starts over for each screen.
            section->addWidget(new SwitcherRow(entry.item, entry.index == model.selection, nameWidth, this));
        }
        stack->addLayout(section);
    }
    setFixedWidth(cardWidth);
    // Sized here without waiting for a layout pass, so `size()` is right as soon as the
    // constructor returns. Where the layout's height depends on its width, the height for the
    // fixed width is taken, otherwise the size hint.
    resize(cardWidth, hasHeightForWidth() ? heightForWidth(cardWidth) : sizeHint().height());
}

// The list always has a first entry, which the row relies on.
QStringList SwitcherView::details(const SwitcherItem& item) {
    QStringList texts{item.title.empty() ? QStringLiteral("No title") : QString::fromStdString(item.title)};
    if (item.isMinimized) {
        texts << QStringLiteral("Minimised");
    }
    return texts;
}

void SwitcherView::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), 20, palette.plate, palette.hairlineStrong);
}

} // namespace brivola
