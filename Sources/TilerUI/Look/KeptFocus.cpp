/*
 * Carries the keyboard focus over a change of widgets under a root. take notes the focused
 * widget's name and its place among those of the same name; restore looks up that place again, so
 * no pointer to a widget is kept.
 */
#include "TilerUI/Look/KeptFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace brivola {
namespace {

// A button without a name of its own is named by its title.
QString nameOf(const QWidget& widget) {
    if (!widget.accessibleName().isEmpty()) {
        return widget.accessibleName();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    return {};
}

std::vector<QWidget*> focusable(const QWidget& root, const QString& name) {
    std::vector<QWidget*> found;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        // take and restore share this filter, so an index means the same in both.
        if (widget->focusPolicy() != Qt::NoFocus && nameOf(*widget) == name) {
            found.push_back(widget);
        }
    }
    return found;
}

} // namespace

KeptFocus KeptFocus::take(const QWidget& root) {
    QWidget* focus = QApplication::focusWidget();
    // Focus outside the root, or on a nameless widget, gives an empty record that restore ignores.
    if (focus == nullptr || !root.isAncestorOf(focus) || nameOf(*focus).isEmpty()) {
        return {};
    }
    const QString name = nameOf(*focus);
    const std::vector<QWidget*> named = focusable(root, name);
    // The second of three "Remove" buttons gives index 1.
    return {name, static_cast<std::size_t>(std::find(named.begin(), named.end(), focus) - named.begin())};
}

void KeptFocus::restore(const QWidget& root) const {
    if (name.isEmpty()) {
        return;
    }
    const std::vector<QWidget*> named = focusable(root, name);
    // With fewer matches than before, the focus is left where it is.
    if (index < named.size()) {
        named[index]->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace brivola
