#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

namespace brivola {

// The float notice's card: a symbol, the title and up to four lines of detail, centred on a plate with a
// thin border, in its root's palette. Its size is fixed by its texts.
class FloatHUDView final : public QWidget {
public:
    FloatHUDView(const std::string& title, const std::string& detail, QWidget* parent = nullptr);

    QSize sizeHint() const override { return size_; }
    const QString& title() const { return title_; }
    const QString& detail() const { return detail_; }

    static QFont titleFont();
    static QFont detailFont();
    // The text broken into lines of at most `width`; past `maxLines` the last line ends in an ellipsis.
    static QStringList lines(const QString& text, const QFont& font, double width, int maxLines);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString detail_;
    QStringList titleLines_;
    QStringList detailLines_;
    QSize size_;
};

} // namespace brivola
