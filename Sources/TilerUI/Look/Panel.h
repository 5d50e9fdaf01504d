#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace brivola {

// A titled rounded card that groups rows, with an optional footnote under it. The card adds no padding:
// its rows pad themselves.
class Panel final : public QWidget {
public:
    Panel(const std::optional<QString>& title, const std::optional<QString>& footnote,
          QWidget* parent = nullptr);

    // Rows go here, top to bottom, the last one marked as such.
    QVBoxLayout& content() { return *content_; }
    QWidget& card() { return *card_; }

private:
    QWidget* card_;
    QVBoxLayout* content_;
};

} // namespace brivola
