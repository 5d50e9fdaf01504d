#include "TilerSystem/Controller/TilerController.h"

#include <cstddef>

namespace brivola {

void TilerController::tileAction(const TileAction& action, const std::string& displayKey, std::int64_t tile) {
    // A handle drawn before the last change may name a board, tile or window that is gone.
    const auto found = boards_.find(displayKey);
    if (found == boards_.end() || tile < 0 ||
        tile >= static_cast<std::int64_t>(found->second.tiles().size())) {
        return;
    }
    const std::string key = displayKey;
    TileBoard& board = found->second;
    const auto& stack = board.tiles()[static_cast<std::size_t>(tile)];
    if (stack.empty()) {
        return;
    }
    const WindowId front = stack.front();
    settings_.activity.recordAction(ActivityStats::Input::mouse, today(), *calendar_);

    const auto finish = [this, &key] {
        pending_.insert(key);
        persist();
        reconcile();
    };
    // Shows a window that just came to the front of its stack. Focus goes before the pass, which brings
    // the focused window to the front of its stack and would otherwise bring the old front back.
    const auto finishShowing = [this, &key](WindowId window) {
        pending_.insert(key);
        persist();
        activate(window);
        reconcile();
    };
    const auto toggleFocusMode = [this, &key, front] {
        const auto mode = focusMode_.find(key);
        if (mode != focusMode_.end() && mode->second == front) {
            focusMode_.erase(mode);
            return false;
        }
        focusMode_[key] = front;
        return true;
    };

    switch (action.kind) {
    case TileAction::Kind::show: {
        const std::vector<WindowId> order = board.stackOrder(tile);
        if (action.index < 0 || static_cast<std::size_t>(action.index) >= order.size()) {
            // The count is kept even when the chip is stale.
            persist();
            return;
        }
        const WindowId chosen = order[static_cast<std::size_t>(action.index)];
        board.bringToFront(chosen);
        finishShowing(chosen);
        break;
    }
    case TileAction::Kind::makeBig:
        board.makePrimary(front);
        finish();
        break;
    case TileAction::Kind::fill:
        toggleFocusMode();
        finish();
        break;
    case TileAction::Kind::floating:
        userFloating_.insert(front);
        announceFloat(front, true);
        finish();
        break;
    case TileAction::Kind::floatApp: {
        const auto entry = windows_.entries().find(front);
        if (entry == windows_.entries().end()) {
            persist();
            break;
        }
        // The rule floats the window at the pass, and every later window of its app.
        const WindowTraits traits = entry->second.ax.traits(platform_, entry->second.bundle);
        update([&traits](TilerSettings& settings) { settings.policy.addRule(traits, false); });
        announceFloat(front, true);
        finish();
        break;
    }
    case TileAction::Kind::next:
    case TileAction::Kind::previous:
        if (const auto newFront = board.cycle(front, action.kind == TileAction::Kind::next)) {
            finishShowing(*newFront);
        } else {
            persist();
        }
        break;
    case TileAction::Kind::focus:
        if (toggleFocusMode()) {
            activate(front);
        }
        finish();
        break;
    case TileAction::Kind::dim:
        if (!canDim()) {
            persist();
            announceNoDimming(key);
        } else if (settings_.dimOthers && hover_.lastFocused() == front) {
            update([](TilerSettings& settings) { settings.dimOthers = false; });
        } else {
            const bool alreadyOn = settings_.dimOthers;
            activate(front);
            update([](TilerSettings& settings) { settings.dimOthers = true; });
            if (alreadyOn) {
                // The update changed nothing and so saved nothing; the count must not be lost.
                persist();
            }
        }
        break;
    case TileAction::Kind::plain:
        if (cleanSpace_.contains(key)) {
            cleanSpace_.erase(key);
            focusMode_.erase(key);
        } else {
            activate(front);
            cleanSpace_.insert(key);
            focusMode_[key] = front;
        }
        finish();
        break;
    case TileAction::Kind::restore:
        restoreNormal(key);
        break;
    }
}

} // namespace brivola
