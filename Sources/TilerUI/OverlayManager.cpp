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

    // Nothing here can stack a window directly above another program's window, so the backdrops go under
    // every window and the rest in front of all, a tile's border over its veil. Raising again on each
    // update also keeps them in front where no window manager does.
    for (std::size_t i = 0; i < plan.plains.size(); ++i) {
        plains_.windows[i]->lower();
    }
    for (std::size_t i = 0; i < plan.veils.size(); ++i) {
        veils_.windows[i]->raise();
    }
    for (std::size_t i = 0; i < plan.borders.size(); ++i) {
        borders_.windows[i]->raise();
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
