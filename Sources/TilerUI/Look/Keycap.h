#pragma once

#include <QString>
#include <QWidget>

namespace brivola {

// One key of a shortcut: a small rounded cap with the key's name in monospaced text.
class Keycap final : public QWidget {
public:
    explicit Keycap(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace brivola
