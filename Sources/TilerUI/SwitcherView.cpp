/*
 * Draws the window switcher as a card with a section for each screen and a row for each window.
 * The constructor reads the model once and builds all the rows; nothing here updates them later,
 * so another selection needs a new view. The view paints the card behind everything, and the
 * selected row paints its own capsule on top of it.
 */
#include "TilerUI/SwitcherView.h"

#include "TilerUI/LookFont.h"
#include "TilerUI/LookLabel.h"
#include "TilerUI/LookRoot.h"
#include "TilerUI/Pill.h"

#include <QBoxLayout>
#include <QPainter>

namespace brivola {

namespace {

// The card's margins of 16 leave 528 for a row, and the row's own margins of 12 leave 504 for its
// texts.
constexpr int cardWidth = 560;

// A row's capsule: accent behind the selected row, nothing behind the others.
class SwitcherRow final : public QWidget {
public:
    SwitcherRow(const SwitcherItem& item, bool selected, QWidget* parent)
        : QWidget(parent), selected_(selected) {
        setMinimumHeight(34);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->setSpacing(10);
        QColor LookPalette::*detail = selected ? &LookPalette::onAccent : &LookPalette::textSecondary;
        auto* app = new LookLabel(QString::fromStdString(item.app),
                                  LookFont::font(LookFont::inter, 13, QFont::DemiBold),
                                  selected ? &LookPalette::onAccent : &LookPalette::text, this);
        layout->addWidget(app, 0, Qt::AlignVCenter);
        // The list has the title first and is never empty, so the first entry can be read without
        // a check.
        const QStringList texts = SwitcherView::details(item);
        auto* title = new LookLabel(texts[0], LookFont::font(LookFont::inter, 13), detail, this);
        // A long title is shortened, so it does not push the text after it out of the fixed width.
        title->setElides(true);
        layout->addWidget(title, 0, Qt::AlignVCenter);
        if (texts.size() > 1) {
            layout->addWidget(new LookLabel(texts[1], LookFont::font(LookFont::inter, 12), detail, this), 0,
                              Qt::AlignVCenter);
        }
        layout->addStretch(1);
        // Reads as "Notes, Shopping list"; a minimised window has a third part.
        setAccessibleName(app->text() + ", " + texts.join(", "));
        // On screen the selection is only a matter of colour, so it is put into words for
        // assistive technology.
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
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(14);
    const std::vector<std::string> screens = model.screens();
    for (const std::string& key : screens) {
        auto* section = new QVBoxLayout;
        section->setSpacing(4);
        // With a single screen there is nothing to tell apart, so the header is left out.
        if (screens.size() >= 2) {
            // The name function may be empty; the header then has no text.
            auto* header = new LookLabel(QString::fromStdString(screenName ? screenName(key) : std::string()),
                                         LookFont::font(LookFont::inter, 13, QFont::DemiBold),
                                         &LookPalette::textSecondary, this);
            header->setContentsMargins(12, 0, 12, 2);
            section->addWidget(header);
        }
        for (const SwitcherModel::Entry& entry : model.itemsOn(key)) {
            // One selection serves all the sections, so the entry's index is compared, not its
            // place within this section.
            section->addWidget(new SwitcherRow(entry.item, entry.index == model.selection, this));
        }
        stack->addLayout(section);
    }
    setFixedWidth(cardWidth);
    // The height can only be taken now that all the sections are in the layout.
    resize(cardWidth, sizeHint().height());
}

// Answers one text or two: the title, or a placeholder when it is empty, then the minimised mark
// if it applies.
QStringList SwitcherView::details(const SwitcherItem& item) {
    QStringList texts{item.title.empty() ? QStringLiteral("No title") : QString::fromStdString(item.title)};
    if (item.isMinimized) {
        texts << QStringLiteral("Minimised");
    }
    return texts;
}

// Qt paints a parent before its children, so the card lies under the rows.
void SwitcherView::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), 20, palette.plate, palette.hairlineStrong);
}

} // namespace brivola
