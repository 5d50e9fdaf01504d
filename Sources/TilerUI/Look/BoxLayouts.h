#pragma once

#include <QBoxLayout>
#include <QString>
#include <QWidget>
#include <string_view>

// Small helpers the hand-built views share.
namespace brivola {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A column without margins on `widget`.
inline QVBoxLayout* column(QWidget* widget, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A column without margins on `widget`, its children at the top left.
inline QVBoxLayout* stack(QWidget* widget, int spacing) {
    QVBoxLayout* layout = column(widget, spacing);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return layout;
}

// A row without margins on `widget`.
inline QHBoxLayout* line(QWidget* widget, int spacing) {
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace brivola
