/*
 * Builds text labels with a fixed font and colour, and the Inter fonts to go with them.
 */
#include "TilerUI/Look/PanelText.h"

#include "TilerUI/Look/LookFont.h"

namespace brivola::PanelText {

QLabel* make(const QString& text, const QFont& font, const QColor& colour, std::optional<int> wrapWidth,
             QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Markup in the text shows as typed instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    QPalette colours = label->palette();
    // The role a label draws its text with.
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    if (wrapWidth) {
        label->setWordWrap(true);
        label->setFixedWidth(*wrapWidth);
        // Comes after the font and the word wrap, since the height depends on both.
        label->setFixedHeight(label->heightForWidth(*wrapWidth));
    } else {
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    return label;
}

QFont inter(double size, QFont::Weight weight, double tracking) {
    QFont font = LookFont::font(LookFont::inter, size, weight);
    if (tracking != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    }
    return font;
}

} // namespace brivola::PanelText
