#pragma once

#include <QAbstractButton>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace brivola {

// A pop-up menu whose closed state is a pill with the current title and a small up-down chevron. Like
// the segments, its entries are known by position.
class LookMenu final : public QAbstractButton {
public:
    LookMenu(std::vector<QString> titles, std::optional<int> selection, const QString& label,
             std::function<void(int)> onSelect, QWidget* parent = nullptr);

    // The title of the selected entry; empty when the selection names none.
    QString currentTitle() const;
    std::optional<int> selection() const { return selection_; }
    void choose(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void popUp();

    std::vector<QString> titles_;
    std::optional<int> selection_;
    std::function<void(int)> onSelect_;
};

} // namespace brivola
