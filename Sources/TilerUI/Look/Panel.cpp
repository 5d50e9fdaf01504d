/*
 * Stacks an optional heading, a rounded card and an optional footnote in one column. The labels
 * and the card look up their colours when they paint, so a panel can be built before its root
 * carries a palette.
 */
#include "TilerUI/Look/Panel.h"

#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"

#include <QPainter>
#include <QVBoxLayout>

namespace brivola {

namespace {

class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const LookPalette palette = look(this);
        QPainter painter(this);
        paintCard(painter, QRectF(rect()), 16, palette.panel, palette.hairline);
    }
};

} // namespace

Panel::Panel(const std::optional<QString>& title, const std::optional<QString>& footnote, QWidget* parent)
    : QWidget(parent) {
    auto* stack = column(this, 8);
    // A missing title adds no label at all, while an empty string still adds one.
    if (title) {
        auto* heading = new LookLabel(*title, LookFont::font(LookFont::inter, 13, QFont::DemiBold),
                                      &LookPalette::text, this);
        heading->setHeading(true);
        stack->addWidget(heading);
    }
    card_ = new Card(this);
    // The layout belongs to the card and has no margins or spacing, so whatever goes into it must
    // bring its own.
    content_ = new QVBoxLayout(card_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    stack->addWidget(card_);
    if (footnote) {
        auto* note =
            new LookLabel(*footnote, LookFont::font(LookFont::inter, 12), &LookPalette::textSecondary, this);
        // Makes the label report a height for its width, so a long note grows downwards in a
        // narrow panel.
        note->setWraps(true);
        stack->addWidget(note);
    }
}

} // namespace brivola
