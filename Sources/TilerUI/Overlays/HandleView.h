#pragma once

#include "TilerSystem/Controller/TileAction.h"
#include "TilerUI/Look/AccessibleParts.h"
#include "TilerUI/Overlays/HandleActions.h"

#include <QRectF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <vector>

namespace brivola {

// A tile handle: a capsule near the top of a tile with a bar per stacked window (or a counter past 8,
// or one solo bar), which opens on hover into a row of buttons acting on the tile's front window. It
// keeps only whether it is open and reports every action and every opening or closing to its owner.
// On screen, opening and closing ease out over 0.12 s: the capsule grows from the bars or the solo bar
// while the buttons fade in, and the other way round; when the desktop asks for reduced motion it
// opens and closes at once.
class HandleView final : public QWidget, public AccessibleParts {
public:
    struct Item {
        QString title;
        TileAction action;
        bool on = false;
        QString help;
        // An item that cannot act now is drawn faint, presses nothing and says why in its help.
        bool enabled = true;

        bool operator==(const Item&) const = default;
    };

    // One clickable piece of the capsule, in the view's coordinates.
    struct Part {
        enum class Kind { bar, counter, solo, item };
        Kind kind = Kind::bar;
        // The bar's position in the stack, or the item's in the item list.
        int index = 0;
        QRectF rect;
        QString text;
        QString tooltip;
        QString accessibleName;
    };

    HandleView(int stack, int front, HandleActions actions, bool focused, bool dimmed, bool startOpen,
               std::function<void(bool)> onOpenChange, std::function<void(TileAction)> act,
               QWidget* parent = nullptr);

    static std::vector<Item> items(HandleActions actions, bool focused, bool dimmed, bool canDim = true);

    bool isOpen() const { return open_; }
    // Whether the desktop asks for reduced motion, as its owner read it; an easing under way ends at once.
    void setReduceMotion(bool reduce);
    // Composited, the panel is cut to the capsule's box and the capsule's round ends are soft; otherwise
    // it is cut to the capsule itself.
    void setComposited(bool composited);
    // Without a compositing manager Dim is shown unavailable, and never on.
    void setCanDim(bool canDim);
    // The capsule and its pieces, for the current size and open state.
    QRectF capsule() const;
    std::vector<Part> parts() const;

    // What the pointer does; hover opens and closes, a click presses the piece under it. Float pressed
    // with Alt floats every window of the front window's app.
    void hover(bool inside);
    void press(const QPointF& at, Qt::KeyboardModifiers modifiers = {});
    // The accessibility action "Show window actions".
    void showActions();

    // The bars, the counter or the solo bar, and the buttons while open, each a button of its own.
    std::vector<AccessibleParts::Part> accessibleParts() const override;
    void pressAccessiblePart(int index) override;
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Without a compositor the clear corners of the panel would show black: shape it to the capsule.
    void reshape();
    double contentWidth(bool open) const;
    QRectF capsule(double width) const;
    std::vector<Part> parts(bool open) const;
    // The capsule as drawn now, on its way between closed and open.
    QRectF drawnCapsule() const;
    void setOpen(bool open);
    // Moves the drawing towards the current open state.
    void ease();

    int stack_;
    int front_;
    HandleActions actions_;
    bool focused_;
    bool dimmed_;
    bool canDim_ = true;
    bool open_;
    std::function<void(bool)> onOpenChange_;
    std::function<void(TileAction)> act_;
    // 0 closed, 1 open, between the two while easing.
    double openness_;
    bool reduceMotion_ = false;
    bool composited_ = true;
    QVariantAnimation easing_;
};

} // namespace brivola
