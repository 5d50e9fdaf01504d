#include "TilerUI/OverlayManager.h"

#include "TilerSystem/Occlusion.h"

#include <QApplication>

namespace brivola {

OverlayManager::OverlayManager(Platform platform) : platform_(platform) {}

OverlayManager::~OverlayManager() = default;

void OverlayManager::update(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings) {
    const bool hasScreens = !platform_.screens.screens().empty();
    const OverlayPlan plan =
        OverlayPlanner::plan(overlays, settings, hasScreens, [this](const OverlayFront& front) {
            return Occlusion::windowNumber(platform_, front.pid, front.frame, OverlayPlanner::frontSlack);
        });
    if (plan.empty()) {
        hide();
        return;
    }
    place(plains_, plan.plains);
    place(borders_, plan.borders);
    place(veils_, plan.veils);

    for (std::size_t i = 0; i < plan.plains.size(); ++i) {
        plains_.windows[i]->lower();
    }
    // A border or veil goes directly above its tile's front window, so that a floating window or a dialog
    // over the tile stays clear of it. Borders go first, so each veil lands between its window and its
    // border.
    const std::vector<OverlayView*> frontBorders = order(borders_, plan.borders);
    const std::vector<OverlayView*> frontVeils = order(veils_, plan.veils);
    // The rest go in front of every window, a tile's border over its veil. Raising them again on each
    // update also keeps them in front where no window manager does.
    for (OverlayView* window : frontVeils) {
        window->raise();
    }
    for (OverlayView* window : frontBorders) {
        window->raise();
    }
    // The overlays belong below this program's own floating panels and notices.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
            dynamic_cast<OverlayView*>(window) == nullptr) {
            window->raise();
        }
    }
}

void OverlayManager::hide() {
    for (Pool* pool : {&borders_, &veils_, &plains_}) {
        for (const std::unique_ptr<OverlayView>& window : pool->windows) {
            window->hide();
        }
    }
}

std::vector<OverlayView*> OverlayManager::windows(OverlayStyle::Kind kind) const {
    std::vector<OverlayView*> list;
    for (const std::unique_ptr<OverlayView>& window : pool(kind).windows) {
        list.push_back(window.get());
    }
    return list;
}

void OverlayManager::place(Pool& pool, const std::vector<OverlayPlacement>& placements) {
    while (pool.windows.size() < placements.size()) {
        pool.windows.push_back(std::make_unique<OverlayView>(pool.kind));
    }
    for (std::size_t i = 0; i < pool.windows.size(); ++i) {
        if (i < placements.size()) {
            pool.windows[i]->place(placements[i].frame, placements[i].style);
        } else {
            pool.windows[i]->hide();
        }
    }
}

std::vector<OverlayView*> OverlayManager::order(Pool& pool, const std::vector<OverlayPlacement>& placements) {
    std::vector<OverlayView*> front;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        OverlayView* window = pool.windows[i].get();
        // The front window may have closed since it was looked up.
        if (!placements[i].above || !platform_.stacking.orderAbove(
                                        static_cast<std::uint64_t>(window->winId()), *placements[i].above)) {
            front.push_back(window);
        }
    }
    return front;
}

const OverlayManager::Pool& OverlayManager::pool(OverlayStyle::Kind kind) const {
    switch (kind) {
    case OverlayStyle::Kind::border:
        return borders_;
    case OverlayStyle::Kind::veil:
        return veils_;
    case OverlayStyle::Kind::plain:
        return plains_;
    }
    return borders_;
}

} // namespace brivola
