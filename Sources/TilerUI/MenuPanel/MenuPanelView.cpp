/*
 * Builds the menu panel's card as one widget tree, content_, that is thrown away and made again
 * from the model's present state. The constructor starts following the model and builds once; each
 * later change schedules another rebuild(). Section functions hand back a new widget, or null when
 * they have nothing to show, and rebuild() sorts them into an upper part that may scroll and a
 * lower part that stays put. Only the scroll offsets, the room, the note and the reduced-motion
 * choice outlive a rebuild, so a section must keep no state of its own.
 */
#include "TilerUI/MenuPanel/MenuPanelView.h"

#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Look/LookToggle.h"
#include "TilerUI/Look/PanelText.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/RebuildLater.h"
#include "TilerUI/Look/ScrollFade.h"
#include "TilerUI/Look/WarningLine.h"
#include "TilerUI/MenuPanel/MenuPanelTexts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace brivola {

namespace {

constexpr int padding = 18;
constexpr int sectionSpacing = 16;
// 360 less 18 on either side leaves 324 for every section.
constexpr int contentWidth = MenuPanelView::width - 2 * padding;

// The mark in one palette colour, centred in its frame.
class TintedMark final : public QWidget {
public:
    TintedMark(double size, QColor colour, int frameWidth, QWidget* parent = nullptr)
        : QWidget(parent), size_(size), colour_(std::move(colour)) {
        setFixedSize(frameWidth, static_cast<int>(size));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The frame may be wider than the mark: a mark of 22 in a frame of 28 starts 3 in from the
        // left.
        BrandMark::paint(painter, QRectF((width() - size_) / 2, 0, size_, size_), colour_);
    }

private:
    double size_;
    QColor colour_;
};

// A rounded card of the panel behind its children.
class Card final : public QWidget {
public:
    Card(double radius, QColor fill, QColor border, QWidget* parent = nullptr)
        : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, QRectF(rect()), radius_, fill_, border_);
    }

private:
    double radius_;
    QColor fill_;
    QColor border_;
};

// A line of warning text that opens what it warns about.
class WarningButton final : public QAbstractButton {
public:
    WarningButton(const QString& text, int width, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setText(text);
        auto* line = new WarningLine(text, width, this);
        // The line covers the whole button, so it has to let presses through for the button to be
        // clicked.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        brivola::column(this, 0)->addWidget(line);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(width);
    }

protected:
    // The base class leaves painting to its subclasses. Nothing is drawn here because the child
    // line already shows the text.
    void paintEvent(QPaintEvent*) override {}
};

// The body text of a card: its title, then a body that wraps at the card's width.
QWidget* cardText(const QString& title, const QString& body, int width, const LookPalette& palette) {
    auto* stack = new QWidget;
    // The namespace must be spelled out: from here on, plain "column" means the variable being
    // declared.
    auto* column = brivola::column(stack, 6);
    column->addWidget(PanelText::make(title, PanelText::inter(14, QFont::DemiBold), palette.text));
    // Only the body is given a width, so it alone wraps; the title stays on one line.
    column->addWidget(PanelText::make(body, PanelText::inter(12), palette.textSecondary, width));
    return stack;
}

} // namespace

MenuPanelView::MenuPanelView(MenuModel& model, std::optional<std::string> note, QWidget* parent)
    : QWidget(parent), model_(model), note_(std::move(note)) {
    setFixedWidth(width);
    auto* frame = new QVBoxLayout(this);
    // The card spans the view's full width. The padding belongs to the two parts inside it, which
    // lets a scroll bar stand in that padding.
    frame->setContentsMargins(0, 0, 0, 0);
    watch_ = model_.observe([this] { scheduleRebuild(); });
    rebuild();
}

// Later model changes no longer schedule a rebuild. A direct call of rebuild() or setRoom() still
// builds.
void MenuPanelView::detach() {
    watch_.cancel();
    rebuildPending_ = false;
}

void MenuPanelView::scheduleRebuild() {
    // Never inside the press that changed the model: the pressed control is one of those rebuilt.
    RebuildLater::schedule(this, rebuildPending_, [this] { rebuild(); });
}

// The order matters: the old tree is asked for its scroll positions before it goes, the new
// sections are all made before they are measured, and only the measured heights decide whether the
// upper part scrolls.
void MenuPanelView::rebuild() {
    rebuildPending_ = false;
    // A refresh while the person scrolls or flips a switch far down the list leaves it where it was.
    const auto offset = [this](const char* name) {
        // Scrollers are found by object name. On the first build there is no tree, and a card that
        // fitted has no card scroller; both count as an offset of 0.
        const auto* scroller = content_ ? content_->findChild<QScrollArea*>(name) : nullptr;
        return scroller ? scroller->verticalScrollBar()->value() : 0;
    };
    appsOffset_ = offset("appsScroller");
    cardOffset_ = offset("cardScroller");
    if (content_) {
        // Out of the tree at once, deleted once the press that may be inside it has finished.
        content_->hide();
        content_->setParent(nullptr);
        // Once it has no parent, nothing else would delete the old tree.
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* card = new QVBoxLayout(content_);
    card->setContentsMargins(0, 0, 0, 0);
    // The same spacing separates the upper part from the lower as separates sections within them,
    // and the facing margins are 0, so the two read as one column.
    card->setSpacing(sectionSpacing);
    // The sections that may scroll, and below them those that stay in reach: laid out as one column
    // with the card's padding around it while the card fits.
    const auto column = [](QWidget* owner, int top, int right, int bottom) {
        auto* body = new QVBoxLayout(owner);
        body->setContentsMargins(padding, top, right, bottom);
        body->setSpacing(sectionSpacing);
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return body;
    };
    auto* upper = new QWidget;
    QVBoxLayout* upperBody = column(upper, padding, padding, 0);
    auto* lower = new QWidget;
    QVBoxLayout* lowerBody = column(lower, 0, padding, padding);
    const auto into = [](QVBoxLayout* body) {
        return [body](QWidget* section) {
            // A null section is skipped before it reaches the layout, so it leaves no double gap
            // behind.
            if (section) {
                body->addWidget(section, 0, Qt::AlignLeft);
            }
        };
    };
    const auto add = into(upperBody);
    add(header());
    add(noteLine());
    if (model_.needsPermission()) {
        add(permissionCard());
    }
    add(shortcutsWarning());
    add(layoutSection());
    add(quickRow());
    if (!model_.apps().empty()) {
        add(appsSection());
    }
    const auto keep = into(lowerBody);
    auto* divider = new QWidget;
    divider->setFixedSize(contentWidth, 1);
    // A plain widget fills itself with its palette's Window colour, which is why the hairline
    // colour is set under that role.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, look(this).hairline);
    divider->setPalette(line);
    keep(divider);
    // With a single workspace there is nothing to switch between, so the row appears from two on.
    if (model_.workspaces().size() >= 2) {
        keep(workspacesRow());
    }
    keep(footer());

    const int kept = lower->sizeHint().height();
    // What the lower part and the gap above it leave over. With a room of 600 and a lower part of
    // 120, the upper part gets 600 - 120 - 16 = 464; sections 500 tall then scroll within 464.
    // Without a room the 0 is never used, because the test below asks for room_ first.
    const int upperHeight = room_ ? *room_ - kept - sectionSpacing : 0;
    if (room_ && upper->sizeHint().height() > upperHeight) {
        auto* scroller = new QScrollArea;
        // The next rebuild finds the scroller by this name to read its offset.
        scroller->setObjectName("cardScroller");
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A bar that is always there takes the same width at all times, which the margin worked
        // out below relies on.
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroller->setAutoFillBackground(false);
        scroller->viewport()->setAutoFillBackground(false);
        LookSheet::dressScrollBars(*scroller, look(this));
        // The bar stands in the card's right padding.
        const int bar = scroller->verticalScrollBar()->sizeHint().width();
        // A bar 8 wide leaves a right margin of 10, so 18 + 324 + 10 + 8 still makes 360 and the
        // sections keep their place whether the card scrolls or not. A bar wider than the padding
        // leaves a margin of 0.
        upperBody->setContentsMargins(padding, padding, std::max(0, padding - bar), 0);
        upper->setAutoFillBackground(false);
        scroller->setWidget(upper);
        // The lower part alone may be taller than the room: 100 - 120 - 16 is negative, and the
        // scroller then gets a height of 0.
        scroller->setFixedSize(width, std::max(0, upperHeight));
        new ScrollFade(*scroller, look(this).plate);
        QScrollBar* vertical = scroller->verticalScrollBar();
        // A scroll bar clamps its value to its present range, so an offset of 300 is cut short
        // while the range is still too small. The comparison below notices that.
        vertical->setValue(cardOffset_);
        if (vertical->value() != cardOffset_) {
            // The range is known only once the sections are laid out.
            auto restored = std::make_shared<QMetaObject::Connection>();
            *restored = QObject::connect(vertical, &QScrollBar::rangeChanged, vertical,
                                         [vertical, offset = cardOffset_, restored] {
                                             vertical->setValue(offset);
                                             if (vertical->value() == offset) {
                                                 QObject::disconnect(*restored);
                                             }
                                         });
        }
        card->addWidget(scroller);
    } else {
        card->addWidget(upper);
    }
    card->addWidget(lower);

    // The switches were just made, so they are told the stored choice before they show.
    setReduceMotionOfToggles(*content_, reduceMotion_);
    layout()->addWidget(content_);
    // A child added to a parent already on screen is not shown along with it, so it is shown here.
    content_->show();
    // The new sections may want another height; this tells the layout around the view to ask
    // again.
    updateGeometry();
}

// The room decides during a rebuild whether there is a scroller at all, so a new value has to
// rebuild. An unchanged value does nothing, and no value lifts the limit.
void MenuPanelView::setRoom(std::optional<int> height) {
    if (height != room_) {
        room_ = height;
        rebuild();
    }
}

// Stored for later rebuilds and passed to the switches of the present tree, so no rebuild is
// needed.
void MenuPanelView::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    if (content_) {
        setReduceMotionOfToggles(*content_, reduce);
    }
}

// Draws only the plate and its border; the sections are children and paint on top of it.
void MenuPanelView::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, QRectF(rect()), 20, palette.plate, palette.hairlineStrong);
}

QWidget* MenuPanelView::header() {
    const LookPalette palette = look(this);
    auto* row = new QWidget;
    row->setFixedWidth(contentWidth);
    auto* line = brivola::line(row, 10);
    line->addWidget(new TintedMark(22, palette.accentText, 28), 0, Qt::AlignVCenter);
    line->addWidget(PanelText::make("Brivola", PanelText::inter(16, QFont::DemiBold, -0.2), palette.text), 0,
                    Qt::AlignVCenter);
    // Takes up the free width, so the mark and name stay left while the status and the switch
    // stand right.
    line->addStretch(1);
    const std::string status = MenuPanelTexts::status(model_.needsPermission(), model_.settings().isEnabled);
    auto* statusText =
        PanelText::make(QString::fromStdString(status), PanelText::inter(12), palette.textSecondary);
    statusText->setObjectName("status");
    line->addWidget(statusText, 0, Qt::AlignVCenter);
    if (QWidget* toggle = tilingSwitch()) {
        line->addWidget(toggle, 0, Qt::AlignVCenter);
    }
    return row;
}

// Null without a note, which rebuild() skips.
QWidget* MenuPanelView::noteLine() {
    if (!note_) {
        return nullptr;
    }
    return PanelText::make(QString::fromStdString(*note_), PanelText::inter(12), look(this).textSecondary,
                           contentWidth);
}

QWidget* MenuPanelView::shortcutsWarning() {
    const std::int64_t count = model_.unregisteredShortcuts();
    if (count <= 0) {
        return nullptr;
    }
    const QString text = QString::fromStdString(MenuPanelTexts::unregisteredShortcuts(count));
    auto* line = new WarningButton(text, contentWidth);
    line->setObjectName("shortcutsWarning");
    // The button's own text says only what is wrong, so the spoken name adds where a press leads:
    // "1 shortcut could not be set up. Opens the Keyboard settings."
    line->setAccessibleName(text + ". Opens the Keyboard settings.");
    connect(line, &QAbstractButton::clicked, this, [this] { model_.onKeyboard(); });
    return line;
}

QWidget* MenuPanelView::permissionCard() {
    const LookPalette palette = look(this);
    constexpr int inset = 14;
    auto* card = new Card(14, palette.panel, palette.hairlineStrong);
    card->setObjectName("permission");
    card->setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(10);
    column->addWidget(cardText("Brivola can't move windows yet",
                               "It has no hold on this display's windows. Allow shows what to do.",
                               contentWidth - 2 * inset, palette));
    if (QWidget* allow = allowButton()) {
        column->addWidget(allow, 0, Qt::AlignLeft);
    }
    return card;
}

} // namespace brivola
