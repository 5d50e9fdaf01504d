/*
 * Keeps a pool of floating panels, one for each handle that TileHandlePlan asks for, and shows a
 * panel only while its tile's window is on top. An update refills placed_ in the order of the
 * specs, so placed_[i] and panels_[i] describe the same handle, and all the other methods rely on
 * that pairing. A view reports opening and closing through setOpen, which resizes its panel at
 * once and keeps the key for later updates. Visibility is decided in one pass, run at the end of
 * an update and by a half-second timer that hide() stops.
 */
#include "TilerUI/TileControlsManager.h"

#include "TilerSystem/Displays.h"
#include "TilerUI/LookFont.h"
#include "TilerUI/LookRoot.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace brivola {

namespace {

// Each number is rounded by itself, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11,
// so screens left of or above the origin work too.
QRect pixels(const TileRect& frame) {
    return {static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
            static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))};
}

void setFrame(QWidget& panel, const TileRect& frame) {
    const QRect target = pixels(frame);
    // The same frame comes back on most updates; comparing first spares the window system a
    // request that changes nothing.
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
    // Translucency has to be set before the panel is first shown, because the native window is
    // created with or without an alpha channel.
    panel->setAttribute(Qt::WA_TranslucentBackground);
    return panel;
}

} // namespace

// One pooled panel and the handle in it. The panel is the view's Qt parent and deletes it, so the
// view is held as a plain pointer.
struct TileControlsManager::Slot {
    std::unique_ptr<QWidget> panel;
    HandleView* view = nullptr;
    // What the view was built from. Empty means the slot is out of use, and its next use builds a
    // new view even if an old one is still there.
    std::optional<TileHandlePlan::Shown> showing;
};

TileControlsManager::TileControlsManager(Platform platform) : platform_(platform) {
    // Handles already up take the desktop's new look at once, not at the next update.
    lookWatch_ = platform_.desktopLook.observeAppearance([this] {
        const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
        for (const auto& slot : panels_) {
            // A slot out of use may still hold a view, but its showing is empty. It can be
            // skipped, as the next update that needs it builds a view with the look of that
            // moment.
            if (slot->view != nullptr && slot->showing) {
                LookRoot::install(*slot->panel, LookRoot::palette(slot->showing->appearance, environment),
                                  false);
                slot->view->setReduceMotion(environment.reduceMotion);
                slot->view->update();
            }
        }
    });
}

// Defined here, where Slot is a complete type, which unique_ptr needs in order to delete it.
TileControlsManager::~TileControlsManager() = default;

std::vector<QWidget*> TileControlsManager::panels() const {
    std::vector<QWidget*> result;
    for (const auto& slot : panels_) {
        result.push_back(slot->panel.get());
    }
    return result;
}

// Gives null for an index past the pool or a slot with no view yet. A hidden slot still returns
// the last view it had.
HandleView* TileControlsManager::handle(std::size_t panel) const {
    return panel < panels_.size() ? panels_[panel]->view : nullptr;
}

// The `act` given here is stored in the handles this call builds. A handle whose shown part is
// unchanged keeps the one it was built with.
void TileControlsManager::update(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings,
                                 Act act) {
    if (!settings.isEnabled || platform_.screens.screens().empty()) {
        hide();
        return;
    }
    const std::vector<TileHandlePlan::Spec> specs = TileHandlePlan::specs(overlays, settings);

    // The pool only grows. After five specs and then three, slots 3 and 4 stay allocated and are
    // hidden in the loop below.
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
    // Without this, the key of a vanished handle would stay in the set and could open a later
    // handle of the same name.
    std::erase_if(openKeys_, [&](const std::string& key) { return !stillPlaced.contains(key); });

    // The stacking of windows can change with no update, hence the repeated check. A timer already
    // held is kept, so frequent updates don't keep putting off its next tick.
    if (!watch_.isHeld() && !specs.empty()) {
        watch_ = platform_.runLoop.every(secondsSpan(0.5), [this] { showOnlyWhereTheWindowIsOnTop(); });
    }

    const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
    for (std::size_t j = 0; j < panels_.size(); ++j) {
        Slot& slot = *panels_[j];
        if (j >= specs.size()) {
            slot.panel->hide();
            slot.showing.reset();
            continue;
        }
        const TileHandlePlan::Shown& shown = specs[j].shown;
        const TileHandlePlan::Placed& placed = specs[j].placed;
        // An empty optional differs from any value, so new slots and slots that were hidden always
        // take this branch.
        if (slot.showing != shown) {
            LookFont::registerFonts();
            // This must be the same key as placed.key: setOpen stores it, and the choice of frame
            // below looks it up by placed.key.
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
            LookRoot::install(*slot.panel, LookRoot::palette(shown.appearance, environment), false);
            slot.view->setGeometry(0, 0, slot.panel->width(), slot.panel->height());
            slot.view->show();
            slot.showing = shown;
        }
        // Read at every update, so a change of the setting reaches the handles already up.
        slot.view->setReduceMotion(environment.reduceMotion);
        setFrame(*slot.panel, openKeys_.contains(placed.key) ? placed.open : placed.closed);
        // Done again after setFrame, since the panel may just have changed size and has no layout
        // to stretch its child.
        slot.view->setGeometry(0, 0, slot.panel->width(), slot.panel->height());
    }
    showOnlyWhereTheWindowIsOnTop();
}

// Clearing every showing makes the next update build all the handles afresh, and clearing
// openKeys_ makes them start closed. Panels and views stay allocated.
void TileControlsManager::hide() {
    watch_.cancel();
    placed_.clear();
    openKeys_.clear();
    for (const auto& slot : panels_) {
        slot->showing.reset();
        slot->panel->hide();
    }
}

void TileControlsManager::showOnlyWhereTheWindowIsOnTop() {
    const std::int32_t self = platform_.process.pid();
    // One reading of the window list for every handle: this runs twice a second.
    std::optional<std::optional<std::vector<WindowListEntry>>> list;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        QWidget& panel = *panels_[i]->panel;
        if (i >= placed_.size() || !placed_[i].front) {
            panel.hide();
            continue;
        }
        // The outer optional tells whether the list has been read in this pass, the inner one
        // whether the reading gave a list. With no handle to judge, nothing is read.
        if (!list) {
            list = platform_.windowList.onScreenWindows();
        }
        const std::optional<Occlusion::Seen> seen =
            *list ? Occlusion::topWindow(**list, placed_[i].point, self) : std::nullopt;
        if (TileHandlePlan::isOnTop(placed_[i], seen)) {
            // Raised only on the way from hidden to shown, so a panel already up isn't restacked
            // at every tick.
            if (!panel.isVisible()) {
                panel.show();
                panel.raise();
            }
        } else {
            panel.hide();
        }
    }
}

// The key is recorded before the search, so the next update picks the same frame. If no placed
// handle has the key, nothing is resized and that update drops it again.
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
    // The position in placed_ is also the slot's number, as update() fills both in the same order.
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
