/*
 * Turns shortcuts, menu choices and requests from the interface into changes of the tiling state.
 * The usual path is the same: find the screen or focused window concerned, edit the settings, a
 * board or a per-screen mode, add the screen's key to `pending_`, and let `reconcile` carry the
 * change to the windows. Two notions of the current window are in use. `focusedID` asks the
 * desktop at that moment, while `activeDisplayKey` starts from the window `hover_` last noted and
 * falls back to the pointer. When no screen or window is found, an action returns without touching
 * the layout.
 */
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/MainShare.h"
#include "TilerCore/ScreenGeometry.h"
#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <cstddef>

namespace brivola {

namespace {

// An empty result means the action is not a layout choice, which lets `perform` go on to its other
// cases.
std::optional<LayoutStyle> layoutStyle(TilerAction action) {
    switch (action) {
    case TilerAction::layoutGrid:
        return LayoutStyle::grid;
    case TilerAction::layoutColumns:
        return LayoutStyle::columns;
    case TilerAction::layoutRows:
        return LayoutStyle::rows;
    case TilerAction::layoutSide:
        return LayoutStyle::side;
    default:
        return std::nullopt;
    }
}

// Returns a copy, because `swap` passes in a temporary list; a pointer or reference into it would
// dangle.
std::optional<DisplayInfo> displayWithKey(const std::vector<DisplayInfo>& displays, const std::string& key) {
    for (const DisplayInfo& display : displays) {
        if (display.key == key) {
            return display;
        }
    }
    return std::nullopt;
}

} // namespace

// Layout and count actions return early because `changeTargets` records and saves them itself;
// falling through would count each key press twice.
void TilerController::perform(TilerAction action) {
    if (const auto style = layoutStyle(action)) {
        setStyle(*style, std::nullopt, ActivityStats::Input::keyboard);
        return;
    }
    if (const auto count = windowCount(action)) {
        setCount(*count, std::nullopt, ActivityStats::Input::keyboard);
        return;
    }

    settings_.activity.recordAction(ActivityStats::Input::keyboard, today(), *calendar_);
    // Several actions save nothing of their own, and some find nothing to act on: the count is kept
    // either way, so it is written before the action runs.
    persist();

    switch (action) {
    case TilerAction::toggleTiling:
        // Read after the save above, which may have merged in another copy's changes, so the
        // toggle flips the value as it stands now.
        setEnabled(!settings_.isEnabled);
        break;
    case TilerAction::retile:
        retile();
        break;
    case TilerAction::cheatSheet:
        if (onUIRequest) {
            onUIRequest(UIRequest::cheatSheet());
        }
        break;
    case TilerAction::makePrimary:
        withFocused([this](WindowId id, const std::string& key) {
            // `at` finds the board because `withFocused` passes only the key of a board that holds
            // the window.
            boards_.at(key).makePrimary(id);
            pending_.insert(key);
            persist();
            reconcile();
        });
        break;
    case TilerAction::toggleFloat:
        toggleFloat();
        break;
    case TilerAction::toggleFocus:
        withFocused([this](WindowId id, const std::string& key) {
            const auto mode = focusMode_.find(key);
            // Each screen has at most one window in focus mode. If window 5 has it and 7 is
            // focused, the action hands it to 7; pressed again on 7, it ends the mode.
            if (mode != focusMode_.end() && mode->second == id) {
                focusMode_.erase(mode);
            } else {
                focusMode_[key] = id;
            }
            pending_.insert(key);
            persist();
            reconcile();
        });
        break;
    case TilerAction::swapLeft:
        swap(Direction::left);
        break;
    case TilerAction::swapRight:
        swap(Direction::right);
        break;
    case TilerAction::swapUp:
        swap(Direction::up);
        break;
    case TilerAction::swapDown:
        swap(Direction::down);
        break;
    case TilerAction::moveToNextScreen:
        moveToNextScreen();
        break;
    case TilerAction::nextInTile:
        cycle(true);
        break;
    case TilerAction::previousInTile:
        cycle(false);
        break;
    case TilerAction::tabView:
    case TilerAction::tabViewBack:
        if (onUIRequest) {
            onUIRequest(UIRequest::switcher(action == TilerAction::tabView));
        }
        break;
    case TilerAction::dimOthers:
        // Checked before the edit, so the stored setting stays as it was while no veil could be
        // shown.
        if (!canDim()) {
            announceNoDimming(activeDisplayKey());
            break;
        }
        update([](TilerSettings& settings) { settings.dimOthers = !settings.dimOthers; });
        break;
    case TilerAction::cleanSpace:
        toggleCleanSpace();
        break;
    case TilerAction::growMain:
        stepMainShare(+1);
        break;
    case TilerAction::shrinkMain:
        stepMainShare(-1);
        break;
    case TilerAction::resetSizes:
        // Resets the active screen alone, even when the settings are the same on every screen.
        if (const auto key = activeDisplayKey()) {
            settings_.memory.resetSizes(*key);
            pending_.insert(*key);
            persist();
            reconcile();
        }
        break;
    // The layout and count actions were dealt with before the switch.
    default:
        break;
    }
}

void TilerController::setStyle(LayoutStyle style, const std::optional<std::string>& displayKey,
                               ActivityStats::Input input) {
    changeTargets(displayKey, input,
                  [this, style](const std::string& target) { settings_.memory.setStyle(style, target); });
}

void TilerController::setCount(std::int64_t count, const std::optional<std::string>& displayKey,
                               ActivityStats::Input input) {
    changeTargets(displayKey, input,
                  [this, count](const std::string& target) { settings_.memory.setCount(count, target); });
}

// One call counts as one action however many screens it reaches: with three screens sharing their
// settings, `change` runs three times and the count rises by one. Without a screen to act on,
// nothing is counted or saved.
void TilerController::changeTargets(const std::optional<std::string>& displayKey, ActivityStats::Input input,
                                    const std::function<void(const std::string&)>& change) {
    const auto key = displayKey ? displayKey : activeDisplayKey();
    if (!key) {
        return;
    }
    settings_.activity.recordAction(input, today(), *calendar_);
    for (const std::string& target : targets(*key)) {
        change(target);
        pending_.insert(target);
    }
    // The frames first: the user waits for them, not for the file.
    reconcile();
    persist();
}

// Works on the list of excluded apps, hence the inversion: tiling an app removes it from the list.
// Asking for the state an app already has leaves the set unchanged, so `update` neither saves nor
// signals.
void TilerController::setTiled(bool on, const std::string& bundle) {
    update([on, &bundle](TilerSettings& settings) {
        if (on) {
            settings.policy.excludedApps.erase(bundle);
        } else {
            settings.policy.excludedApps.insert(bundle);
        }
    });
}

// Drops what was learned about every known window's size and marks every board, so the next layout
// starts without the old minimum sizes. The order of windows on the boards is not touched.
void TilerController::retile() {
    for (const auto& [id, entry] : windows_.entries()) {
        learner_.forget(id);
    }
    for (const auto& [key, board] : boards_) {
        pending_.insert(key);
    }
    reconcile();
}

// Focus mode and clean space end on this screen only, but dimming is one setting for the whole
// desktop and goes off everywhere.
void TilerController::restoreNormal(const std::optional<std::string>& displayKey) {
    const auto key = displayKey ? displayKey : activeDisplayKey();
    if (!key) {
        return;
    }
    focusMode_.erase(*key);
    cleanSpace_.erase(*key);
    if (settings_.dimOthers) {
        update([](TilerSettings& settings) { settings.dimOthers = false; });
    }
    pending_.insert(*key);
    persist();
    reconcile();
}

// Brings one window to the user: it is restored first if minimised, then its application is
// activated, and then this window is focused and raised among the application's others. An unknown
// id is ignored.
void TilerController::activate(WindowId window) {
    const auto entry = windows_.entries().find(window);
    if (entry == windows_.entries().end()) {
        return;
    }
    // Copied: the state-change signal below may reach code that changes the entries.
    const Entry target = entry->second;
    if (target.ax.isMinimized(platform_)) {
        target.ax.setMinimized(platform_, false);
    }
    platform_.workspace.activate(target.pid);
    target.ax.focus(platform_);
    target.ax.raise(platform_);
    // Noted before the signal, so a listener that asks for the active screen already gets this
    // window's.
    hover_.noteFocused(window);
    if (onStateChange) {
        onStateChange();
    }
}

// Empty only when there is no display at all; a pointer outside all of them yields the first one.
std::optional<std::string> TilerController::pointerDisplayKey() const {
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    if (const auto under = Displays::underPointer(platform_, displays)) {
        return under->key;
    }
    if (!displays.empty()) {
        return displays.front().key;
    }
    return std::nullopt;
}

// A last focused window without a tile, such as a floating one, is on no board, so the screen
// under the pointer is taken instead.
std::optional<std::string> TilerController::activeDisplayKey() const {
    if (hover_.lastFocused()) {
        if (std::optional<std::string> key = boardKeyOf(*hover_.lastFocused())) {
            return key;
        }
    }
    return pointerDisplayKey();
}

// With shared settings the given key is ignored and the displays connected now are returned, which
// may be none.
std::vector<std::string> TilerController::targets(const std::string& displayKey) const {
    if (!settings_.sameOnEveryScreen) {
        return {displayKey};
    }
    std::vector<std::string> keys;
    for (const DisplayInfo& display : Displays::all(platform_)) {
        keys.push_back(display.key);
    }
    return keys;
}

// Empty both when nothing has the focus and when the focused window is not in the registry.
std::optional<WindowId> TilerController::focusedID() const {
    const auto element = WindowCatalog::focusedWindow(platform_);
    if (!element) {
        return std::nullopt;
    }
    return windows_.idOf(ElementKey{*element});
}

void TilerController::withFocused(const std::function<void(WindowId, const std::string&)>& body) {
    const auto focused = focusedID();
    if (!focused) {
        return;
    }
    // A copy of the key: the body may add or drop boards.
    if (const std::optional<std::string> key = boardKeyOf(*focused)) {
        body(*focused, *key);
    }
}

// Uses `focusedID` and not `withFocused`: a floating window is on no board, so `withFocused` would
// skip it and it could never be given a tile again. No screen is marked here; the pass works out
// the window's home anew.
void TilerController::toggleFloat() {
    const auto focused = focusedID();
    if (!focused) {
        return;
    }
    const WindowId id = *focused;
    const bool floating = !userFloating_.contains(id);
    if (floating) {
        userFloating_.insert(id);
    } else {
        userFloating_.erase(id);
    }
    announceFloat(id, floating);
    reconcile();
}

// Purely informative, so it gives up quietly when the notice is switched off, the window is
// unknown or its frame cannot be read.
void TilerController::announceFloat(WindowId window, bool floating) {
    if (!settings_.floatNotice) {
        return;
    }
    const auto entry = windows_.entries().find(window);
    if (entry == windows_.entries().end()) {
        return;
    }
    const auto frame = entry->second.ax.frame(platform_);
    if (!frame) {
        return;
    }
    // The identity stands in as the name unless the running process with the same id offers a
    // localised one.
    std::string name = entry->second.bundle;
    for (const RunningApp& app : platform_.workspace.runningApps()) {
        if (app.pid == entry->second.pid && app.localizedName) {
            name = *app.localizedName;
            break;
        }
    }
    std::vector<ScreenGeometry::DisplayFrame> screens;
    for (const DisplayInfo& display : Displays::all(platform_)) {
        screens.push_back({display.key, display.full});
    }
    // A frame that matches no screen still gets its notice, on the first screen.
    auto display = ScreenGeometry::display(*frame, screens);
    if (!display && !screens.empty()) {
        display = screens.front().key;
    }
    if (!display || !onUIRequest) {
        return;
    }
    if (floating) {
        onUIRequest(UIRequest::floatHUD("Floating", name + " is left where it is", *display));
    } else {
        onUIRequest(UIRequest::floatHUD("Back in the layout", name + " has a tile again", *display));
    }
}

// Shown whatever `floatNotice` says, since it answers a key press that otherwise would seem to do
// nothing.
void TilerController::announceNoDimming(const std::optional<std::string>& displayKey) {
    std::optional<std::string> display = displayKey;
    if (!display) {
        if (const std::vector<DisplayInfo> displays = Displays::all(platform_); !displays.empty()) {
            display = displays.front().key;
        }
    }
    if (display && onUIRequest) {
        onUIRequest(UIRequest::floatHUD("No dimming", DimmingAvailability::unavailable, *display));
    }
}

// Moves the active screen one place along `allMainShares` and stops at either end without
// wrapping. In a list of five, growing from index 4 asks for 5 and is clamped back to 4. A share
// not in the list gets the index one past the end, so a step either way lands on the last entry.
void TilerController::stepMainShare(std::int64_t step) {
    const auto key = activeDisplayKey();
    if (!key) {
        return;
    }
    const MainShare current = settings_.memory.prefs(*key).mainShare;
    const auto at = std::find(allMainShares.begin(), allMainShares.end(), current);
    const auto index = static_cast<std::int64_t>(at - allMainShares.begin());
    const auto last = static_cast<std::int64_t>(allMainShares.size()) - 1;
    const auto next = std::clamp<std::int64_t>(index + step, 0, last);
    settings_.memory.setMainShare(allMainShares[static_cast<std::size_t>(next)], *key);
    pending_.insert(*key);
    persist();
    reconcile();
}

// Turning clean space on also puts the last focused window in focus mode, and turning it off ends
// that mode, whichever window holds it by then.
void TilerController::toggleCleanSpace() {
    const auto key = activeDisplayKey();
    if (!key) {
        return;
    }
    if (cleanSpace_.contains(*key)) {
        cleanSpace_.erase(*key);
        focusMode_.erase(*key);
    } else {
        const auto board = boards_.find(*key);
        // The active screen may have come from the pointer, in which case the last focused window
        // is not on its board. Clean space is then refused, as it would have no window of this
        // screen to keep.
        if (!hover_.lastFocused() || board == boards_.end() ||
            !board->second.contains(*hover_.lastFocused())) {
            return;
        }
        cleanSpace_.insert(*key);
        focusMode_[*key] = *hover_.lastFocused();
    }
    pending_.insert(*key);
    persist();
    reconcile();
}

// Exchanges the focused window with the front window of the tile next to its own. The neighbour is
// found from the tile rectangles as they would be laid out now, not from where the windows stand.
void TilerController::swap(Direction direction) {
    withFocused([this, direction](WindowId id, const std::string& key) {
        // A board can outlast its display; without the display there are no rectangles to compare.
        const auto display = displayWithKey(Displays::all(platform_), key);
        if (!display) {
            return;
        }
        TileBoard& board = boards_.at(key);
        const auto own = board.tile(id);
        if (!own) {
            return;
        }
        const auto neighbour = ScreenGeometry::neighbour(*own, tileRects(board, *display), direction);
        // The index comes from the list of rectangles and is about to be used on the board's
        // tiles, so it is checked against their number first.
        if (!neighbour || *neighbour < 0 || *neighbour >= static_cast<std::int64_t>(board.tiles().size())) {
            return;
        }
        const auto& stack = board.tiles()[static_cast<std::size_t>(*neighbour)];
        if (stack.empty()) {
            return;
        }
        board.swap(id, stack.front());
        pending_.insert(key);
        persist();
        reconcile();
    });
}

void TilerController::cycle(bool forward) {
    withFocused([this, forward](WindowId id, const std::string& key) {
        // The board turns its stack and returns the window now in front; an empty result means
        // there is nothing to bring forward.
        const auto front = boards_.at(key).cycle(id, forward);
        if (!front) {
            return;
        }
        pending_.insert(key);
        persist();
        // Focus goes first: the pass brings the focused window to the front of its stack, and it must
        // find the new front there, not the one just sent back.
        activate(*front);
        reconcile();
    });
}

// Goes through the displays in listed order and wraps round: with three, a window on the third
// moves to the first. A single display leaves it where it is.
void TilerController::moveToNextScreen() {
    withFocused([this](WindowId id, const std::string& key) {
        const std::vector<DisplayInfo> displays = Displays::all(platform_);
        if (displays.size() < 2) {
            return;
        }
        const auto own = std::find_if(displays.begin(), displays.end(),
                                      [&key](const DisplayInfo& display) { return display.key == key; });
        if (own == displays.end()) {
            return;
        }
        const DisplayInfo& next = std::next(own) == displays.end() ? displays.front() : *std::next(own);

        // Closed on the old board before it is opened on the new one, so that the window is never
        // on two boards and `boardKeyOf` has one answer.
        boards_.at(key).close(id);
        if (!boards_.contains(next.key)) {
            const ScreenPrefs prefs = settings_.memory.prefs(next.key);
            // A new board takes the smaller of what the layout can hold and the count the user
            // chose, but at least one tile. Room for 6 and a count of 4 give 4; a result of 0
            // becomes 1.
            const std::int64_t capacity =
                std::min(LayoutEngine::capacity(prefs.style, ScreenTraits{next.usable}), prefs.count);
            boards_.emplace(next.key, TileBoard(std::max<std::int64_t>(1, capacity), settings_.newWindow,
                                                settings_.whenFull));
        }
        // The window still stands on the old screen when the pass starts, so its frame alone would
        // point back there; the new home is recorded for it.
        forcedHome_[id] = next.key;
        boards_.at(next.key).open(id, std::nullopt);
        // Both screens need a layout: the old one to close the gap, the new one to make room.
        pending_.insert(key);
        pending_.insert(next.key);
        reconcile();
    });
}

} // namespace brivola
