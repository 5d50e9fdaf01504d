#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace brivola {

// One element as an assistive technology client reads it off the tree, from the window down.
struct ReadElement {
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
};

// Every element under `window` that `wanted` picks, walked through the accessibility interfaces in the
// order a screen reader would meet them.
inline std::vector<ReadElement> readTree(QWidget& window,
                                         const std::function<bool(const ReadElement&)>& wanted) {
    std::vector<ReadElement> found;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* element) {
        if (element == nullptr || !element->isValid()) {
            return;
        }
        const ReadElement read{element->role(), element->text(QAccessible::Name), element->state()};
        if (!read.state.invisible && wanted(read)) {
            found.push_back(read);
        }
        for (int i = 0; i < element->childCount(); ++i) {
            walk(element->child(i));
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window));
    return found;
}

} // namespace brivola
