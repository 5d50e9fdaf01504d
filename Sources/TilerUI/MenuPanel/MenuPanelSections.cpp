// The menu panel's sections below the header: the layout of the panel's screen, the quick row, the apps
// on the screen, the workspaces and the footer.
#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/LayoutChoice.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/PanelText.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/PillSegments.h"
#include "TilerUI/Look/TileMap.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/MenuPanel/MenuPanelTexts.h"
#include "TilerUI/MenuPanel/MenuPanelView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

namespace brivola {

namespace {

// The layout, quick, apps, workspace and footer sections all fix their width to this value, so
// their left and right edges line up. The scroller and the layout picture use it too.
constexpr int contentWidth = MenuPanelView::width - 36;
// Compared with a plain less-than: six apps are laid out in full, and the seventh turns the list
// into a scrolling one.
constexpr std::size_t appsBeforeScrolling = 7;
// The height of the scrolling list is the same for seven apps as for seventy, so the panel stops
// growing from there on.
constexpr int appsScrollHeight = 228;

// A menu shown as a square pill with an ellipsis; the menu opens under it, by pointer or keyboard.
class EllipsisMenu final : public QWidget {
public:
    // The pill has no text of its own, so the label is what a screen reader gets. The menu starts
    // empty, and whoever makes the pill fills it through menu().
    EllipsisMenu(int side, QColor fill, QColor border, QColor dots, const QString& label,
                 QWidget* parent = nullptr)
        : QWidget(parent), fill_(std::move(fill)), border_(std::move(border)), dots_(std::move(dots)),
          menu_(new QMenu(this)) {
        setFixedSize(side, side);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab; a click opens the menu without leaving a focus ring behind.
        setFocusPolicy(Qt::TabFocus);
    }

    QMenu& menu() { return *menu_; }

    // Both ways in, press and key, end here; they differ in whether an entry is lit at once.
    void open(bool fromKeyboard) {
        // The palette as it is now, as the panel's root may have changed since the menu was made.
        LookSheet::prepareMenu(*menu_, look(this));
        // popup() returns at once rather than waiting for a choice, so the first entry can still
        // be lit below. With a side of 28 the menu's corner is asked for 32 points below the
        // pill's top.
        menu_->popup(mapToGlobal(QPoint(0, height() + 4)));
        // From the keyboard the first entry is lit, so the arrows and Return go on from there.
        if (fromKeyboard && !menu_->actions().isEmpty()) {
            // front() needs at least one entry, hence the check for an empty menu above.
            menu_->setActiveAction(menu_->actions().front());
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus ring is the pill's own border in the accent colour, so taking the focus does
        // not change the size or move the dots.
        paintPill(painter, QRectF(rect()), fill_, hasFocus() ? look(this).accent : border_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dots_);
        const QPointF centre = QRectF(rect()).center();
        for (int i = -1; i <= 1; ++i) {
            // Three dots 4.5 points apart, the middle one at the centre: on a side of 28 they sit
            // at x 9.5, 14 and 18.5, each 1.4 in radius.
            painter.drawEllipse(centre + QPointF(i * 4.5, 0), 1.4, 1.4);
        }
    }

    // The menu opens on the press, not on the release. Other buttons do nothing, and since the
    // base class is not called, their press is not handed on to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            open(false);
        }
    }

    // Down opens the menu as well, as it does on a drop-down list. Keys not named here go to the
    // base class, which leaves them for the parent, so the window's own keys still work while the
    // pill has the focus.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            open(true);
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        // The border colour is chosen from hasFocus() while painting, so a change of focus has to
        // lead to a repaint.
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    QColor fill_;
    QColor border_;
    QColor dots_;
    // A child of this widget and deleted with it, so the actions and submenus put into it need no
    // clean-up of their own.
    QMenu* menu_;
};

// Hands back two things: the widget, which has no parent until the caller puts it into a layout,
// and through the second argument its layout, which the widget owns.
QWidget* row(int spacing, QHBoxLayout** layout) {
    auto* widget = new QWidget;
    *layout = brivola::line(widget, spacing);
    return widget;
}

QWidget* column(int spacing, QVBoxLayout** layout) {
    auto* widget = new QWidget;
    // The qualifier matters: inside this unnamed namespace a plain column would find the helper
    // being defined here, not the one that takes a widget.
    auto* stack = brivola::column(widget, spacing);
    // Keeps the contents packed at the top left when the widget is given more room than they need.
    stack->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    *layout = stack;
    return widget;
}

// A switch that shows `on` and reports the person's flip.
LookToggle* toggle(bool on, const QString& label, std::function<void(bool)> flipped) {
    auto* control = new LookToggle(on);
    control->setAccessibleName(label);
    // Connected after the starting state went in through the constructor, so building a switch
    // that is on reports nothing. The signal follows any change of state, so a later setChecked()
    // from code would be reported like a flip by hand.
    QObject::connect(control, &QAbstractButton::toggled, control,
                     [flipped = std::move(flipped)](bool value) { flipped(value); });
    return control;
}

PillButton* softButton(const QString& title, std::function<void()> action) {
    auto* button = new PillButton(title, {PillButtonStyle::Kind::soft, true});
    // The button is the context of the connection too, so the action, with whatever it has
    // captured, goes away together with the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

// A quick-row button: a symbol and its title, in the accent's text colour while on.
PillButton* quickButton(Symbol symbol, const QString& title, bool on, const LookPalette& palette,
                        std::function<void()> action) {
    PillButton* button = softButton(title, std::move(action));
    button->setSymbol(symbol, Symbols::side(10));
    button->setToolTip(title);
    // The state is put into the spoken name, since otherwise the colour alone would tell it: "Dim"
    // becomes "Dim, on".
    button->setAccessibleName(QString::fromStdString(MenuPanelTexts::quickLabel(title.toStdString(), on)));
    if (on) {
        // A copy with one colour changed, installed on this button alone; the palette passed in
        // stays as it was for the next button of the row.
        LookPalette lit = palette;
        lit.text = palette.accentText;
        LookRoot::install(*button, lit, false);
    }
    return button;
}

// The layout picture on its card.
class LayoutPicture final : public QWidget {
public:
    LayoutPicture(LayoutStyle style, int count, QWidget* parent = nullptr)
        : QWidget(parent), style_(style), count_(count) {
        // The map keeps a fixed height of 118 and gets 10 points of card on each side, which makes
        // the widget 138 high.
        setFixedSize(contentWidth, maxHeight + 2 * inset);
        setAccessibleName(TileMap::accessibilityLabel(style, count));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Read at each painting rather than kept from the constructor, so a repaint after a change
        // of palette uses the new colours.
        const LookPalette palette = look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, QRectF(rect()), 14, palette.panel, palette.hairline);
        TileMap::paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), palette, style_,
                       count_, true, 5, true);
    }

private:
    static constexpr int inset = 10;
    static constexpr int maxHeight = 118;
    LayoutStyle style_;
    int count_;
};

} // namespace

// Builds the section from the model's values at this moment. Its controls do not alter the widgets
// around them: they change the controller or the model, and what is shown here stays as built
// until the section is built again.
QWidget* MenuPanelView::layoutSection() {
    const LookPalette palette = look(this);
    // The callbacks below keep this reference, so the controller has to outlive the widgets made
    // here.
    TilerController& controller = model_.controller();
    // Used only while building. The callbacks ask the model for the key again when they run, so
    // they act on the screen the model stands for at that time.
    const std::optional<std::string>& key = model_.displayKey();
    const ScreenPrefs& prefs = model_.prefs();
    // With a single screen, its name and the switch for all screens would say nothing, so both are
    // left out.
    const bool severalScreens = controller.displayCount() >= 2;

    QVBoxLayout* stack = nullptr;
    QWidget* section = column(12, &stack);
    section->setObjectName("layout");
    section->setFixedWidth(contentWidth);
    if (severalScreens) {
        stack->addWidget(PanelText::make(qs(model_.screenName()), PanelText::inter(13, QFont::DemiBold),
                                         palette.textSecondary));
    }

    stack->addWidget(new LayoutPicture(prefs.style, static_cast<int>(prefs.count)));

    QHBoxLayout* choices = nullptr;
    QWidget* choiceRow = row(8, &choices);
    choiceRow->setObjectName("choices");
    // Four choices with three gaps of 8 between them: a content width of 324 would give (324 - 24)
    // / 4 = 75 each. Both numbers rest on there being four styles in a row, so they change
    // together with that count.
    const int choiceWidth = (contentWidth - 3 * 8) / 4;
    for (const LayoutStyle style : allLayoutStyles) {
        // Choosing the style already set still counts as an action.
        auto* choice = new LayoutChoice(
            style, static_cast<int>(prefs.count), style == prefs.style, [this, style, &controller] {
                // The change comes first and the refresh second, so that the refresh meets the new
                // state. The style is captured by value, as the loop variable is gone by the time
                // of the press.
                controller.setStyle(style, model_.displayKey(), ActivityStats::Input::mouse);
                model_.refresh();
            });
        // The height follows from the width just worked out, so each choice keeps the proportions
        // it asks for itself.
        choice->setFixedSize(choiceWidth, choice->heightForWidth(choiceWidth));
        choices->addWidget(choice, 0, Qt::AlignVCenter);
    }
    stack->addWidget(choiceRow);

    QHBoxLayout* counts = nullptr;
    QWidget* countRow = row(10, &counts);
    counts->addWidget(PanelText::make("Windows", PanelText::inter(12), palette.textSecondary), 0,
                      Qt::AlignVCenter);
    // A copy, because prefs refers into the model while the callback below runs later and needs
    // the style these segments were built for.
    const LayoutStyle style = prefs.style;
    // Segments count from 0 and windows from 1, so a count of 3 selects index 2. A count outside 1
    // to 5, say 6, has no segment and selects none.
    auto* segments = new PillSegments(
        {"1", "2", "3", "4", "5"},
        prefs.count >= 1 && prefs.count <= 5 ? std::optional<int>(static_cast<int>(prefs.count) - 1)
                                             : std::nullopt,
        "Windows on this screen",
        [this, style, &controller](int index) {
            // Tells whether a count fits the style on this screen: with a capacity of 3, indexes 0
            // to 2 pass and 3 and 4 do not.
            return controller.capacity(style, model_.displayKey()) >= index + 1;
        },
        [this, &controller](int index) {
            controller.setCount(index + 1, model_.displayKey(), ActivityStats::Input::mouse);
            model_.refresh();
        });
    segments->setObjectName("counts");
    counts->addWidget(segments, 0, Qt::AlignVCenter);
    counts->addStretch(1);
    stack->addWidget(countRow);

    // The same question the segments ask, so the sentence and the counts on offer agree.
    const std::int64_t capacity = controller.capacity(prefs.style, key);
    auto* sentence = PanelText::make(qs(MenuPanelTexts::capacity(prefs.style, capacity)),
                                     PanelText::inter(12), palette.textSecondary);
    sentence->setObjectName("capacity");
    stack->addWidget(sentence);

    if (const std::optional<std::string> note = controller.fitNote(key)) {
        auto* warning = new WarningLine(qs(*note), contentWidth);
        warning->setObjectName("fitNote");
        stack->addWidget(warning);
    }

    if (severalScreens) {
        QHBoxLayout* same = nullptr;
        QWidget* sameRow = row(8, &same);
        sameRow->setObjectName("sameEverywhere");
        sameRow->setFixedWidth(contentWidth);
        same->addWidget(PanelText::make("Same on every screen", PanelText::inter(13), palette.text), 0,
                        Qt::AlignVCenter);
        same->addStretch(1);
        // This switch goes through the model, not straight to the controller like the controls
        // above, and calls no refresh itself.
        same->addWidget(toggle(model_.settings().sameOnEveryScreen, "Same on every screen",
                               [this](bool on) { model_.setSame(on); }),
                        0, Qt::AlignVCenter);
        stack->addWidget(sameRow);
    }
    return section;
}

QWidget* MenuPanelView::quickRow() {
    QHBoxLayout* line = nullptr;
    QWidget* quick = row(6, &line);
    quick->setObjectName("quick");
    quick->setFixedWidth(contentWidth);
    const LookPalette palette = look(this);
    TilerController& controller = model_.controller();
    // Makes the click handler for one action. The action is captured by value, since the handler
    // runs long after this function has returned.
    const auto perform = [this, &controller](TilerAction action) {
        return [this, &controller, action] {
            controller.perform(action);
            model_.refresh();
        };
    };
    // Focus and Plain are drawn off whatever the controller's modes: only dimming is a setting.
    line->addWidget(
        quickButton(Symbol::viewfinder, "Focus", false, palette, perform(TilerAction::toggleFocus)));
    // Lit only when the setting is on and dimming is possible. With the setting on but no way to
    // dim, the button is drawn off and disabled below.
    PillButton* dim = quickButton(Symbol::halfCircle, "Dim", model_.settings().dimOthers && model_.canDim(),
                                  palette, perform(TilerAction::dimOthers));
    dim->setObjectName("dim");
    if (!model_.canDim()) {
        dim->setEnabled(false);
        // Replaces the tooltip quickButton() set, so the disabled button gives its reason; the
        // description says the same to a screen reader.
        dim->setToolTip(DimmingAvailability::unavailable);
        dim->setAccessibleDescription(DimmingAvailability::unavailable);
    }
    line->addWidget(dim);
    line->addWidget(
        quickButton(Symbol::insetSquare, "Plain", false, palette, perform(TilerAction::cleanSpace)));
    line->addStretch(1);
    // Unlike the three buttons before it, this one names a screen: the one the model holds when
    // the button is clicked.
    PillButton* restore = softButton("Restore", [this, &controller] {
        controller.restoreNormal(model_.displayKey());
        model_.refresh();
    });
    restore->setSymbol(Symbol::undo, Symbols::side(12));
    restore->setObjectName("restore");
    restore->setToolTip("Back to normal: no Focus, no dimming, no plain screen");
    line->addWidget(restore);
    return quick;
}

QWidget* MenuPanelView::appsSection() {
    const LookPalette palette = look(this);
    QVBoxLayout* stack = nullptr;
    QWidget* section = column(6, &stack);
    section->setObjectName("apps");
    section->setFixedWidth(contentWidth);
    stack->addWidget(PanelText::make(
        qs(MenuPanelTexts::appsHeading(model_.controller().displayCount(), model_.screenName())),
        PanelText::inter(13, QFont::DemiBold), palette.textSecondary));

    // The rows go into a list of their own, so the same list can be placed directly in the section
    // or inside the scroller, depending on the number of apps.
    QVBoxLayout* rows = nullptr;
    QWidget* list = column(6, &rows);
    for (const ScreenApp& app : model_.apps()) {
        QHBoxLayout* line = nullptr;
        QWidget* appRow = row(10, &line);
        appRow->setAccessibleName(qs(app.name));
        QVBoxLayout* names = nullptr;
        QWidget* texts = column(1, &names);
        // One line each: a name too long for the row ends with an ellipsis, the switch keeps its place.
        auto* name = new LookLabel(qs(app.name), PanelText::inter(13), &LookPalette::text);
        name->setElides(true);
        names->addWidget(name);
        auto* windows = new LookLabel(qs(MenuPanelTexts::windowCount(app.windows)), PanelText::inter(11),
                                      &LookPalette::textTertiary);
        windows->setElides(true);
        names->addWidget(windows);
        line->addWidget(texts, 0, Qt::AlignVCenter);
        line->addSpacing(8);
        line->addStretch(1);
        // A copy for the callback: app refers into the model's list, which may have changed by the
        // time the switch is flipped. The bundle, not the shown name, tells the controller which
        // app is meant.
        const std::string bundle = app.bundle;
        line->addWidget(toggle(app.tiled, "Tile " + qs(app.name),
                               [this, bundle](bool on) {
                                   model_.controller().setTiled(on, bundle);
                                   model_.refresh();
                               }),
                        0, Qt::AlignVCenter);
        rows->addWidget(appRow);
    }
    // Few enough apps to show in full; the saved scroll offset plays no part then.
    if (model_.apps().size() < appsBeforeScrolling) {
        stack->addWidget(list);
        return section;
    }
    auto* scroller = new QScrollArea;
    scroller->setObjectName("appsScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width left for the rows does not depend on whether the list overflows.
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets the list take the viewport's width, which keeps the switches at the right edge, beside
    // the scroll bar.
    scroller->setWidgetResizable(true);
    scroller->setFixedSize(contentWidth, appsScrollHeight);
    scroller->viewport()->setAutoFillBackground(false);
    LookSheet::dressScrollBars(*scroller, look(this));
    list->setAutoFillBackground(false);
    // The scroll area owns the list from here on.
    scroller->setWidget(list);
    // The range is known only once the list is laid out.
    QScrollBar* bar = scroller->verticalScrollBar();
    // An offset of 0 is where a new scroll bar starts, so there is nothing to put back.
    if (appsOffset_ > 0) {
        // The handler has to disconnect itself, but its connection exists only once connect() has
        // returned. The shared holder is captured first and filled afterwards.
        auto restored = std::make_shared<QMetaObject::Connection>();
        *restored =
            QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, offset = appsOffset_, restored] {
                // setValue() clamps to the current range, which may still be growing. With an
                // offset of 120 and a range up to 80 the bar stops at 80 and the handler stays;
                // once the range reaches 200 the bar gets to 120 and the handler is removed.
                bar->setValue(offset);
                if (bar->value() == offset) {
                    QObject::disconnect(*restored);
                }
            });
    }
    stack->addWidget(scroller);
    return section;
}

QWidget* MenuPanelView::workspacesRow() {
    const LookPalette palette = look(this);
    TilerController& controller = model_.controller();
    QHBoxLayout* line = nullptr;
    QWidget* workspaces = row(8, &line);
    workspaces->setObjectName("workspaces");
    workspaces->setFixedWidth(contentWidth);
    line->addWidget(PanelText::make("Workspace", PanelText::inter(12), palette.textSecondary), 0,
                    Qt::AlignVCenter);
    std::vector<QString> titles;
    // The titles keep the model's order, so a position in the picker is the workspace's index, and
    // the callback can pass it on unchanged.
    for (const std::string& name : model_.workspaces()) {
        titles.push_back(qs(name));
    }
    auto* picker = new LookMenu(std::move(titles), static_cast<int>(model_.currentWorkspace()), "Workspace",
                                [this, &controller](int index) {
                                    controller.switchWorkspace(index);
                                    model_.refresh();
                                });
    picker->setObjectName("workspacePicker");
    line->addWidget(picker, 0, Qt::AlignVCenter);
    line->addStretch(1);

    auto* more =
        new EllipsisMenu(28, palette.raised, palette.hairline, palette.text, "More workspace actions");
    more->setObjectName("moreMenu");
    QMenu& menu = more->menu();
    // Where no workspace can be added the entry is left out rather than greyed; the other entries
    // are there either way.
    if (model_.canAddWorkspace()) {
        menu.addAction("New workspace", [this] { model_.newWorkspace(); });
    }
    menu.addAction("Rename this workspace\u2026", [this] { model_.onRename(); });
    menu.addAction("Delete this workspace", [this, &controller] {
        // The controller's own idea of the current workspace, even if the copy here is behind.
        controller.deleteWorkspace(controller.currentWorkspace());
        model_.refresh();
    });
    QMenu* send = menu.addMenu("Send this window to");
    const std::vector<std::string>& names = model_.workspaces();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        // The window's own workspace is no target. The index is still the one in the full list:
        // with three workspaces and the second current, the two entries send to 0 and 2, not to 0
        // and 1.
        if (index == model_.currentWorkspace()) {
            continue;
        }
        // A menu would take an ampersand of the name as a shortcut mark.
        send->addAction(qs(names[i]).replace('&', "&&"), [this, &controller, index] {
            controller.sendFocusedToWorkspace(index);
            model_.refresh();
        });
    }
    line->addWidget(more, 0, Qt::AlignVCenter);
    return workspaces;
}

QWidget* MenuPanelView::footer() {
    const LookPalette palette = look(this);
    QHBoxLayout* line = nullptr;
    QWidget* footer = row(6, &line);
    footer->setObjectName("footer");
    footer->setFixedWidth(contentWidth);
    // The pass that follows a retile refreshes the open panel by itself.
    line->addWidget(softButton("Retile", [this] { model_.controller().retile(); }));
    line->addWidget(softButton("Shortcuts", [this] { model_.onShortcuts(); }));
    line->addWidget(softButton("Settings", [this] { model_.onSettings(); }));
    line->addStretch(1);
    // The menu is there only while there is at most one workspace and another may be added. With
    // two or more, adding is left to the menu in workspacesRow().
    if (model_.workspaces().size() <= 1 && model_.canAddWorkspace()) {
        auto* more = new EllipsisMenu(26, palette.raised, palette.hairlineStrong, palette.text, "More");
        more->setObjectName("footerMenu");
        more->menu().addAction("Add a workspace", [this] { model_.newWorkspace(); });
        line->addWidget(more, 0, Qt::AlignVCenter);
    }
    line->addWidget(softButton("Quit", [this] { model_.onQuit(); }));
    return footer;
}

// The switch for tiling as a whole, where those in appsSection() are for one app each. It comes
// back without a parent, for the caller to place.
QWidget* MenuPanelView::tilingSwitch() {
    LookToggle* control = toggle(model_.settings().isEnabled, "Tiling", [this](bool on) {
        model_.controller().setEnabled(on);
        model_.refresh();
    });
    control->setObjectName("tiling");
    return control;
}

QWidget* MenuPanelView::allowButton() {
    auto* allow = new PillButton("Allow", {PillButtonStyle::Kind::primary, false});
    allow->setObjectName("allow");
    // The view is the context, so the click is no longer delivered once the view is gone.
    connect(allow, &QAbstractButton::clicked, this, [this] { model_.onPermission(); });
    return allow;
}

} // namespace brivola
