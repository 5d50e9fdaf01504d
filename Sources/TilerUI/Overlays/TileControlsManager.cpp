/*
 * Keeps a pool of floating panels in step with the handles that the plan asks for. update rebuilds
 * the views whose content changed, places the panels and ends with the on-top check, which alone
 * shows and stacks them. That check also runs on a half-second timer and soon after one of the
 * program's own ordinary windows changes. Panels, specs and placed_ share one index: entry i of
 * each belongs to the same handle. Which handles are open is remembered by key instead, because
 * indexes shift when tiles come and go.
 */
#include "TilerUI/Overlays/TileControlsManager.h"

#include "TilerSystem/Adapters/Displays.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Overlays/OwnWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

// Position and size are rounded separately, so a handle keeps the same pixel size wherever its
// tile starts.
QRect pixels(const TileRect& frame) {
    return {static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
            static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))};
}

void setFrame(QWidget& panel, const TileRect& frame) {
    const QRect target = pixels(frame);
    if (panel.geometry() != target) {
        panel.setGeometry(target);
    }
}

// A floating panel that takes hover and clicks without taking the focus from the tiled windows.
std::unique_ptr<QWidget> makePanel() {
    auto panel = std::make_unique<QWidget>();
    panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                          Qt::X11BypassWindowManagerHint);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    // The panel is never the active window, for which alone Qt would otherwise show tooltips.
    panel->setAttribute(Qt::WA_AlwaysShowToolTips);
    // The mark also keeps the event filter below from answering a panel's own show, hide and move,
    // which would make each check that changes a panel schedule another one.
    OwnWindows::markDecoration(*panel);
    return panel;
}

TileRect tileRect(const QRect& rect) {
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

} // namespace

// Tells the manager when one of the program's own windows comes, goes, moves or changes size, so that
// a handle it now covers gives way at once instead of at the next check.
class TileControlsManager::OwnWindowWatch final : public QObject {
public:
    explicit OwnWindowWatch(std::function<void()> changed) : changed_(std::move(changed)) {
        // On the application object the filter sees the events of every widget. Qt drops it when
        // this object is destroyed.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            // Events of plain QObjects pass here too, so the type is tested before the cast.
            if (watched->isWidgetType()) {
                const auto* widget = static_cast<QWidget*>(watched);
                if (widget->isWindow() && widget->windowType() != Qt::ToolTip &&
                    !OwnWindows::isDecoration(*widget)) {
                    changed_();
                }
            }
            break;
        default:
            break;
        }
        // The event is only observed; false lets it go on to its receiver.
        return false;
    }

private:
    std::function<void()> changed_;
};

// One pooled panel. The view is a child of the panel, which owns it; showing is what the view was
// built for, and when it is empty the next use of the slot builds a new view even if the old one
// is still there.
struct TileControlsManager::Slot {
    std::unique_ptr<QWidget> panel;
    HandleView* view = nullptr;
    std::optional<TileHandlePlan::Shown> showing;
};

TileControlsManager::TileControlsManager(Platform platform)
    : platform_(platform), ownWindows_(std::make_unique<OwnWindowWatch>([this] {
          // The filter runs before the window itself has handled the event, so the check waits for
          // the next turn of the run loop. The held registration marks it as pending, which turns
          // a burst of moves into one check.
          if (!recheck_.isHeld() && !placed_.empty()) {
              recheck_ = platform_.runLoop.after(Duration{0}, [this] {
                  // Released first, so that an event arriving from here on can schedule the next
                  // check.
                  recheck_.cancel();
                  showOnlyWhereTheWindowIsOnTop();
              });
          }
      })) {
    // Handles already up take the desktop's new look at once, not at the next update.
    lookWatch_ = platform_.desktopLook.observeAppearance([this] {
        const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
        for (const auto& slot : panels_) {
            if (slot->view != nullptr && slot->showing) {
                LookRoot::install(*slot->panel, LookRoot::palette(slot->showing->appearance, environment),
                                  false);
                slot->view->setReduceMotion(environment.reduceMotion);
                slot->view->update();
            }
        }
    });
}

// Defined here, where Slot and OwnWindowWatch are complete types. Members go in reverse order of
// declaration: the look observer and the event filter first, then the timers, and the panels after
// all of them, so none of these callbacks finds the panels gone.
TileControlsManager::~TileControlsManager() = default;

std::vector<QWidget*> TileControlsManager::panels() const {
    std::vector<QWidget*> result;
    for (const auto& slot : panels_) {
        result.push_back(slot->panel.get());
    }
    return result;
}

// Null past the end of the pool. A hidden slot still returns the view it last had.
HandleView* TileControlsManager::handle(std::size_t panel) const {
    return panel < panels_.size() ? panels_[panel]->view : nullptr;
}

void TileControlsManager::update(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings,
                                 Act act) {
    if (!settings.isEnabled || platform_.screens.screens().empty()) {
        hide();
        return;
    }
    const std::vector<TileHandlePlan::Spec> specs =
        TileHandlePlan::specs(overlays, settings, platform_.compositing.isActive());

    while (panels_.size() < specs.size()) {
        auto slot = std::make_unique<Slot>();
        slot->panel = makePanel();
        panels_.push_back(std::move(slot));
    }
    placed_.clear();
    std::set<std::string> stillPlaced;
    for (const TileHandlePlan::Spec& spec : specs) {
        placed_.push_back(spec.placed);
        stillPlaced.insert(spec.placed.key);
    }
    // A tile that lost its handle is forgotten, so the handle comes back closed if the tile gets
    // one again.
    std::erase_if(openKeys_, [&](const std::string& key) { return !stillPlaced.contains(key); });

    // Started once and kept across updates until hide cancels it.
    if (!watch_.isHeld() && !specs.empty()) {
        watch_ = platform_.runLoop.every(secondsSpan(0.5), [this] { showOnlyWhereTheWindowIsOnTop(); });
    }

    const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
    const bool composited = platform_.compositing.isActive();
    for (std::size_t j = 0; j < panels_.size(); ++j) {
        Slot& slot = *panels_[j];
        // The pool never shrinks, so surplus panels are hidden. With showing reset, the slot
        // builds a fresh view when it is needed again.
        if (j >= specs.size()) {
            slot.panel->hide();
            slot.showing.reset();
            continue;
        }
        const TileHandlePlan::Shown& shown = specs[j].shown;
        const TileHandlePlan::Placed& placed = specs[j].placed;
        // Only a change of content rebuilds the view. A handle whose tile merely moved keeps its
        // view, its open state and the act it was built with.
        if (slot.showing != shown) {
            LookFont::registerFonts();
            const std::string key = TileHandlePlan::key(shown.display, shown.tile);
            // A rebuilt handle starts closed.
            openKeys_.erase(key);
            if (slot.view != nullptr) {
                // Later: a button's press may be what led here.
                slot.view->hide();
                slot.view->deleteLater();
            }
            slot.view = new HandleView(
                shown.stack, shown.front, shown.actions, shown.focused, shown.dimmed, false,
                [this, key](bool open) { setOpen(key, open); },
                [act, display = shown.display, tile = shown.tile](TileAction action) {
                    if (act) {
                        act(action, display, tile);
                    }
                },
                slot.panel.get());
            slot.view->setCanDim(shown.canDim);
            LookRoot::install(*slot.panel, LookRoot::palette(shown.appearance, environment), false);
            slot.view->show();
            slot.showing = shown;
        }
        // Read at every update, so a change of the setting reaches the handles already up.
        slot.view->setReduceMotion(environment.reduceMotion);
        slot.view->setComposited(composited);
        // Read after the rebuild above has erased the key, so a rebuilt handle gets its closed
        // frame here.
        setFrame(*slot.panel, openKeys_.contains(placed.key) ? placed.open : placed.closed);
        // The panel has no layout, so the view is sized by hand whenever the panel is; setOpen
        // does the same.
        slot.view->setGeometry(0, 0, slot.panel->width(), slot.panel->height());
    }
    // Nothing above shows a panel: a new one becomes visible here, and only if its tile's window
    // is on top.
    showOnlyWhereTheWindowIsOnTop();
}

// Emptying placed_ also stops the event filter from scheduling checks, and resetting showing makes
// the next update build every view anew.
void TileControlsManager::hide() {
    watch_.cancel();
    recheck_.cancel();
    placed_.clear();
    openKeys_.clear();
    for (const auto& slot : panels_) {
        slot->showing.reset();
        slot->panel->hide();
    }
}

void TileControlsManager::showOnlyWhereTheWindowIsOnTop() {
    // One reading of the window list for every handle: this runs twice a second.
    std::optional<std::optional<std::vector<WindowListEntry>>> list;
    TileHandlePlan::OwnNumbers own;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        QWidget& panel = *panels_[i]->panel;
        if (i >= placed_.size() || !placed_[i].front) {
            panel.hide();
            continue;
        }
        // The outer optional tells whether the list was read in this pass, the inner one whether
        // the reading gave a list. It is read for the first handle that needs it, and a reading
        // without a list hides the handles.
        if (!list) {
            list = platform_.windowList.onScreenWindows();
            own.pid = platform_.process.pid();
            own.passedOver = OwnWindows::passedOver();
            own.overlays = OwnWindows::decorations();
            // Handles are marked as decorations too. Taking them out leaves the borders and veils,
            // the windows a handle may be stacked above.
            for (const auto& slot : panels_) {
                own.overlays.erase(static_cast<std::int64_t>(slot->panel->internalWinId()));
            }
        }
        // Set anew for each panel. A panel that has no native window yet has no number, so it
        // cannot count as in place.
        own.handle = panel.internalWinId() != 0
                         ? std::optional<std::int64_t>(static_cast<std::int64_t>(panel.internalWinId()))
                         : std::nullopt;
        const TileHandlePlan::Standing standing =
            *list ? TileHandlePlan::standing(**list, placed_[i], tileRect(panel.geometry()), own)
                  : TileHandlePlan::Standing{};
        if (!standing.shows) {
            panel.hide();
            continue;
        }
        // Shown before it is stacked, so that the order is asked for a window that is already up.
        if (!panel.isVisible()) {
            panel.show();
        }
        // Right above its tile's window (and the tile's border and veil), so that whatever covers the
        // window covers the handle too, this program's own windows included.
        if (!standing.inPlace &&
            (!standing.above ||
             !platform_.stacking.orderAbove(static_cast<std::uint64_t>(panel.winId()), *standing.above))) {
            // Reached when the window to stack above has no number or the stacking call reports
            // failure; the panel then goes to the front. A panel already in place skips both, so
            // the repeated check does not restack it.
            panel.raise();
        }
    }
}

// Called by a handle's view when it opens or closes. The key is recorded first, so later updates
// keep the state, and the panel is then resized at once. A key that is not placed changes no
// panel.
void TileControlsManager::setOpen(const std::string& key, bool open) {
    if (open) {
        openKeys_.insert(key);
    } else {
        openKeys_.erase(key);
    }
    const auto found = std::find_if(placed_.begin(), placed_.end(),
                                    [&](const TileHandlePlan::Placed& placed) { return placed.key == key; });
    if (found == placed_.end()) {
        return;
    }
    const auto index = static_cast<std::size_t>(found - placed_.begin());
    if (index >= panels_.size()) {
        return;
    }
    Slot& slot = *panels_[index];
    setFrame(*slot.panel, open ? found->open : found->closed);
    if (slot.view != nullptr) {
        slot.view->setGeometry(0, 0, slot.panel->width(), slot.panel->height());
    }
}

} // namespace brivola
