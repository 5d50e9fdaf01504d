#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <utility>

namespace brivola {

void TilerController::followSpace(const std::vector<DisplayInfo>& displays) {
    const std::optional<SpaceId> current = platform_.workspace.currentSpace();
    if (current == space_) {
        return;
    }
    if (!current) {
        // Without spaces every window shows again, and finds its tile afresh.
        shelves_.clear();
        otherSpace_.clear();
        space_.reset();
        return;
    }
    if (space_) {
        SpaceShelf& away = shelves_[*space_];
        away.boards = std::exchange(boards_, {});
        away.focusMode = std::exchange(focusMode_, {});
        if (const auto back = shelves_.find(*current); back != shelves_.end()) {
            boards_ = std::move(back->second.boards);
            focusMode_ = std::move(back->second.focusMode);
            shelves_.erase(back);
        }
        // A screen that left while its space was away has no board to come back to.
        std::erase_if(boards_, [&displays](const auto& board) {
            return std::none_of(displays.begin(), displays.end(),
                                [&board](const DisplayInfo& display) { return display.key == board.first; });
        });
        // The tiles, shares and stacks on screen are the other space's: every screen is laid out again.
        for (const DisplayInfo& display : displays) {
            pending_.insert(display.key);
        }
        lastSpaceChange_ = now();
    }
    space_ = current;
}

bool TilerController::livesElsewhere(const Entry& entry) const {
    if (!space_) {
        return false;
    }
    const std::optional<SpaceId> space = platform_.workspace.spaceOf(entry.ax.element);
    return space && *space != allSpaces && *space != *space_;
}

} // namespace brivola
