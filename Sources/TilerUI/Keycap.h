#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace brivola {

// One key of a shortcut: a small rounded cap with a modifier or special-key glyph, or a key name in
// monospaced text.
class Keycap final : public QWidget {
public:
    explicit Keycap(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The symbol name of the glyphs drawn as symbols: the four modifiers, Tab, Return, Delete, Escape.
    static std::optional<QString> symbol(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace brivola
