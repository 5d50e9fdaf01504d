#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace brivola {

class LookLabel;

// A warning under a setting or a layout: the warning symbol, then the text, both in the palette's warning
// colour, Inter 12. The text breaks over as many lines as the width needs and is never cut off; given a
// width, the line takes exactly that width and the height its lines need there.
class WarningLine final : public QWidget {
public:
    explicit WarningLine(const QString& text, std::optional<int> width = std::nullopt,
                         QWidget* parent = nullptr);

    QString text() const;

private:
    LookLabel* label_;
};

} // namespace brivola
