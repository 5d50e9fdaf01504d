/*
 * Shows the welcome window from the state of its WelcomeFlow and passes keys, clicks and button
 * presses back to it. A change in the flow comes in through onChange; flowChanged() then starts
 * the animations at once and puts off the rebuild that replaces the page. The intro's picture is
 * in two parts: an empty slot holds its place in the layout, and a widget beside the page in the
 * viewport paints it over that slot. openingProgress_, going from 1 to 0, shrinks that picture
 * into place and fades the texts and buttons in, while tileProgress_ moves the tiles inside it.
 */
#include "TilerUI/Welcome/WelcomeView.h"

#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/KeptFocus.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Look/PanelText.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Look/PillButton.h"
#include "TilerUI/Look/RebuildLater.h"
#include "TilerUI/Look/TileMap.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace brivola {

namespace {

constexpr int sidePadding = 40;
constexpr int topPadding = 52;
constexpr int bottomPadding = 28;
constexpr int pinnedFooterSpacing = 14;
constexpr int textColumnWidth = 260;
constexpr int introSpacing = 36;
// What the text column leaves of the page: 640 - 2 * 40 - 260 - 36 = 264. The tiles get 236 of it,
// after an inset of 14 on either side.
constexpr int pictureWidth = WelcomeView::width - 2 * sidePadding - textColumnWidth - introSpacing;
constexpr double openingScale = 1.4;
constexpr int openingTileMs = 200;
constexpr int sceneTileMs = 400;

// The opening settles like a well-damped spring, without a visible overshoot; with reduced motion it
// only fades, briefly.
void settleCurve(QVariantAnimation& animation, bool reduceMotion) {
    // Used for settling_ and for the tile motion that starts with it, so the picture shrinks and
    // its tiles move over the same time: 200 ms with reduced motion, 450 ms without.
    if (reduceMotion) {
        animation.setDuration(200);
        animation.setEasingCurve(QEasingCurve::OutQuad);
    } else {
        animation.setDuration(450);
        animation.setEasingCurve(QEasingCurve::OutCubic);
    }
}

TileRect between(const TileRect& from, const TileRect& to, double p) {
    return {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p,
            from.width + (to.width - from.width) * p, from.height + (to.height - from.height) * p};
}

// One capsule a step, filled up to the current one, and "2 of 4" at the right end.
class ProgressRow final : public QWidget {
public:
    ProgressRow(std::int64_t step, std::int64_t count, std::string text, QWidget* parent = nullptr)
        : QWidget(parent), step_(step), count_(count), text_(QString::fromStdString(text)) {
        setFixedHeight(16);
        setAccessibleName("Step " + text_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const LookPalette palette = look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double y = (height() - 4) / 2.0;
        for (std::int64_t i = 0; i < count_; ++i) {
            // The step counts from zero and the current one is filled too: at step 1, capsules 0
            // and 1 are. Each is 28 wide on a pitch of 32, which leaves gaps of 4.
            const bool reached = i <= step_;
            paintCapsule(painter, QRectF(i * 32.0, y, 28, 4),
                         reached ? palette.text : palette.hairlineStrong);
        }
        painter.setFont(PanelText::inter(12));
        painter.setPen(palette.textTertiary);
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text_);
    }

private:
    std::int64_t step_;
    std::int64_t count_;
    QString text_;
};

// Takes its place in the page's layout and reports where that is.
class HomeSlot final : public QWidget {
public:
    HomeSlot(std::function<void()> moved, QWidget* parent = nullptr)
        : QWidget(parent), moved_(std::move(moved)) {}

protected:
    // The picture over the slot is in no layout, so it follows a layout pass only because these
    // two events are passed on.
    void moveEvent(QMoveEvent*) override { moved_(); }
    void resizeEvent(QResizeEvent*) override { moved_(); }

private:
    std::function<void()> moved_;
};

} // namespace

// The intro's mock screen, drawn over its place in the layout so that it can grow past it.
class WelcomeMock final : public QWidget {
public:
    WelcomeMock(WelcomeView& view, QWidget* parent) : QWidget(parent), view_(view) {
        // The picture lies on top of the page, and enlarged it covers more than its slot, so a
        // press has to go through to what is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName("mock");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!view_.home_) {
            return;
        }
        const LookPalette palette = look(this);
        const QSizeF home = view_.home_->size();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawing below is laid out in the slot's size and stretched to this widget's, so it
        // keeps its proportions as it shrinks from about 1.4 times the slot to the slot itself.
        painter.scale(width() / home.width(), height() / home.height());
        paintCard(painter, QRectF(QPointF(0, 0), home), 16, palette.panel, palette.hairline);
        TileMap::paintTiles(painter, QRectF(14, 14, home.width() - 28, home.height() - 28), palette,
                            view_.mockTiles(), true, 6, true);
    }

private:
    WelcomeView& view_;
};

WelcomeView::WelcomeView(TilerController& controller, WelcomeFlow::Callbacks callbacks,
                         std::int64_t startStep, bool playsOpening, bool asksForPermission, QWidget* parent)
    : QWidget(parent), controller_(controller),
      flow_(controller, std::move(callbacks), startStep, playsOpening, asksForPermission),
      wasOpening_(playsOpening), openingProgress_(playsOpening ? 1 : 0) {
    setFixedSize(width, height);
    // Titled and closable only: without the customise hint the desktop adds its minimise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The page keeps its size; a window shorter than it, on a screen small in points, scrolls it.
    pageArea_ = new QScrollArea(this);
    pageArea_->setObjectName("pageArea");
    pageArea_->setFrameShape(QFrame::NoFrame);
    pageArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pageArea_->setAutoFillBackground(false);
    pageArea_->viewport()->setAutoFillBackground(false);
    // The mock is a child of the viewport, not of the scrolled page, so scrolling does not carry
    // it along.
    connect(pageArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeMock(); });
    frame->addWidget(pageArea_, 1);
    pinnedFooter_ = new QWidget(this);
    pinnedFooter_->setObjectName("pinnedFooter");
    auto* pinned = new QVBoxLayout(pinnedFooter_);
    pinned->setContentsMargins(sidePadding, pinnedFooterSpacing, sidePadding, pinnedFooterSpacing);
    pinnedFooter_->hide();
    frame->addWidget(pinnedFooter_);
    flow_.onChange = [this] { flowChanged(); };
    connect(&settling_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        openingProgress_ = value.toDouble();
        applyFades();
        placeMock();
    });
    connect(&tileMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        tileProgress_ = value.toDouble();
        if (mock_) {
            mock_->update();
        }
    });
    if (flow_.step() == WelcomeFlow::Step::intro) {
        // With the count known from the start, the first new scene is a change to animate, not an
        // arrival at the intro. Equal lists leave the picture at rest until then.
        shownWindows_ = flow_.introWindows();
        tilesFrom_ = tilesTo_ = TileMap::tiles(LayoutStyle::grid, static_cast<int>(*shownWindows_));
    }
    rebuild();
}

WelcomeView::~WelcomeView() {
    // onChange captures this view, and flow_ is destroyed only after this body, so it must have
    // nothing to call from here on.
    flow_.onChange = nullptr;
}

void WelcomeView::fitHeight(int room) {
    // A room of 400 gives a window 400 high, 900 gives 540, and zero or less gives 1. The next
    // rebuild() reads the result and pins the footer when it is below 540.
    setFixedSize(width, std::clamp(room, 1, height));
}

void WelcomeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    flow_.appear();
}

void WelcomeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        flow_.pressPrimary();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomeView::mousePressEvent(QMouseEvent* event) {
    // While the opening runs, a click anywhere on the page ends it.
    if (flow_.opening()) {
        flow_.endOpening();
        return;
    }
    // The page has no title bar of its own to hold: its background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr && isWindow()) {
        windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WelcomeView::flowChanged() {
    // True once, at the first change after the opening has ended; clearing wasOpening_ keeps later
    // changes from settling again.
    const bool settling = wasOpening_ && !flow_.opening();
    if (settling) {
        wasOpening_ = false;
        settle();
    }
    moveTiles(settling);
    scheduleRebuild();
}

void WelcomeView::settle() {
    settling_.stop();
    settling_.setStartValue(openingProgress_);
    settling_.setEndValue(0.0);
    settleCurve(settling_, flow_.reduceMotion());
    settling_.start();
}

void WelcomeView::moveTiles(bool settling) {
    // Forgetting the count away from the intro makes the return an arrival, drawn at rest instead
    // of moving on from an old scene.
    if (flow_.step() != WelcomeFlow::Step::intro) {
        shownWindows_.reset();
        return;
    }
    const std::int64_t windows = flow_.introWindows();
    // An empty shownWindows_ equals no count, so an arrival goes on from here. A change of the
    // flow that leaves the count alone does not disturb a running motion.
    if (shownWindows_ == windows) {
        return;
    }
    const std::vector<TileRect> target = TileMap::tiles(LayoutStyle::grid, static_cast<int>(windows));
    const bool arriving = !shownWindows_;
    shownWindows_ = windows;
    // Stopped before the state changes, or a later tick would overwrite the tileProgress_ set
    // below.
    tileMotion_.stop();
    if (arriving || (flow_.reduceMotion() && !settling)) {
        // Back on the intro the picture starts at rest; with reduced motion the scenes do not move.
        tilesFrom_ = tilesTo_ = target;
        tileProgress_ = 1;
        return;
    }
    // From where the tiles are now, so that a change during a change does not jump.
    tilesFrom_.clear();
    for (const TileMap::DrawnTile& tile : mockTiles()) {
        if (tilesFrom_.size() < tilesTo_.size()) {
            tilesFrom_.push_back(tile.rect);
        }
    }
    tilesTo_ = target;
    tileProgress_ = 0;
    tileMotion_.setStartValue(0.0);
    tileMotion_.setEndValue(1.0);
    // The end of the opening takes the duration and curve of settling_. It is also the one change
    // that still moves the tiles with reduced motion.
    if (settling) {
        settleCurve(tileMotion_, flow_.reduceMotion());
    } else {
        tileMotion_.setDuration(flow_.opening() ? openingTileMs : sceneTileMs);
        tileMotion_.setEasingCurve(QEasingCurve::InOutQuad);
    }
    tileMotion_.start();
}

// Pairs the tiles by index. Going from 2 to 3 at p = 0.25, the first two are a quarter of the way
// and the third is at its target with opacity 0.25. Going from 3 to 2, the third stays at its old
// place with 0.75 and is left out once p reaches 1.
std::vector<TileMap::DrawnTile> WelcomeView::mockTiles() const {
    const double p = tileProgress_;
    std::vector<TileMap::DrawnTile> drawn;
    for (std::size_t i = 0; i < std::max(tilesFrom_.size(), tilesTo_.size()); ++i) {
        if (i < tilesFrom_.size() && i < tilesTo_.size()) {
            drawn.push_back({between(tilesFrom_[i], tilesTo_[i], p), 1});
        } else if (i < tilesTo_.size()) {
            drawn.push_back({tilesTo_[i], p});
        } else if (p < 1) {
            drawn.push_back({tilesFrom_[i], 1 - p});
        }
    }
    return drawn;
}

void WelcomeView::scheduleRebuild() {
    RebuildLater::schedule(this, rebuildPending_, [this] { rebuild(); });
}

// The widget owns its effect, so the effect dies with the old page, and the QPointers in fades_
// turn null then. The opacity itself comes from applyFades() at the end of rebuild().
void WelcomeView::fades(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    fades_.push_back(effect);
}

void WelcomeView::applyFades() {
    for (const auto& effect : fades_) {
        if (effect) {
            effect->setOpacity(1 - openingProgress_);
        }
    }
}

// Sets the picture between two places by openingProgress_: over its slot at 0, enlarged in the
// middle of the viewport at 1. It has to run whenever the slot, the scroll position or the
// progress changes.
void WelcomeView::placeMock() {
    if (!mock_) {
        return;
    }
    if (!home_ || home_->width() == 0) {
        // Not measured yet: never show the picture at the page's corner.
        mock_->hide();
        return;
    }
    QWidget* viewport = pageArea_->viewport();
    QRectF place(home_->mapTo(viewport, QPoint(0, 0)), QSizeF(home_->size()));
    const double p = flow_.reduceMotion() ? 0 : openingProgress_;
    // Halfway, 1 + 0.4 * 0.5 = 1.2, so a slot 264 wide gets a picture about 317 wide, its centre
    // midway between the two places.
    const double scale = 1 + (openingScale - 1) * p;
    const QPointF middle = QRectF(viewport->rect()).center();
    const QPointF centre = place.center() + p * (middle - place.center());
    const QSizeF size = place.size() * scale;
    mock_->setGeometry(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).toRect());
    mock_->show();
    mock_->raise();
    mock_->update();
}

void WelcomeView::rebuild() {
    rebuildPending_ = false;
    // The page is built afresh every second while it waits for the permission: the focus stays put.
    const KeptFocus kept = KeptFocus::take(*this);
    fades_.clear();
    // Cleared while the old page is still in place: as that page leaves, its slot may call
    // placeMock(), which maps from home_ to the viewport and needs the one inside the other.
    home_ = nullptr;
    const int scrolled = pageArea_->verticalScrollBar()->value();
    if (page_) {
        // setWidget() deletes the page it replaces on the spot, so the old one is taken out first
        // and can wait for deleteLater().
        pageArea_->takeWidget();
        // Out of the tree at once, deleted once the press that may be inside it has finished.
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
    }
    if (mock_) {
        mock_->hide();
        mock_->setParent(nullptr);
        mock_->deleteLater();
        mock_ = nullptr;
    }
    for (QWidget* old : pinnedFooter_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // The constant named height hides QWidget's method in this class, hence the qualified call for
    // the window's real height.
    const bool pinsFooter = QWidget::height() < height;
    QWidget* buttons = footer();
    // The buttons with 14 above and below. For buttons 36 high that is 64, and the page becomes
    // 540 - 28 - 64 = 448 high.
    const int pinnedHeight = buttons->sizeHint().height() + 2 * pinnedFooterSpacing;
    page_ = new QWidget;
    page_->setFixedSize(width, pinsFooter ? height - bottomPadding - pinnedHeight : height);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(sidePadding, topPadding, sidePadding, pinsFooter ? 0 : bottomPadding);
    column->setSpacing(0);

    QWidget* progress = progressRow();
    column->addWidget(progress);
    column->addSpacing(30);

    QWidget* content = nullptr;
    switch (flow_.step()) {
    case WelcomeFlow::Step::intro:
        content = introStep();
        break;
    case WelcomeFlow::Step::access:
        content = accessStep();
        break;
    case WelcomeFlow::Step::layout:
        content = layoutStep();
        break;
    case WelcomeFlow::Step::done:
        content = doneStep();
        break;
    }
    column->addWidget(content, 1, Qt::AlignLeft | Qt::AlignTop);
    if (pinsFooter) {
        pinnedFooter_->layout()->addWidget(buttons);
        // pinnedFooter_ may be visible already, and a child added to a visible parent stays hidden
        // until it is shown itself.
        buttons->show();
    } else {
        column->addWidget(buttons);
    }
    pinnedFooter_->setVisible(pinsFooter);

    LookSheet::dressScrollBars(*pageArea_, look(this));
    pageArea_->setWidget(page_);
    // After setWidget(), because the scroll range comes from the new page; a value beyond that
    // range is cut to its end.
    pageArea_->verticalScrollBar()->setValue(scrolled);
    page_->show();
    kept.restore(*this);
    applyFades();
    if (flow_.step() == WelcomeFlow::Step::intro) {
        mock_ = new WelcomeMock(*this, pageArea_->viewport());
        // Both layouts are carried out now, the window's before the page's. Otherwise the slot
        // would not be at its final place yet when placeMock() asks for it.
        layout()->activate();
        page_->layout()->activate();
        placeMock();
    }
}

QWidget* WelcomeView::progressRow() {
    auto* row = new ProgressRow(flow_.stepIndex(), flow_.pageCount(), flow_.progressText());
    row->setObjectName("progress");
    auto* effect = new QGraphicsOpacityEffect(row);
    row->setGraphicsEffect(effect);
    if (!flow_.showsProgress()) {
        // Transparent instead of hidden, so the row keeps its 16 points and the step below does
        // not move up.
        effect->setOpacity(0);
    } else if (openingProgress_ > 0) {
        fades_.push_back(effect);
    }
    return row;
}

QWidget* WelcomeView::footer() {
    auto* row = new QWidget;
    row->setObjectName("footer");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (flow_.showsBack()) {
        auto* back = new PillButton("Back", {PillButtonStyle::Kind::soft, false});
        back->setObjectName("back");
        connect(back, &QAbstractButton::clicked, this, [this] { flow_.pressBack(); });
        line->addWidget(back);
    }
    line->addStretch(1);
    auto* primary =
        new PillButton(QString::fromStdString(flow_.primaryTitle()), {PillButtonStyle::Kind::primary, false});
    primary->setObjectName("primary");
    primary->setEnabled(flow_.primaryEnabled());
    connect(primary, &QAbstractButton::clicked, this, [this] { flow_.pressPrimary(); });
    line->addWidget(primary);
    if (openingProgress_ > 0) {
        fades(row);
    }
    return row;
}

QWidget* WelcomeView::introStep() {
    const LookPalette palette = look(this);
    auto* row = new QWidget;
    row->setObjectName("intro");
    // Qualified because the variable being declared has the function's name and hides it.
    auto* line = brivola::line(row, introSpacing);

    auto* texts = new QWidget;
    QVBoxLayout* textColumn = stack(texts, 14);
    textColumn->addWidget(PanelText::make("Windows that arrange themselves",
                                          PanelText::inter(28, QFont::DemiBold, -0.6), palette.text,
                                          textColumnWidth));
    textColumn->addWidget(
        PanelText::make("Brivola gives every new window a place and closes the gap when one "
                        "goes away. You never snap, drag or resize anything by hand.",
                        PanelText::inter(14), palette.textSecondary, textColumnWidth));
    if (openingProgress_ > 0) {
        fades(texts);
    }
    line->addWidget(texts, 0, Qt::AlignVCenter);

    auto* picture = new QWidget;
    QVBoxLayout* pictureColumn = stack(picture, 14);
    auto* home = new HomeSlot([this] { placeMock(); });
    home->setObjectName("home");
    // 264 - 28 = 236 across, and 236 / 1.6 = 147.5 is cut to 147; with the insets added again the
    // slot is 264 by 175.
    const int mapHeight = static_cast<int>((pictureWidth - 28) / 1.6);
    home->setFixedSize(pictureWidth, mapHeight + 28);
    home->setAccessibleName(
        TileMap::accessibilityLabel(LayoutStyle::grid, static_cast<int>(flow_.introWindows())));
    home_ = home;
    pictureColumn->addWidget(home);
    auto* caption = PanelText::make(QString::fromUtf8(flow_.introScene().caption.data(),
                                                      static_cast<int>(flow_.introScene().caption.size())),
                                    PanelText::inter(13), palette.textSecondary);
    caption->setObjectName("caption");
    // A fixed height keeps the centred picture still when the caption changes.
    caption->setFixedHeight(18);
    if (openingProgress_ > 0) {
        fades(caption);
    }
    pictureColumn->addWidget(caption);
    line->addWidget(picture, 0, Qt::AlignVCenter);
    return row;
}

} // namespace brivola
