#pragma once

#include <QHBoxLayout>
#include <QString>
#include <QWidget>
#include <optional>

namespace brivola {

// One row of a card: a title with an optional subtitle and warning on the left, a control at the right
// end, at least 44 points high, and a divider under it (indented 16 points) unless it is the last.
class PanelRow final : public QWidget {
public:
    PanelRow(const QString& title, const std::optional<QString>& subtitle,
             const std::optional<QString>& warning, bool last, QWidget* trailing, QWidget* parent = nullptr);

    bool isLast() const { return last_; }
    // Puts a view, such as an app's icon, before the title.
    void setLeading(QWidget* leading);
    // The divider's line; empty for the last row.
    QRect divider() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool last_;
    QHBoxLayout* row_;
};

} // namespace brivola
