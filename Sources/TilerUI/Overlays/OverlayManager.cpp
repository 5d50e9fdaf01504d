#include "TilerUI/Overlays/OverlayManager.h"

#include "TilerSystem/Adapters/Occlusion.h"
#include "TilerUI/Overlays/OwnWindows.h"

#include <QApplication>
#include <optional>
#include <utility>

namespace brivola {

OverlayManager::OverlayManager(Platform platform) : platform_(platform) {}

OverlayManager::~OverlayManager() = default;

void OverlayManager::update(const std::vector<DisplayOverlay>& overlays, const TilerSettings& settings) {
    // Read once an update, and only when something needs it: each reading of the list costs requests on
    // X11.
    std::optional<std::optional<std::vector<WindowListEntry>>> list;
    const auto windows = [&]() -> const std::optional<std::vector<WindowListEntry>>& {
        if (!list) {
            list = platform_.windowList.onScreenWindows();
        }
        return *list;
    };
    const bool hasScreens = !platform_.screens.screens().empty();
    OverlayPlan plan = OverlayPlanner::plan(overlays, settings, hasScreens, [&](const OverlayFront& front) {
        const auto& read = windows();
        return read ? Occlusion::windowNumber(*read, front.pid, front.frame, OverlayPlanner::frontSlack)
                    : std::nullopt;
    });
    const bool composited = platform_.compositing.isActive();
    if (!composited) {
        // A veil needs a compositor to let the window below show through: without one it would black
        // the window out, so there is no dimming.
        plan.veils.clear();
    }
    if (plan.empty()) {
        hide();
        return;
    }
    place(plains_, plan.plains, composited);
    place(borders_, plan.borders, composited);
    place(veils_, plan.veils, composited);

    for (std::size_t i = 0; i < plan.plains.size(); ++i) {
        plains_.windows[i]->lower();
    }
    // Overlays without a front window go in front of every other program's window, yet below this
    // program's own: right above the frontmost other window. They go first, so that the overlays of that
    // window's own tile then land between it and them.
    bool lookedUp = false;
    std::optional<std::int64_t> frontmost;
    const auto toFront = [&](OverlayView* window) {
        if (!std::exchange(lookedUp, true)) {
            if (const auto& read = windows()) {
                frontmost = OwnWindows::frontmostForeign(*read, platform_.process.pid());
            }
        }
        if (!frontmost ||
            !platform_.stacking.orderAbove(static_cast<std::uint64_t>(window->winId()), *frontmost)) {
            window->raise();
        }
    };
    // Borders before veils throughout: each veil ends up between its window and its border.
    for (const auto& [pool, placements] :
         {std::pair{&borders_, &plan.borders}, std::pair{&veils_, &plan.veils}}) {
        for (std::size_t i = 0; i < placements->size(); ++i) {
            if (!(*placements)[i].above) {
                toFront(pool->windows[i].get());
            }
        }
    }
    // A border or veil goes directly above its tile's front window, so that a floating window or a dialog
    // over the tile, and this program's own windows, stay clear of it.
    for (const auto& [pool, placements] :
         {std::pair{&borders_, &plan.borders}, std::pair{&veils_, &plan.veils}}) {
        // The front window may have closed since it was looked up.
        for (OverlayView* window : order(*pool, *placements)) {
            toFront(window);
        }
    }
    // Where no window manager keeps them there, this program's floating panels and notices come back in
    // front of the windows a tiling pass raised.
    for (QWidget* window : OwnWindows::solid()) {
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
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

void OverlayManager::place(Pool& pool, const std::vector<OverlayPlacement>& placements, bool composited) {
    while (pool.windows.size() < placements.size()) {
        pool.windows.push_back(std::make_unique<OverlayView>(pool.kind));
    }
    for (std::size_t i = 0; i < pool.windows.size(); ++i) {
        if (i < placements.size()) {
            pool.windows[i]->place(placements[i].frame, placements[i].style, composited);
        } else {
            pool.windows[i]->hide();
        }
    }
}

std::vector<OverlayView*> OverlayManager::order(Pool& pool, const std::vector<OverlayPlacement>& placements) {
    std::vector<OverlayView*> front;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        OverlayView* window = pool.windows[i].get();
        if (placements[i].above && !platform_.stacking.orderAbove(static_cast<std::uint64_t>(window->winId()),
                                                                  *placements[i].above)) {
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
