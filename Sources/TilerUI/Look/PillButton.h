#pragma once

#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/Symbols.h"

#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace brivola {

// How a push button looks: a filled accent capsule (primary) or a quiet raised one with a ring (soft),
// in a regular or a compact size.
struct PillButtonStyle {
    enum class Kind { primary, soft };

    Kind kind = Kind::primary;
    bool compact = false;

    double fontSize() const { return compact ? 12 : 13; }
    double sidePadding() const { return compact ? 12 : 18; }
    double minimumHeight() const { return compact ? 26 : 32; }
    QColor fill(const LookPalette& palette, bool pressed) const;
    std::optional<QColor> border(const LookPalette& palette) const;
    QColor foreground(const LookPalette& palette) const;

    bool operator==(const PillButtonStyle&) const = default;
};

// A push button drawn in a pill style; disabled, the whole button shows at 40 % opacity.
class PillButton final : public QAbstractButton {
public:
    PillButton(const QString& text, PillButtonStyle style, QWidget* parent = nullptr);

    const PillButtonStyle& style() const { return style_; }
    // A symbol `side` points square before the title, in the title's colour.
    void setSymbol(Symbol symbol, double side);
    std::optional<Symbol> symbol() const { return symbol_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    double symbolWidth() const;

    PillButtonStyle style_;
    std::optional<Symbol> symbol_;
    double symbolSide_ = 0;
};

} // namespace brivola
