/*
 * Builds the rail and the selected page from the model, and builds both anew after a change
 * instead of updating widgets in place. A change in the model runs `invalidate`, which marks the
 * view dirty and queues one `rebuildIfNeeded` for the next turn of the event loop, so several
 * changes in one turn cost one rebuild. While a slider is held the rebuild waits, as it would take
 * the slider from under the pointer. The second half makes the cards and controls of the pages; a
 * control hands its new value to a callback, which for settings leads back through the model.
 */
#include "TilerUI/Settings/SettingsView.h"

#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/KeptFocus.h"
#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookMenu.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/Panel.h"
#include "TilerUI/Look/PanelRow.h"
#include "TilerUI/Look/PanelText.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/PillSegments.h"
#include "TilerUI/Look/SymbolView.h"
#include "TilerUI/Look/WarningLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace brivola {
namespace {

// The space at both sides of a page; `fitPageMargin` widens the right one by the scroll bar's
// width while no bar is needed.
constexpr int pageMargin = 28;

// A 1-point line in a palette colour.
class Hairline final : public QWidget {
public:
    explicit Hairline(bool vertical, QWidget* parent) : QWidget(parent) {
        if (vertical) {
            setFixedWidth(1);
        } else {
            setFixedHeight(1);
        }
    }

protected:
    // The colour is looked up at each paint, so a new palette needs only a repaint.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), look(this).hairline); }
};

// The mark at the top of the rail, in the accent's text colour, centred in its 30-point place.
class RailMark final : public QWidget {
public:
    explicit RailMark(QWidget* parent) : QWidget(parent) {
        setFixedSize(30, 22);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // (30 - 22) / 2 leaves 4 points on each side of the mark.
        BrandMark::paint(painter, QRectF((width() - 22) / 2.0, 0, 22, 22), look(this).accentText);
    }
};

Symbol tabSymbol(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return Symbol::grid;
    case SettingsTab::focus:
        return Symbol::scope;
    case SettingsTab::keyboard:
        return Symbol::keyboard;
    case SettingsTab::apps:
        return Symbol::window;
    case SettingsTab::activity:
        return Symbol::chart;
    case SettingsTab::about:
        return Symbol::info;
    }
    return Symbol::grid;
}

// One entry of the rail: the tab's symbol and title, a capsule plate behind the selected tab.
class TabButton final : public QAbstractButton {
public:
    // `selected` is fixed for the button's life: another selection means another rail with new
    // buttons.
    TabButton(SettingsTab tab, bool selected, QWidget* parent)
        : QAbstractButton(parent), selected_(selected) {
        // Before anything tells the accessibility layer of the button.
        LookAccessibility::install();
        LookAccessibility::markTab(*this, selected);
        setText(qs(std::string(title(tab))));
        setAccessibleName(text());
        setFont(LookFont::font(LookFont::inter, 13, QFont::DemiBold));
        setMinimumHeight(32);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty("selected", selected);
        setCursor(Qt::PointingHandCursor);
        const double side = Symbols::side(13);
        auto* symbol =
            new SymbolView(tabSymbol(tab), QSizeF(side, side),
                           selected ? &LookPalette::accentText : &LookPalette::textSecondary, this);
        // The symbol's place is 18 points wide, after 12 points of padding.
        symbol->setFixedWidth(18);
        // Only the symbol is a child widget. The title is painted by `paintEvent`, and the stretch
        // keeps its room free.
        auto* row = line(this, 0);
        row->setContentsMargins(12, 0, 12, 0);
        row->addWidget(symbol, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    // 172 is the rail's width of 196 less its margins of 12 on both sides.
    QSize sizeHint() const override { return {172, 32}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const LookPalette palette = look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected_) {
            paintPill(painter, QRectF(rect()), palette.plate, palette.hairlineStrong);
        }
        painter.setPen(selected_ ? palette.text : palette.textSecondary);
        painter.setFont(font());
        // 12 points of padding, an 18-point place for the tab's mark, 10 points of spacing.
        painter.drawText(rect().adjusted(12 + 18 + 10, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool selected_;
};

} // namespace

SettingsView::SettingsView(SettingsModel& model, SettingsTab tab, QWidget* parent)
    : QWidget(parent), model_(model), tab_(tab) {
    setFixedSize(width, height);
    auto* stack = line(this, 0);
    // `rebuild` swaps the rail in the layout for a new one, so there has to be one in place before
    // its first run.
    rail_ = buildRail();
    stack->addWidget(rail_);
    stack->addWidget(new Hairline(true, this));
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    // A page too short to scroll keeps the bar's room free, so that every page's cards are as wide,
    // scrolling or not.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitPageMargin(); });
    stack->addWidget(scroll_, 1);
    // The model has a single `onChange`, so a second view on the same model would take the updates
    // away from this one.
    model_.onChange = [this] { invalidate(); };
    // Taking a request changes the model and so queues a rebuild through `onChange`. The direct
    // `rebuild` below clears `dirty_`, and the queued turn then finds nothing to do.
    followRequest();
    rebuild();
}

SettingsView::~SettingsView() {
    // The function set in the constructor holds `this` and must not be called once the view is
    // gone. The model therefore has to outlive the view.
    model_.onChange = nullptr;
}

// A left press that no child widget took drags the window, handed to the window system. Without a
// native window there is nothing to move, and the press gets the default handling.
void SettingsView::mousePressEvent(QMouseEvent* event) {
    QWindow* handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle != nullptr) {
        handle->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Rebuilds at once and not through the queue, so this can run inside the click of a rail button
// that the rebuild replaces.
void SettingsView::setTab(SettingsTab tab) {
    if (tab == tab_) {
        return;
    }
    tab_ = tab;
    dirty_ = true;
    rebuildIfNeeded();
}

// A request counts once: it is cleared after reading, or each later rebuild would jump back to its
// tab. The clearing runs `onChange`, which sets `dirty_` again, so this has to come before
// `dirty_` is tested or cleared. The wish for the first warning is looked at only together with a
// requested tab.
void SettingsView::followRequest() {
    if (const auto requested = model_.requestedTab()) {
        if (*requested != tab_) {
            tab_ = *requested;
            dirty_ = true;
        }
        if (model_.requestsFirstWarning()) {
            toFirstWarning_ = true;
            dirty_ = true;
            model_.setRequestsFirstWarning(false);
        }
        model_.setRequestedTab(std::nullopt);
    }
}

void SettingsView::invalidate() {
    dirty_ = true;
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    // With `this` as the context the call is dropped if the view is gone by then. `scheduled_` is
    // cleared before the rebuild, so a change made during it can queue another turn.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        rebuildIfNeeded();
    });
}

void SettingsView::setReduceMotion(bool reduce) {
    // Kept for the switches that later rebuilds make; the next line reaches those already on the
    // page.
    reduceMotion_ = reduce;
    setReduceMotionOfToggles(*this, reduce);
}

void SettingsView::rebuildIfNeeded() {
    followRequest();
    // `dirty_` stays set while a slider is held, and the slider's release queues the rebuild put
    // off here.
    if (!dirty_ || slidersHeld_ > 0) {
        return;
    }
    rebuild();
}

QWidget* SettingsView::buildRail() {
    auto* rail = new QWidget(this);
    rail->setFixedWidth(196);
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(12, 48, 12, 16);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 14);
    header->setSpacing(10);
    auto* mark = new RailMark(rail);
    mark->setObjectName(QStringLiteral("railMark"));
    header->addWidget(mark);
    auto* name = new LookLabel(QStringLiteral("Brivola"), PanelText::inter(15, QFont::DemiBold, -0.2),
                               &LookPalette::text, rail);
    header->addWidget(name);
    header->addStretch();
    column->addLayout(header);
    for (const SettingsTab tab : allSettingsTabs) {
        auto* button = new TabButton(tab, tab == tab_, rail);
        // Named after the tab's case, as "tab-general", and so independent of the title shown.
        button->setObjectName(qs("tab-" + std::string(toString(tab))));
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
        column->addWidget(button);
    }
    column->addStretch();
    return rail;
}

// The focus is noted before the first widget is replaced and restored as the last step, when the
// new controls exist. In between, the rail is swapped, the page is filled by the selected tab's
// method, and the old page is exchanged for it.
void SettingsView::rebuild() {
    // Cleared first, so a change made while the page is being built marks the view again and is
    // not lost.
    dirty_ = false;
    // A control used from the keyboard keeps the focus across the rebuild its own change causes.
    const KeptFocus kept = KeptFocus::take(*this);
    // The rail shows the selection, so it is rebuilt with the page.
    auto* fresh = buildRail();
    // `replaceWidget` returns the old layout item, which the caller owns; deleting it leaves the
    // old rail itself alive.
    delete layout()->replaceWidget(rail_, fresh);
    rail_->hide();
    rail_->setParent(nullptr);
    // Not deleted at once, because the click that led here may come from a button of this very
    // rail.
    rail_->deleteLater();
    rail_ = fresh;
    // A child added to a parent already on screen stays hidden until it is shown.
    fresh->show();

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* column = new QVBoxLayout(page);
    // The right margin starts out as for a page without a scroll bar; `fitPageMargin` corrects it
    // once the page is in place.
    column->setContentsMargins(pageMargin, 44, pageMargin + scroll_->verticalScrollBar()->sizeHint().width(),
                               28);
    column->setSpacing(22);
    auto* heading = new LookLabel(qs(std::string(title(tab_))), PanelText::inter(22, QFont::DemiBold, -0.3),
                                  &LookPalette::text, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setHeading(true);
    column->addWidget(heading);
    QWidget* content = nullptr;
    switch (tab_) {
    case SettingsTab::general:
        content = general();
        break;
    case SettingsTab::focus:
        content = focus();
        break;
    case SettingsTab::keyboard:
        content = keyboard();
        break;
    case SettingsTab::apps:
        content = apps();
        break;
    case SettingsTab::activity:
        content = activity();
        break;
    case SettingsTab::about:
        content = about();
        break;
    }
    content->setParent(page);
    column->addWidget(content);
    column->addStretch();
    // The same page keeps its place across a rebuild; another page opens at its top.
    const int scrolled = scroll_->widget() && shownTab_ == tab_ ? scroll_->verticalScrollBar()->value() : 0;
    // Set only after the line above has compared it, or another tab's page would open at the old
    // scroll position.
    shownTab_ = tab_;
    LookSheet::dressScrollBars(*scroll_, look(this));
    // `setWidget` would delete the old page at once. Taken out first, it can be hidden and left to
    // `deleteLater`, once control is back in the event loop.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(page);
    fitPageMargin();
    // The bar limits a value to its range, so the new page has to be set and its margin fitted
    // first.
    scroll_->verticalScrollBar()->setValue(scrolled);
    if (toFirstWarning_) {
        toFirstWarning_ = false;
        // Once the window that may be opening with it is on screen and the page has its height.
        QTimer::singleShot(0, page, [this, page] {
            // A rebuild in between leaves the old page alive until its deferred deletion, so the
            // timer's context alone does not prove that this page is still the one shown.
            if (scroll_->widget() == page) {
                scrollToFirstWarning();
            }
        });
    }
    if (old != nullptr) {
        old->hide();
        old->deleteLater();
    }
    kept.restore(*this);
}

void SettingsView::scrollToFirstWarning() {
    QWidget* page = scroll_->widget();
    // Our widgets carry no meta-object of their own: told apart by their C++ type, in page order.
    WarningLine* warning = nullptr;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if ((warning = dynamic_cast<WarningLine*>(widget)) != nullptr) {
            break;
        }
    }
    if (warning == nullptr) {
        return;
    }
    // The page takes its height for the viewport's width before anything on it has a place.
    const int width = scroll_->viewport()->width();
    // `heightForWidth` gives -1 where the height does not depend on the width; the size hint then
    // wins.
    page->resize(width, std::max(page->heightForWidth(width), page->sizeHint().height()));
    page->layout()->activate();
    // The row that holds the warning, a little below the top so that its card's edge shows.
    QWidget* row = warning;
    // Climbs from the warning to its row. For a warning outside any row it stops at the page's
    // direct child, so the walk never leaves the page.
    while (row->parentWidget() != page && dynamic_cast<PanelRow*>(row) == nullptr) {
        row = row->parentWidget();
    }
    // A row 300 points down the page scrolls to 284. The bar itself limits a value beyond the
    // page's end.
    scroll_->verticalScrollBar()->setValue(row->mapTo(page, QPoint(0, 0)).y() - 16);
}

void SettingsView::fitPageMargin() {
    QWidget* page = scroll_->widget();
    if (page == nullptr || page->layout() == nullptr) {
        return;
    }
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // With a bar 10 points wide and 600 points of room, a page without the bar leaves 600 - 28 -
    // 38 = 534 for its cards, and one with it 590 - 28 - 28 = 534.
    const int right = bar->maximum() > 0 ? pageMargin : pageMargin + bar->sizeHint().width();
    const QMargins margins = page->layout()->contentsMargins();
    // This runs whenever the bar's range changes, and setting margins lays the page out again,
    // which can change the range; an equal value is therefore not written.
    if (margins.right() != right) {
        page->layout()->setContentsMargins(margins.left(), margins.top(), right, margins.bottom());
    }
}

// ---- Cards and controls

QLabel* SettingsView::text(const std::string& content, const QFont& font, QColor LookPalette::*colour,
                           bool wraps) {
    // Made without a parent: the layout or row it is put into has to take it over.
    auto* label = new QLabel(qs(content));
    // App names, versions and notes come from outside: markup in them is shown, never followed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    QPalette colours = label->palette();
    // The colour is taken once, here, and not at each paint, so a label keeps it until it is made
    // anew.
    colours.setColor(QPalette::WindowText, look(this).*colour);
    label->setPalette(colours);
    return label;
}

QWidget* SettingsView::card(const std::string& title, const std::optional<std::string>& footnote,
                            std::vector<Row> rows) {
    // A missing text stays missing and does not turn into an empty one.
    const auto optional = [](const std::optional<std::string>& text) {
        return text ? std::optional<QString>(qs(*text)) : std::nullopt;
    };
    auto* panel = new Panel(qs(title), optional(footnote));
    // Counted by index because each row is told whether it is the last of its card.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        auto* line = new PanelRow(qs(row.title), optional(row.subtitle), optional(row.warning),
                                  i + 1 == rows.size(), row.trailing, &panel->card());
        line->setObjectName(QStringLiteral("row"));
        if (row.leading != nullptr) {
            line->setLeading(row.leading);
        }
        line->setAccessibleName(qs(row.title));
        panel->content().addWidget(line);
    }
    return panel;
}

// The switch gets its state before the signal is connected, so building a page never calls
// `flipped`; only a later change does.
QWidget* SettingsView::switchControl(bool on, const std::string& label, std::function<void(bool)> flipped,
                                     bool enabled) {
    auto* toggle = new LookToggle(on);
    toggle->setReduceMotion(reduceMotion_);
    toggle->setAccessibleName(qs(label));
    toggle->setEnabled(enabled);
    connect(toggle, &QAbstractButton::toggled, this,
            [flipped = std::move(flipped)](bool value) { flipped(value); });
    return toggle;
}

// The value is read once, for this switch. A flip goes through `edit` to the controller, the
// settings copied back run `onChange`, and the next rebuild makes a new switch from them.
QWidget* SettingsView::boundSwitch(bool TilerSettings::*field, const std::string& label) {
    const Binding<bool> binding = model_.bind(field);
    return switchControl(binding.get(), label, binding.set);
}

namespace {

std::vector<QString> titlesOf(const SettingsView::Choices& items) {
    std::vector<QString> titles;
    for (const auto& item : items) {
        titles.push_back(qs(item.second));
    }
    return titles;
}

// From a choice's value to its place in the list: with the values 10 and 20, 20 gives 1. The first
// of equal values wins, and an unknown value gives none, so no entry is passed as selected.
std::optional<int> positionOf(const SettingsView::Choices& items, int value) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].first == value) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

} // namespace

// Callers speak in values and the widget in positions, so both ways are translated here. The
// callback keeps its own copy of `items`, as the caller's list may be gone when a choice is made.
QWidget* SettingsView::menu(const Choices& items, int selected, const std::string& label,
                            std::function<void(int)> chosen) {
    return new LookMenu(titlesOf(items), positionOf(items, selected), qs(label),
                        [items, chosen = std::move(chosen)](int index) { chosen(items[index].first); });
}

// The same translation between values and positions as in `menu`; an index reported by the strip
// has to lie within `items`.
QWidget* SettingsView::segments(const Choices& items, int selected, const std::string& label,
                                std::function<void(int)> chosen) {
    auto* strip =
        new PillSegments(titlesOf(items), positionOf(items, selected), qs(label), nullptr,
                         [items, chosen = std::move(chosen)](int index) { chosen(items[index].first); });
    strip->setAccessibleName(qs(label));
    return strip;
}

QWidget* SettingsView::softButton(const std::string& title, bool compact, std::function<void()> pressed) {
    auto* button =
        new PillButton(qs(title), PillButtonStyle{.kind = PillButtonStyle::Kind::soft, .compact = compact});
    button->setAccessibleName(qs(title));
    // The lambda drops the checked flag that `clicked` carries, as `pressed` takes no argument.
    connect(button, &QAbstractButton::clicked, this, [pressed = std::move(pressed)] { pressed(); });
    return button;
}

// The slider counts whole positions from 0, and values are converted both ways. From 0 to 24 in
// steps of 2 there are 12 positions, and position 5 gives 24 * 5 / 12 = 10. `low` must be below
// `high` and a given step above zero, or the divisions fail.
QWidget* SettingsView::sliderControl(Binding<double> value, double low, double high,
                                     std::optional<double> step, std::function<std::string(double)> valueText,
                                     const std::string& label, bool enabled) {
    auto* strip = new QWidget;
    auto* across = line(strip, 12);
    // A continuous slider moves in thousandths of its range.
    const int positions = step ? static_cast<int>(std::lround((high - low) / *step)) : 1000;
    auto* slider = new QSlider(Qt::Horizontal, strip);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setFixedWidth(170);
    slider->setRange(0, positions);
    slider->setAccessibleName(qs(label));
    slider->setEnabled(enabled);
    LookSheet::dress(*slider, look(this));
    const double current = std::clamp(value.get(), low, high);
    // Set before `valueChanged` is connected. Otherwise merely showing the page would write back a
    // value that was clamped or rounded to a position.
    slider->setValue(static_cast<int>(std::lround((current - low) / (high - low) * positions)));
    // The text comes from the stored value and not from the clamped one, so `valueText` must cope
    // with values outside the range.
    auto* shown = text(valueText(value.get()), LookFont::font(LookFont::mono, 12, QFont::DemiBold),
                       &LookPalette::textSecondary);
    shown->setFixedWidth(48);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(slider, &QSlider::valueChanged, this,
            [set = value.set, low, high, positions, shown, valueText](int position) {
                const double picked = low + (high - low) * position / positions;
                // Written straight to the label, because no rebuild refreshes it while the slider
                // is held.
                shown->setText(QString::fromStdString(valueText(picked)));
                set(picked);
            });
    // Moving a held slider changes the settings and so marks the view dirty, but the count keeps
    // `rebuildIfNeeded` from replacing the slider in mid-drag. Moves from the keyboard do not
    // press it, so the rebuild follows at once.
    connect(slider, &QSlider::sliderPressed, this, [this] { ++slidersHeld_; });
    connect(slider, &QSlider::sliderReleased, this, [this] {
        // Kept from going below zero, where the next press would only bring the count back to 0
        // and no longer hold off the rebuild.
        slidersHeld_ = std::max(0, slidersHeld_ - 1);
        invalidate();
    });
    across->addWidget(slider);
    across->addWidget(shown);
    return strip;
}

QWidget* SettingsView::trailingRight(QWidget* content) {
    auto* strip = new QWidget;
    auto* across = new QHBoxLayout(strip);
    across->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the content and takes up the spare width, which pushes the content
    // to the right edge.
    across->addStretch();
    // The strip now owns the content, so deleting the strip deletes both.
    content->setParent(strip);
    across->addWidget(content);
    return strip;
}

} // namespace brivola
