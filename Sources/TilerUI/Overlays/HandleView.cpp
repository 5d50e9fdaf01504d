/*
 * Lays out, paints and hit-tests a handle's capsule. Presses, tooltips and accessibility pieces
 * all read parts() for the settled state in open_, while paintEvent() blends the closed and open
 * layouts by openness_. Pointer events reach setOpen() through hover(), the accessibility action
 * through showActions(); setOpen() starts the easing and then tells the owner. Each easing step
 * repaints and recuts the panel's mask in reshape(). Pressing a button changes neither focused_
 * nor dimmed_: the action only goes out through act_.
 */
#include "TilerUI/Overlays/HandleView.h"

#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/RoundedShape.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

constexpr double capsuleHeight = 20;
constexpr double margin = 2;
constexpr double barWidth = 12;
constexpr double barSpacing = 3;
constexpr double counterWidth = 40;
constexpr double soloWidth = 24;
constexpr double dividerWidth = 1 + 4 + 4;

QFont itemFont() {
    return LookFont::font(LookFont::inter, 12, QFont::DemiBold);
}

QFont counterFont() {
    return LookFont::font(LookFont::mono, 11, QFont::DemiBold);
}

const QString showActionsName = QStringLiteral("Show window actions");

const QString restoreHelp = QStringLiteral("Back to normal: no Focus, no dimming, no plain screen");

QString dimHelp(bool dimmed) {
    return dimmed ? QStringLiteral("Stop dimming the other windows")
                  : QStringLiteral("Dim the other windows");
}

} // namespace

// openness_ starts at the end that matches startOpen, so a handle made open shows open at once,
// without a call to onOpenChange_. easing_ is a member that also has this widget as parent: it is
// destroyed, and leaves the child list, before QWidget deletes its children.
HandleView::HandleView(int stack, int front, HandleActions actions, bool focused, bool dimmed, bool startOpen,
                       std::function<void(bool)> onOpenChange, std::function<void(TileAction)> act,
                       QWidget* parent)
    : QWidget(parent), stack_(stack), front_(front), actions_(actions), focused_(focused), dimmed_(dimmed),
      open_(startOpen), onOpenChange_(std::move(onOpenChange)), act_(std::move(act)),
      openness_(startOpen ? 1 : 0), easing_(this) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    // Without tracking, moves arrive only while a button is held, and hover could not follow the
    // pointer onto and off the capsule.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    easing_.setDuration(120);
    easing_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&easing_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        openness_ = value.toDouble();
        reshape();
        update();
    });
}

// Titles and order match handleTitles(), from which HandleSize reserves the width. An item part's
// index points into this list, so press() and paintEvent() rebuild it with the same arguments as
// parts().
std::vector<HandleView::Item> HandleView::items(HandleActions actions, bool focused, bool dimmed,
                                                bool canDim) {
    const Item dim = canDim ? Item{QStringLiteral("Dim"), TileAction::dim(), dimmed, dimHelp(dimmed)}
                            : Item{QStringLiteral("Dim"), TileAction::dim(), false,
                                   QString::fromUtf8(DimmingAvailability::unavailable), false};
    const Item restore{QStringLiteral("Restore"), TileAction::restore(), false, restoreHelp};
    switch (actions) {
    case HandleActions::none:
        return {};
    case HandleActions::quick:
        return {Item{QStringLiteral("Focus"), TileAction::focus(), focused,
                     focused ? QStringLiteral("Put this window back in its tile")
                             : QStringLiteral("Let this window fill the screen")},
                dim, restore};
    case HandleActions::full:
        return {Item{QStringLiteral("Big"), TileAction::makeBig(), false,
                     QStringLiteral("Make this the big window")},
                Item{QStringLiteral("Fill"), TileAction::fill(), focused,
                     QStringLiteral("Fill the screen, or put it back")},
                Item{QStringLiteral("Float"), TileAction::floating(), false,
                     QStringLiteral("Take this window out of the layout")},
                dim,
                Item{QStringLiteral("Plain"), TileAction::plain(), false,
                     QStringLiteral("Plain background with this window filling the screen, or back")},
                restore};
    }
    return {};
}

// These sums must follow the way parts() advances x, or the buttons would not end where the
// capsule does. Three bars closed take 8 + 8 + 42 = 58. Title widths come from the font here, not
// from character counts as in HandleSize.
double HandleView::contentWidth(bool open) const {
    const bool showsButtons = open && actions_ != HandleActions::none;
    // Before bars or a counter the padding is 8 in both states, so they stay in place as the
    // handle opens; a lone window's open capsule begins with a button and takes 3.
    double width = stack_ > 1 ? 8 : (open ? 3 : 8);
    width += open ? 3 : 8;
    if (stack_ > 8) {
        width += counterWidth;
    } else if (stack_ >= 2) {
        width += barWidth * stack_ + barSpacing * (stack_ - 1);
    } else if (!open) {
        width += soloWidth;
    }
    if (showsButtons) {
        if (stack_ >= 2) {
            width += dividerWidth;
        }
        const QFontMetricsF metrics(itemFont());
        for (const Item& item : items(actions_, focused_, dimmed_, canDim_)) {
            width += metrics.horizontalAdvance(item.title) + 18;
        }
    }
    return width;
}

// A lone window's capsule is centred and grows to both sides; a stack's is held at the left margin
// and grows rightwards, which keeps its bars still.
QRectF HandleView::capsule(double width) const {
    const double x = stack_ < 2 ? (this->width() - width) / 2 : margin;
    return {x, (height() - capsuleHeight) / 2, width, capsuleHeight};
}

QRectF HandleView::capsule() const {
    return capsule(contentWidth(open_));
}

QRectF HandleView::drawnCapsule() const {
    const double closed = contentWidth(false);
    const double width = closed + (contentWidth(true) - closed) * openness_;
    // The panel shrinks as soon as the handle closes: the capsule does not spill over its edges.
    const double room = this->width() - 2 * margin;
    // Closing from 258 to 58 in a panel already shrunk to 62, the room is 58, so the half-way
    // width of 158 is drawn as 58. The settled width is the floor even where the room is smaller.
    return capsule(width > room ? std::max(room, contentWidth(open_)) : width);
}

std::vector<HandleView::Part> HandleView::parts() const {
    return parts(open_);
}

// Pieces run left to right, and accessibility indices refer to this order. The solo piece exists
// only while closed, as the buttons take its place. Button indices start at 0 after any bars, to
// match items() and not the position in this list.
std::vector<HandleView::Part> HandleView::parts(bool open) const {
    std::vector<Part> result;
    const QRectF pill = capsule(contentWidth(open));
    double x = pill.x() + (stack_ > 1 ? 8 : (open ? 3 : 8));
    const double top = pill.y();
    const QString of = QString::number(stack_);
    if (stack_ > 8) {
        const QString shown = QString::number(front_ + 1);
        result.push_back(Part{Part::Kind::counter, front_, QRectF(x, top, counterWidth, capsuleHeight),
                              shown + "/" + of, QStringLiteral("Show the next window in this tile"),
                              "Window " + shown + " of " + of + ". Show the next one."});
        x += counterWidth;
    } else if (stack_ >= 2) {
        for (int i = 0; i < stack_; ++i) {
            const QString n = QString::number(i + 1);
            const bool showing = i == front_;
            result.push_back(
                Part{Part::Kind::bar,
                     i,
                     QRectF(x, top, barWidth, capsuleHeight),
                     {},
                     showing ? "Window " + n + " of " + of + ", showing" : "Show window " + n + " of " + of,
                     "Window " + n + " of " + of + (showing ? ", showing" : "")});
            x += barWidth + barSpacing;
        }
        // Takes back the gap added after the last bar, so that x is that bar's right edge: with
        // three bars from 10, 55 becomes 52.
        x -= barSpacing;
    } else if (!open) {
        const bool hasActions = actions_ != HandleActions::none;
        result.push_back(
            Part{Part::Kind::solo,
                 0,
                 QRectF(x, top, soloWidth, capsuleHeight),
                 {},
                 hasActions ? QStringLiteral("Focus, Dim, Restore") : QString(),
                 hasActions ? QStringLiteral("Window actions") : QStringLiteral("Window handle")});
        x += soloWidth;
    }
    if (open && actions_ != HandleActions::none) {
        if (stack_ >= 2) {
            x += dividerWidth;
        }
        const QFontMetricsF metrics(itemFont());
        int index = 0;
        for (const Item& item : items(actions_, focused_, dimmed_, canDim_)) {
            const double width = metrics.horizontalAdvance(item.title) + 18;
            result.push_back(Part{Part::Kind::item, index++, QRectF(x, top, width, capsuleHeight), item.title,
                                  item.help, item.on ? item.title + ", on" : item.title});
            x += width;
        }
    }
    return result;
}

// Every mouse move ends up here, so an unchanged state must neither restart the easing nor call
// the owner again.
void HandleView::setOpen(bool open) {
    if (open == open_) {
        return;
    }
    open_ = open;
    ease();
    // Comes last, so an owner that resizes the panel in the callback finds open_ and the easing
    // already set for the new state.
    if (onOpenChange_) {
        onOpenChange_(open);
    }
}

// Turned on during an easing, ease() sees the flag and jumps to the target; turned off, it matters
// from the next opening or closing.
void HandleView::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    if (reduce && easing_.state() != QAbstractAnimation::Stopped) {
        ease();
    }
}

void HandleView::ease() {
    easing_.stop();
    const double target = open_ ? 1 : 0;
    if (isVisible() && !reduceMotion_) {
        // Starts from what is drawn now: a handle closed at 0.6 runs from 0.6 to 0 without jumping
        // to 1 first, still over the full 120 ms.
        easing_.setStartValue(openness_);
        easing_.setEndValue(target);
        easing_.start();
    } else {
        // Nothing on screen to ease, or no motion wanted.
        openness_ = target;
    }
    reshape();
    update();
}

void HandleView::hover(bool inside) {
    setOpen(inside && actions_ != HandleActions::none);
}

void HandleView::showActions() {
    if (actions_ != HandleActions::none) {
        setOpen(true);
    }
}

// Acts on the first piece hit in the settled layout, even in mid-easing. The gaps between bars and
// the divider belong to no piece, so a press there does nothing. Neighbouring buttons share an
// edge, which QRectF::contains() counts in both, so the left one wins.
void HandleView::press(const QPointF& at, Qt::KeyboardModifiers modifiers) {
    const auto act = [this](const TileAction& action) {
        if (act_) {
            act_(action);
        }
    };
    for (const Part& part : parts()) {
        if (!part.rect.contains(at)) {
            continue;
        }
        switch (part.kind) {
        case Part::Kind::counter:
            act(TileAction::next());
            break;
        case Part::Kind::bar:
            act(TileAction::show(part.index));
            break;
        case Part::Kind::solo:
            // The solo bar only ever opens; leaving closes.
            showActions();
            break;
        case Part::Kind::item:
            if (const Item item =
                    items(actions_, focused_, dimmed_, canDim_)[static_cast<std::size_t>(part.index)];
                item.enabled) {
                const bool forApp =
                    item.action == TileAction::floating() && modifiers.testFlag(Qt::AltModifier);
                act(forApp ? TileAction::floatApp() : item.action);
            }
            break;
        }
        return;
    }
}

std::vector<AccessibleParts::Part> HandleView::accessibleParts() const {
    std::vector<AccessibleParts::Part> pieces;
    for (const Part& part : parts()) {
        pieces.push_back({.name = part.accessibleName, .hint = part.tooltip, .rect = part.rect});
    }
    return pieces;
}

// Presses the piece's centre without modifiers, so Float never becomes floatApp() this way. The
// range check covers an index read before the handle closed: a lone window with the quick set has
// 3 pieces open but 1 closed, so index 2 is then ignored.
void HandleView::pressAccessiblePart(int index) {
    const std::vector<Part> all = parts();
    if (index >= 0 && static_cast<std::size_t>(index) < all.size()) {
        press(all[static_cast<std::size_t>(index)].rect.center());
    }
}

QStringList HandleView::accessibleActions() const {
    return {showActionsName};
}

void HandleView::doAccessibleAction(const QString& name) {
    if (name == showActionsName) {
        showActions();
    }
}

// Tests the capsule and not the whole view, so the clear margin around it counts as outside.
void HandleView::mouseMoveEvent(QMouseEvent* event) {
    hover(capsule().contains(event->position()));
}

void HandleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        press(event->position(), event->modifiers());
    }
}

void HandleView::enterEvent(QEnterEvent* event) {
    hover(capsule().contains(event->position()));
}

// A leave event carries no position, so the cursor is asked for it. A hidden view skips that test
// and closes.
void HandleView::leaveEvent(QEvent*) {
    // Opening moves and reshapes the panel under a resting pointer, which the window system reports as
    // the pointer leaving: it has left only once it is off the capsule.
    if (isVisible() && capsule().contains(QPointF(mapFromGlobal(QCursor::pos())))) {
        return;
    }
    hover(false);
}

// The centring of a lone capsule and the room in drawnCapsule() both depend on the view's width,
// so the mask must be cut again.
void HandleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reshape();
}

// The mask goes on the top-level window, hence the offset into its coordinates. A view that is its
// own window gets none, and one without an area waits for resizeEvent().
void HandleView::reshape() {
    QWidget* panel = window();
    if (panel == this || size().isEmpty()) {
        return;
    }
    const QRectF pill = drawnCapsule();
    const QPoint offset = mapTo(panel, QPoint(0, 0));
    if (composited_) {
        // The clear corners blend in: a mask through them would leave stair steps.
        const QRect box(
            QPoint(static_cast<int>(std::lround(pill.left())), static_cast<int>(std::lround(pill.top()))),
            QPoint(static_cast<int>(std::lround(pill.right())) - 1,
                   static_cast<int>(std::lround(pill.bottom())) - 1));
        panel->setMask(QRegion(box).translated(offset));
        return;
    }
    panel->setMask(RoundedShape::region(pill, pill.height() / 2).translated(offset));
}

// A repaint is enough: Dim keeps its title, and so its width, either way, while help and presses
// read canDim_ when they are needed.
void HandleView::setCanDim(bool canDim) {
    if (canDim != canDim_) {
        canDim_ = canDim;
        update();
    }
}

void HandleView::setComposited(bool composited) {
    if (composited != composited_) {
        composited_ = composited;
        reshape();
    }
}

// Each piece has its own tooltip, so the request is answered here and kept from QWidget::event().
// Where no piece is hit, or its text is empty as for a solo bar without actions, a tooltip still
// showing is hidden.
bool HandleView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Part& part : parts()) {
            if (part.rect.contains(help->pos()) && !part.tooltip.isEmpty()) {
                QToolTip::showText(help->globalPos(), part.tooltip, this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void HandleView::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = drawnCapsule();
    paintPill(painter, pill, palette.plate, palette.hairlineStrong);
    QPainterPath inside;
    inside.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // Buttons are painted at their final places from the start, so the clip hides those the
    // growing capsule has not reached.
    painter.setClipPath(inside);

    const std::vector<Item> all = items(actions_, focused_, dimmed_, canDim_);
    double dividerX = -1;
    const auto paintPart = [&](const Part& part) {
        const QPointF centre = part.rect.center();
        switch (part.kind) {
        case Part::Kind::bar: {
            const bool showing = part.index == front_;
            const double h = showing ? 4 : 3;
            paintCapsule(painter, QRectF(centre.x() - 6, centre.y() - h / 2, 12, h),
                         showing ? palette.accentText : palette.textTertiary);
            dividerX = part.rect.right();
            break;
        }
        case Part::Kind::counter:
            painter.setFont(counterFont());
            painter.setPen(palette.text);
            painter.drawText(part.rect, Qt::AlignCenter, part.text);
            dividerX = part.rect.right();
            break;
        case Part::Kind::solo:
            // dimmed_ counts only while dimming is available, the same rule as for the Dim button.
            paintCapsule(painter, QRectF(centre.x() - 12, centre.y() - 2, 24, 4),
                         focused_ || (dimmed_ && canDim_) ? palette.accentText : palette.textTertiary);
            break;
        case Part::Kind::item: {
            const Item& item = all[static_cast<std::size_t>(part.index)];
            const bool on = item.on;
            if (on) {
                QColor tint = palette.accentText;
                tint.setAlphaF(0.18F * tint.alphaF());
                paintCapsule(painter, part.rect, tint);
            }
            painter.setFont(itemFont());
            painter.setPen(on ? palette.accentText : item.enabled ? palette.text : palette.textTertiary);
            painter.drawText(part.rect, Qt::AlignCenter, part.text);
            break;
        }
        }
    };

    // The bars and the counter stay put; the solo bar fades out as the buttons fade in.
    for (const Part& part : parts(false)) {
        painter.setOpacity(part.kind == Part::Kind::solo ? 1 - openness_ : 1);
        if (painter.opacity() > 0) {
            paintPart(part);
        }
    }
    if (actions_ == HandleActions::none || openness_ <= 0) {
        return;
    }
    painter.setOpacity(openness_);
    // Only buttons are taken from the open layout: its bars or counter are already painted from
    // the closed one, at the same place.
    for (const Part& part : parts(true)) {
        if (part.kind == Part::Kind::item) {
            paintPart(part);
        }
    }
    if (stack_ >= 2 && dividerX >= 0) {
        // With three bars the last ends at 52, so the line fills 56 to 57 and the first button
        // starts at 61.
        painter.fillRect(QRectF(dividerX + 4, pill.center().y() - 6, 1, 12), palette.hairlineStrong);
    }
}

} // namespace brivola
