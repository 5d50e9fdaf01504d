#pragma once

#include "TilerUI/Look/LookPalette.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace brivola {

// One line of text in a palette colour of its root, read when it paints, so a label follows its
// window's look. An eliding label shrinks to whatever room its layout gives it and cuts the text with
// an ellipsis.
class LookLabel final : public QWidget {
public:
    LookLabel(const QString& text, const QFont& font, QColor LookPalette::*colour, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The line as drawn at the label's width: an eliding label ends a text that does not fit with "…".
    QString shownText() const;
    void setElides(bool elides);
    // Breaks the text into as many lines as its width needs.
    void setWraps(bool wraps);
    void setOpacity(double opacity);
    // A title that heads what follows it, for assistive technology.
    void setHeading(bool heading) { heading_ = heading; }
    bool isHeading() const { return heading_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wraps_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor LookPalette::*colour_;
    bool elides_ = false;
    bool wraps_ = false;
    double opacity_ = 1;
    bool heading_ = false;
};

} // namespace brivola
