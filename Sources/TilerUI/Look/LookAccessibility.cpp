/*
 * Gives Qt's accessibility layer its own element for each of the look's controls. The factory
 * elementFor picks an element class from a widget's type or from a property set by markTab or
 * markNotification, and the element then answers from the live widget. A widget that paints
 * several pieces gets a PartsElement, which makes a PartElement for a piece when it is first asked
 * for. Install the factory and set the marks before Qt first asks about a widget, because Qt keeps
 * the element it got.
 */
#include "TilerUI/Look/LookAccessibility.h"

#include "TilerUI/Look/AccessibleParts.h"
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/SymbolView.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <map>
#include <mutex>
#include <optional>

namespace brivola::LookAccessibility {

namespace {

// These dynamic properties are the only link between the mark functions and the factory, so both
// sides use the same constants.
constexpr const char* notificationProperty = "brivolaNotification";
constexpr const char* tabProperty = "brivolaTab";

// A switch: a button that can be checked and says "On" or "Off" as its value.
class SwitchElement final : public QAccessibleWidget {
public:
    explicit SwitchElement(LookToggle* toggle) : QAccessibleWidget(toggle, QAccessible::Button) {}

    // Only the value is special; name, description and the rest come from the base class.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? toggle()->value() : QAccessibleWidget::text(t);
    }

    // The base class reports general widget state such as focus and visibility but nothing about
    // checking, so both flags are filled in here.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction() || name == toggleAction()) {
            // A press on a disabled switch ends here without effect and is not passed to the base
            // class. Press and toggle do the same thing, and click() also emits the button's
            // signals as a mouse click would.
            if (toggle()->isEnabled()) {
                toggle()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // The cast relies on the constructor, which accepts nothing but a LookToggle.
    LookToggle* toggle() const { return static_cast<LookToggle*>(widget()); }
};

// A pop-up menu: a button that opens a menu, with the chosen entry's title as its value.
class MenuElement final : public QAccessibleWidget {
public:
    explicit MenuElement(LookMenu* menu) : QAccessibleWidget(menu, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? menu()->currentTitle() : QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }

    // Press and show-menu both go through the button's click, so the menu opens the same way as
    // for the mouse.
    void doAction(const QString& name) override {
        if (name == pressAction() || name == showMenuAction()) {
            if (menu()->isEnabled()) {
                menu()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    LookMenu* menu() const { return static_cast<LookMenu*>(widget()); }
};

// One element for the whole widget: what its child widgets draw is already in its name.
class SingleElement final : public QAccessibleWidget {
public:
    SingleElement(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Reporting no children keeps the inner widgets, such as the caps of a key chord, from being
    // read a second time after the name.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// A line of text, or the title that heads a card; a label can become a heading after it is made.
class LabelElement final : public QAccessibleWidget {
public:
    explicit LabelElement(LookLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // Asked of the label each time instead of being fixed in the constructor, so a later change to
    // a heading shows without a new element.
    QAccessible::Role role() const override {
        return static_cast<LookLabel*>(widget())->isHeading() ? QAccessible::Heading
                                                              : QAccessible::StaticText;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// A tab of a row of tabs, pressed to select it.
class TabElement final : public QAccessibleWidget {
public:
    explicit TabElement(QWidget* button) : QAccessibleWidget(button, QAccessible::PageTab) {
        // Names the button's click as the signal through which the tab controls other objects.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        // An explicit accessible name wins; without one the button's visible text serves, which
        // the base class would not use for a plain widget element.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<QAbstractButton*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read at every question, so calling markTab again with another value moves the selection
        // without a new element.
        state.selected = widget()->property(tabProperty).toInt() == 2;
        return state;
    }
    // Press is the whole list: unlike the switch and the menu, a tab does not add the base class's
    // actions.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // QAbstractButton ignores click() while it is disabled, so no check is needed here.
            static_cast<QAbstractButton*>(widget())->click();
        }
    }
};

// Decoration that assistive technology passes over.
class HiddenElement final : public QAccessibleWidget {
public:
    explicit HiddenElement(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    // Reported as invisible even while the widget is on screen, and never as a place the focus can
    // go.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

// The pieces are looked up afresh on every question: they change as the widget opens or is chosen, and
// a widget being destroyed no longer answers as one with pieces.
AccessibleParts* partsOf(QWidget* widget) {
    // A cross cast from QWidget to an unrelated base; it gives null for a null widget and for one
    // without pieces.
    return dynamic_cast<AccessibleParts*>(widget);
}

// Returns a copy of the piece, so the answer does not depend on a list that may change afterwards.
// With three pieces, 0 to 2 give a piece, while -1 and 3 give nothing.
std::optional<AccessibleParts::Part> partOf(QWidget* widget, int index) {
    AccessibleParts* parts = partsOf(widget);
    if (parts == nullptr || index < 0) {
        return std::nullopt;
    }
    std::vector<AccessibleParts::Part> all = parts->accessibleParts();
    if (static_cast<std::size_t>(index) >= all.size()) {
        return std::nullopt;
    }
    return all[static_cast<std::size_t>(index)];
}

// One painted piece, as a button inside its widget.
class PartElement final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds just the widget and a position, not the piece itself. If the widget reorders its
    // pieces, the same element speaks for whichever piece now has that position.
    PartElement(QWidget* widget, int index) : widget_(widget), index_(index) {}

    // Turns false once the widget is gone or has too few pieces, and true again if a piece returns
    // at this position.
    bool isValid() const override { return part().has_value(); }
    // A painted piece has no QObject behind it, which is why PartsElement has to register these
    // elements and remove them itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const std::optional<AccessibleParts::Part> piece = part();
        if (!piece) {
            return {};
        }
        switch (t) {
        case QAccessible::Name:
            return piece->name;
        case QAccessible::Description:
            return piece->hint;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const std::optional<AccessibleParts::Part> piece = part();
        if (!piece) {
            return {};
        }
        // Rounds outwards so that the whole piece is covered: one from x 2.4 to 10.6 becomes 2 to
        // 11, 9 pixels wide. The piece's rectangle is in widget coordinates, hence the mapping to
        // the screen.
        const QRect local = piece->rect.toAlignedRect();
        return {widget_->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const std::optional<AccessibleParts::Part> piece = part();
        if (!piece) {
            state.invalid = true;
            return state;
        }
        // A piece is usable only when both it and its widget are enabled; doAction applies the
        // same rule.
        state.disabled = !piece->enabled || !widget_->isEnabled();
        state.invisible = !widget_->isVisible();
        state.selectable = piece->selectable;
        state.selected = piece->selected;
        return state;
    }

    // The class has two interface bases, so the pointer has to be cast to the action base before
    // it becomes void*; a plain this would point at the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        const std::optional<AccessibleParts::Part> piece = part();
        // The piece is looked up at the moment of the press, so a stale element whose piece has
        // gone does nothing. A successful lookup also means that partsOf cannot be null on the
        // next line.
        if (name == pressAction() && piece && piece->enabled && widget_->isEnabled()) {
            partsOf(widget_)->pressAccessiblePart(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The single way to the piece for all the answers above; it checks the widget first, so
    // callers that got a piece may use widget_ directly.
    std::optional<AccessibleParts::Part> part() const {
        return widget_ ? partOf(widget_, index_) : std::nullopt;
    }

    // Clears itself when the widget is destroyed, since an element can outlive it in the hands of
    // Qt.
    QPointer<QWidget> widget_;
    int index_;
};

// A widget with painted pieces: a group of buttons, one per piece, and the widget's own named actions.
class PartsElement final : public QAccessibleWidget {
public:
    explicit PartsElement(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}
    // The registered children belong to no object whose end would remove them, so they are deleted
    // here by id.
    ~PartsElement() override {
        for (const auto& [index, id] : children_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    // A copy would hold the same ids and delete the same children twice.
    PartsElement(const PartsElement&) = delete;
    PartsElement& operator=(const PartsElement&) = delete;

    int childCount() const override {
        AccessibleParts* parts = partsOf(widget());
        return parts == nullptr ? 0 : static_cast<int>(parts->accessibleParts().size());
    }

    QAccessibleInterface* child(int index) const override {
        // The count is taken afresh, so a child made earlier is withheld while its position is
        // past the end, yet stays in the map for when the list grows again.
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Hands out the same element for the same position, which keeps its identity stable for
        // assistive technology.
        if (const auto found = children_.find(index); found != children_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* element = new PartElement(widget(), index);
        // Registering passes ownership to Qt; the map keeps only the id needed to find and delete
        // the element.
        children_[index] = QAccessible::registerAccessibleInterface(element);
        return element;
    }

    // Knows only the children that child() has made so far. One whose position is now past the end
    // gives -1, in agreement with child().
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : children_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index < childCount() ? index : -1;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        AccessibleParts* parts = partsOf(widget());
        if (parts == nullptr) {
            return nullptr;
        }
        const QPointF local = widget()->mapFromGlobal(QPoint(x, y));
        const std::vector<AccessibleParts::Part> all = parts->accessibleParts();
        // Where pieces overlap, the first in the list wins; a point between pieces gives null.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].rect.contains(local)) {
                return child(static_cast<int>(i));
            }
        }
        return nullptr;
    }

    // The widget's own actions come first, followed by those of the base class, such as setting
    // the focus.
    QStringList actionNames() const override {
        AccessibleParts* parts = partsOf(widget());
        return (parts == nullptr ? QStringList() : parts->accessibleActions()) +
               QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        AccessibleParts* parts = partsOf(widget());
        // Checked against the current list, and before the base class, so the widget's own action
        // wins when both know the name.
        if (parts != nullptr && parts->accessibleActions().contains(name)) {
            parts->doAccessibleAction(name);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // Mutable because child() is const in Qt's interface but fills this map on first use.
    mutable std::map<int, QAccessible::Id> children_;
};

// The class name is ignored, so the answer depends only on the object's type and marks. The tests
// run from top to bottom and the first match wins: a switch with a tab mark, for example, is still
// a switch.
QAccessibleInterface* elementFor(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (auto* toggle = dynamic_cast<LookToggle*>(widget)) {
        return new SwitchElement(toggle);
    }
    if (auto* menu = dynamic_cast<LookMenu*>(widget)) {
        return new MenuElement(menu);
    }
    if (partsOf(widget) != nullptr) {
        return new PartsElement(widget);
    }
    // An absent property reads as 0 and skips this. The button test is needed because TabElement
    // casts its widget to QAbstractButton.
    if (widget->property(tabProperty).toInt() != 0 && qobject_cast<QAbstractButton*>(widget) != nullptr) {
        return new TabElement(widget);
    }
    if (widget->property(notificationProperty).toBool()) {
        return new SingleElement(widget, QAccessible::Notification);
    }
    if (dynamic_cast<KeyChord*>(widget) != nullptr) {
        return new SingleElement(widget, QAccessible::StaticText);
    }
    if (auto* label = dynamic_cast<LookLabel*>(widget)) {
        return new LabelElement(label);
    }
    if (dynamic_cast<BrandMarkView*>(widget) != nullptr || dynamic_cast<SymbolView*>(widget) != nullptr) {
        return new HiddenElement(widget);
    }
    // Null leaves the widget to Qt's other factories and its built-in elements.
    return nullptr;
}

} // namespace

void install() {
    static std::once_flag installed;
    // The flag makes repeated calls cheap, so each control's constructor can call this.
    std::call_once(installed, [] { QAccessible::installFactory(&elementFor); });
}

void markTab(QWidget& button, bool selected) {
    // 1 for a tab, 2 for the selected one: a property that is not there reads as 0.
    button.setProperty(tabProperty, selected ? 2 : 1);
}

// The factory reads this mark only when it makes the element, so setting it afterwards does not
// change an element Qt already holds.
void markNotification(QWidget& widget) {
    widget.setProperty(notificationProperty, true);
}

} // namespace brivola::LookAccessibility
