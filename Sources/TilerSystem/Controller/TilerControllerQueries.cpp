/*
 * Answers questions about the current layout, such as names, capacities, app lists, overlays and
 * the window switcher, without changing the controller's members. The answers combine two sources:
 * state kept by the passes (boards, fits, known windows, focus, workspaces) and displays and
 * window frames asked from the platform at the time of the call. A board can therefore briefly
 * disagree with a live frame, and lookups that find nothing lead to a skipped entry, an empty
 * optional or a fallback value. Displays are matched by their key throughout.
 */
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/ScreenGeometry.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace brivola {

namespace {

// Names as the user's language sorts them, capitals and small letters alike. Case is folded first: some
// locales (the POSIX one among them) sort every capital before every small letter.
void sortByName(std::vector<ScreenApp>& rows) {
    // Each row travels with its folded name, so folding happens once per row and not again in each
    // comparison.
    std::vector<std::pair<icu::UnicodeString, ScreenApp>> keyed;
    keyed.reserve(rows.size());
    for (ScreenApp& row : rows) {
        icu::UnicodeString folded = icu::UnicodeString::fromUTF8(row.name);
        folded.foldCase();
        keyed.emplace_back(std::move(folded), std::move(row));
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    // Without a usable collator the folded names are compared directly, so the list still comes
    // out in a fixed order. The two branches never mix within one sort, because status and
    // collator no longer change.
    const auto less = [&](const auto& a, const auto& b) -> bool {
        if (U_FAILURE(status) || !collator) {
            return (a.first < b.first) != 0;
        }
        UErrorCode compared = U_ZERO_ERROR;
        return collator->compare(a.first, b.first, compared) == UCOL_LESS;
    };
    // "Mail" and "mail" fold to the same key and compare equal; stability keeps them in the order
    // they arrived in.
    std::stable_sort(keyed.begin(), keyed.end(), less);
    // The elements left here were moved from above; they have to go before the sorted rows are
    // appended.
    rows.clear();
    for (auto& [folded, row] : keyed) {
        rows.push_back(std::move(row));
    }
}

} // namespace

// During a pass this reuses the app list that the pass has already read; outside one, reconcile
// has reset passApps_ and the workspace is asked. An unknown pid and an app without a name both
// end in the identity.
std::string TilerController::appName(std::int32_t pid, const std::string& identity) const {
    const auto named = [&](const std::vector<RunningApp>& apps) -> std::optional<std::string> {
        for (const RunningApp& app : apps) {
            if (app.pid == pid) {
                return app.localizedName;
            }
        }
        return std::nullopt;
    };
    const std::optional<std::string> name =
        passApps_ ? named(*passApps_) : named(platform_.workspace.runningApps());
    return name.value_or(identity);
}

ScreenPrefs TilerController::prefs(const std::optional<std::string>& displayKey) const {
    // Without a screen the interface shows the plain starting layout, not the remembered defaults.
    return displayKey ? settings_.memory.prefs(*displayKey) : ScreenPrefs{};
}

// Unlike prefs, this reports a missing active display as an empty result, so the caller can tell
// it from a screen with plain settings.
std::optional<ScreenPrefs> TilerController::prefsForActiveDisplay() const {
    const std::optional<std::string> key = activeDisplayKey();
    if (!key) {
        return std::nullopt;
    }
    return settings_.memory.prefs(*key);
}

// Gives what the style can hold on the screen, without the cap by the preferred count that
// followHomes applies to new boards. A key that matches no display falls back to the first one,
// and having no display at all yields absoluteMax.
std::int64_t TilerController::capacity(LayoutStyle style,
                                       const std::optional<std::string>& displayKey) const {
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    if (displays.empty()) {
        return LayoutEngine::absoluteMax;
    }
    auto chosen = displays.begin();
    if (displayKey) {
        const auto match = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& display) {
            return display.key == *displayKey;
        });
        if (match != displays.end()) {
            chosen = match;
        }
    }
    return LayoutEngine::capacity(style, ScreenTraits{chosen->usable});
}

std::optional<std::string> TilerController::fitNote(const std::optional<std::string>& displayKey) const {
    if (!displayKey) {
        return std::nullopt;
    }
    return fits_.note(*displayKey);
}

// Counts windows by where their frame lies now, not by board, so floating windows count too. An
// app whose windows are all parked, minimized, on another space or on another screen gets no row.
std::vector<TilerController::ScreenApp>
TilerController::apps(const std::optional<std::string>& displayKey) const {
    const std::optional<std::string> key = displayKey ? displayKey : activeDisplayKey();
    if (!key) {
        return {};
    }
    // The frames of all displays are needed, since a window is first assigned to one of them and
    // only then compared with the wanted key.
    const std::vector<ScreenGeometry::DisplayFrame> screens = Displays::fullFrames(Displays::all(platform_));

    struct Count {
        int windows = 0;
        std::int32_t pid = 0;
    };
    std::map<std::string, Count> counts;
    for (const auto& [id, entry] : windows_.entries()) {
        // The two set lookups come first, so parked windows and those of other spaces are dropped
        // before the platform is asked anything.
        if (parking_.isParked(id) || otherSpace_.contains(id) || entry.ax.isMinimized(platform_)) {
            continue;
        }
        const std::optional<TileRect> frame = entry.ax.frame(platform_);
        // A window that belongs to no display gives an empty optional, which never equals the key,
        // so it is skipped as well.
        if (!frame || ScreenGeometry::display(*frame, screens) != *key) {
            continue;
        }
        // Only the first window of a bundle inserts the entry and sets the pid used for the name.
        // Three windows of one bundle go from 0 to 1, 2 and 3, even if they come from different
        // processes.
        auto [count, added] = counts.try_emplace(entry.bundle, Count{0, entry.pid});
        ++count->second.windows;
    }

    std::vector<ScreenApp> rows;
    rows.reserve(counts.size());
    for (const auto& [bundle, count] : counts) {
        rows.push_back(ScreenApp{bundle, appName(count.pid, bundle), count.windows,
                                 !settings_.policy.excludedApps.contains(bundle)});
    }
    sortByName(rows);
    return rows;
}

std::int64_t TilerController::displayCount() const {
    return static_cast<std::int64_t>(Displays::all(platform_).size());
}

std::vector<DisplayOverlay> TilerController::displayOverlays() const {
    // The tiles are the other tiler's: nothing of ours is drawn over them.
    if (standingAsideFor_) {
        return {};
    }
    const std::optional<std::string> activeKey =
        hover_.lastFocused() ? boardKeyOf(*hover_.lastFocused()) : std::nullopt;
    const auto tileOf = [](const TileBoard& board, WindowId window) -> std::optional<int> {
        if (const std::optional<std::int64_t> tile = board.tile(window)) {
            return static_cast<int>(*tile);
        }
        return std::nullopt;
    };

    std::vector<DisplayOverlay> overlays;
    for (const DisplayInfo& display : Displays::all(platform_)) {
        const auto tiles = fits_.tiles().find(display.key);
        const auto board = boards_.find(display.key);
        // An overlay needs both fitted tiles and a board; a display that has not been laid out yet
        // has none.
        if (tiles == fits_.tiles().end() || tiles->second.empty() || board == boards_.end()) {
            continue;
        }
        DisplayOverlay overlay;
        overlay.display = display;
        overlay.tiles = tiles->second;
        if (activeKey == display.key && hover_.lastFocused()) {
            overlay.active = tileOf(board->second, *hover_.lastFocused());
        }
        const auto& stacks = board->second.tiles();
        // The three lists get one entry per stack, empty ones included, so the same index means
        // the same tile in each. Skipping a push would shift all later tiles.
        for (std::size_t tile = 0; tile < stacks.size(); ++tile) {
            // Stays empty when the stack is empty, its front window is no longer known or its
            // frame does not answer.
            std::optional<OverlayFront> front;
            if (!stacks[tile].empty()) {
                if (const auto entry = windows_.entries().find(stacks[tile].front());
                    entry != windows_.entries().end()) {
                    if (const std::optional<TileRect> frame = entry->second.ax.frame(platform_)) {
                        front = OverlayFront{entry->second.pid, *frame};
                    }
                }
            }
            overlay.fronts.push_back(front);
            overlay.stackSizes.push_back(static_cast<int>(stacks[tile].size()));
            // A 0 here can be the first position or no front at all; the stack size tells them
            // apart.
            overlay.stackFronts.push_back(
                static_cast<int>(board->second.frontPosition(static_cast<std::int64_t>(tile)).value_or(0)));
        }
        overlay.isClean = cleanSpace_.contains(display.key);
        if (const auto focus = focusMode_.find(display.key); focus != focusMode_.end()) {
            overlay.focusTile = tileOf(board->second, focus->second);
        }
        overlays.push_back(std::move(overlay));
    }
    return overlays;
}

std::optional<SwitcherModel> TilerController::makeSwitcher(bool forward) const {
    std::vector<DisplayInfo> displays = Displays::all(platform_);
    // Screens run from left to right: displays at x 1920 and 0 are ordered 0, 1920.
    std::stable_sort(displays.begin(), displays.end(),
                     [](const DisplayInfo& a, const DisplayInfo& b) { return a.full.x < b.full.x; });
    const std::vector<ScreenGeometry::DisplayFrame> screens = Displays::fullFrames(displays);
    std::vector<std::string> order;
    for (const DisplayInfo& display : displays) {
        order.push_back(display.key);
    }

    std::vector<SwitcherItem> items;
    for (const auto& [id, entry] : windows_.entries()) {
        const std::optional<std::int64_t> owner = workspaces_.owner(id);
        // A window that no workspace owns is kept; only one owned by another workspace is left
        // out. Minimized windows also stay, with their state passed along in the item.
        if ((owner && *owner != workspaces_.current()) || otherSpace_.contains(id)) {
            continue;
        }
        const WindowTraits traits = entry.ax.traits(platform_, entry.bundle);
        if (traits.role != WindowRole::standard) {
            continue;
        }
        const std::optional<TileRect> frame = entry.ax.frame(platform_);
        if (!frame) {
            continue;
        }
        const std::optional<std::string> screen = ScreenGeometry::display(*frame, screens);
        if (!screen) {
            continue;
        }
        items.push_back(
            SwitcherItem{id, *screen, appName(entry.pid, entry.bundle), traits.title, traits.isMinimized});
    }
    if (items.empty()) {
        return std::nullopt;
    }
    return SwitcherModel(std::move(items), windows_.recency(), order, hover_.lastFocused(), !forward);
}

// The number is the place in the platform's order, counted from 1, not the left-to-right order of
// the switcher: index 2 of three displays gives "Screen 3".
std::string TilerController::displayName(const std::string& displayKey) const {
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    const auto match = std::find_if(displays.begin(), displays.end(),
                                    [&](const DisplayInfo& display) { return display.key == displayKey; });
    if (match == displays.end()) {
        return "Screen";
    }
    if (displays.size() == 1) {
        return "This screen";
    }
    return "Screen " + std::to_string(match - displays.begin() + 1);
}

// Asks the boards one by one. A key returned here belongs to an existing board, which
// bringFocusedToFront relies on when it calls at().
std::optional<std::string> TilerController::boardKeyOf(WindowId window) const {
    for (const auto& [key, board] : boards_) {
        if (board.contains(window)) {
            return key;
        }
    }
    return std::nullopt;
}

bool TilerController::isCleanSpace(const std::string& displayKey) const {
    return cleanSpace_.contains(displayKey);
}

} // namespace brivola
