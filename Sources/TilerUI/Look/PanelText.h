#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <optional>

namespace brivola::PanelText {

// A text of the menu panel and the welcome, in a colour of the palette its view was built with. With a
// wrap width it breaks over as many lines as it needs at that width and is never cut off.
QLabel* make(const QString& text, const QFont& font, const QColor& colour,
             std::optional<int> wrapWidth = std::nullopt, QWidget* parent = nullptr);

// Inter at a size and weight, with letter tracking in points.
QFont inter(double size, QFont::Weight weight = QFont::Normal, double tracking = 0);

} // namespace brivola::PanelText
