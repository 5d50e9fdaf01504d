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

// A column without margins on `widget`, its children at the top left.
inline QVBoxLayout* stack(QWidget* widget, int spacing) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return column;
}

// A row without margins on `widget`.
inline QHBoxLayout* line(QWidget* widget, int spacing) {
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace brivola
