#pragma once

#include <QWidget>
#include <vector>

namespace brivola {

// The descendants of one type, in creation order. The interface's widgets carry no meta-object of
// their own, so a type lookup through Qt would match every widget.
template <typename T> std::vector<T*> descendants(const QWidget& root) {
    std::vector<T*> result;
    for (QWidget* child : root.findChildren<QWidget*>()) {
        if (auto* typed = dynamic_cast<T*>(child)) {
            result.push_back(typed);
        }
    }
    return result;
}

} // namespace brivola
