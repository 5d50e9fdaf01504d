#include "TilerCore/LayoutEngine.h"
#include "TilerCore/ScreenGeometry.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>

namespace brivola {

namespace {

constexpr Duration heldButtonDelay = std::chrono::milliseconds(300);
constexpr Duration missingWindowDelay = std::chrono::milliseconds(200);
constexpr Duration elementTimeout = std::chrono::milliseconds(800);

std::string identityOf(const RunningApp& app) {
    if (app.bundleIdentifier) {
        return *app.bundleIdentifier;
    }
    return app.localizedName.value_or("unknown");
}

bool floatsByChoice(const TilingDecision& decision) {
    return decision.kind == TilingDecision::Kind::floating &&
           (decision.floatReason == TilingDecision::FloatReason::excludedApp ||
            decision.floatReason == TilingDecision::FloatReason::rule);
}

} // namespace

void TilerController::reconcile() {
    runPass();
    // Every exit of the pass, the guards' included, leaves a fresh snapshot behind.
    writeStatus();
    passApps_.reset();
    if (const std::optional<WindowId> window = parking_.takeBroughtBack()) {
        showWorkspaceOf(*window);
    }
}

void TilerController::runPass() {
    PassState pass;
    if (!passMayRun(pass)) {
        return;
    }
    handleDisplayChanges(pass.displays);
    followSpace(pass.displays);
    listWindows(pass);
    keepWindowsOfQuitApps(pass);
    forgetUnseen(pass);
    followHomes(pass);
    for (const DisplayInfo& display : pass.displays) {
        if (!pending_.contains(display.key)) {
            detectDrags(display);
        }
    }
    openArrivals(pass);
    bringFocusedToFront(pass);
    layOutChanged(pass);
}

bool TilerController::passMayRun(PassState& pass) {
    if (!settings_.isEnabled || !isAccessibilityGranted()) {
        floatSeeded_ = false;
        return false;
    }
    if (standingAsideFor_) {
        return false;
    }
    // The pointer's answer travels while the running apps are read; they serve the whole pass.
    platform_.input.askPressedMouseButtons();
    passApps_ = WindowCatalog::guiApps(platform_);
    if (platform_.input.pressedMouseButtons() != 0) {
        hands_.notePointerDown(now());
        scheduleReconcile(heldButtonDelay);
        return false;
    }
    if (stageManager_) {
        return false;
    }
    pass.displays = Displays::all(platform_);
    return !pass.displays.empty();
}

void TilerController::listWindows(PassState& pass) {
    pass.screens = Displays::fullFrames(pass.displays);
    const std::optional<WindowRef> focusedElement = WindowCatalog::focusedWindow(platform_);
    const std::int64_t currentWorkspace = workspaces_.current();
    // Asking the workspaces for each window's owner searches their lists; a new window always joins the
    // current workspace, so the windows of the others can be gathered once.
    std::set<WindowId> elsewhere;
    for (std::size_t i = 0; i < workspaces_.workspaces().size(); ++i) {
        if (static_cast<std::int64_t>(i) != currentWorkspace) {
            const std::vector<WindowId>& windows = workspaces_.workspaces()[i].windows;
            elsewhere.insert(windows.begin(), windows.end());
        }
    }

    for (const RunningApp& app : *passApps_) {
        watcher_.observe(app);
        const std::string identity = identityOf(app);
        const WindowCatalog::Listing listing = WindowCatalog::listing(platform_, app);
        std::set<WindowId> listed;
        for (const WindowRef& element : listing.elements) {
            platform_.windows.setAnswerTimeout(element, elementTimeout);
            const AXWindow ax{element};
            // One read serves the frame and the tiling decision; a window whose facts do not answer is
            // still placed by its frame alone.
            std::optional<WindowFacts> facts = ax.facts(platform_);
            const std::optional<TileRect> frame =
                facts ? std::optional(
                            TileRect{facts->frame.x, facts->frame.y, facts->frame.width, facts->frame.height})
                      : ax.frame(platform_);
            if (!frame) {
                continue;
            }
            const WindowId id = identify(element, ax, app.pid, identity);
            passFrames_[id] = *frame;
            listed.insert(id);
            pass.seen.insert(id);
            // Listed, so its desktop shows again.
            if (parking_.returned(id)) {
                if (ax.setMinimized(platform_, false) && facts) {
                    facts->isMinimized = false;
                }
                platform_.parkMarks.clearParkMark(element);
            }
            if (focusedElement && *focusedElement == element) {
                pass.focused = id;
            }
            if (elsewhere.contains(id)) {
                // Focused where it was not before: a window parked with the focus may keep it where no
                // manager moves it.
                const bool newlyFocused = pass.focused == id && hover_.lastFocused() != id;
                if (parking_.broughtBack(
                        id, [&] { return ax.isMinimized(platform_); }, newlyFocused)) {
                    parking_.noteBroughtBack(id);
                }
                continue;
            }
            chooseHome(id, facts, *frame, app, identity, pass);
        }
        bookListing(app, listed, listing, pass);
    }
}

void TilerController::chooseHome(WindowId id, const std::optional<WindowFacts>& facts, const TileRect& frame,
                                 const RunningApp& app, const std::string& identity, PassState& pass) {
    if (facts) {
        const std::optional<PlatformSize> least = facts->minimumSize;
        learner_.declare(id, least ? std::optional(TileSize{least->width, least->height}) : std::nullopt);
    }
    const TilingDecision decision =
        settings_.policy.decide(AXWindow::traits(facts.value_or(WindowFacts{}), identity));
    if (openedThisPass_.contains(id) && settings_.floatNotice && floatsByChoice(decision)) {
        const std::string detail = app.localizedName.value_or(identity) + " is left where it opens";
        const std::string key =
            ScreenGeometry::display(frame, pass.screens).value_or(pass.screens.front().key);
        if (onUIRequest) {
            onUIRequest(UIRequest::floatHUD("Floating", detail, key));
        }
    }
    if (!userFloating_.contains(id) && decision.kind == TilingDecision::Kind::tile) {
        if (const auto forced = forcedHome_.find(id); forced != forcedHome_.end()) {
            pass.homes[id] = forced->second;
        } else if (std::optional<std::string> home = ScreenGeometry::display(frame, pass.screens)) {
            pass.homes[id] = std::move(*home);
        }
    }
}

void TilerController::keepWindowsOfQuitApps(PassState& pass) {
    std::set<std::int32_t> managed;
    for (const RunningApp& app : *passApps_) {
        managed.insert(app.pid);
    }
    // Windows of applications that quit stay on their boards until the presence tracker lets them go.
    std::map<std::int32_t, std::set<WindowId>> unmanaged;
    for (const auto& [id, entry] : windows_.entries()) {
        if (!managed.contains(entry.pid)) {
            unmanaged[entry.pid].insert(id);
        }
    }
    for (const auto& [pid, known] : unmanaged) {
        const std::set<WindowId> gone = presence_.update(known, {}, true, now());
        for (const WindowId id : known) {
            if (gone.contains(id)) {
                continue;
            }
            pass.seen.insert(id);
            if (std::optional<std::string> key = boardKeyOf(id)) {
                pass.homes[id] = std::move(*key);
            }
            pass.retry = true;
        }
    }
}

void TilerController::forgetUnseen(PassState& pass) {
    otherSpace_ = std::move(pass.otherSpace);
    if (pass.focused) {
        hover_.noteFocused(*pass.focused);
        windows_.noteFocused(*pass.focused);
    }
    forget(pass.seen);
    floatSeeded_ = true;
    if (pass.retry) {
        scheduleReconcile(missingWindowDelay);
    }
}

void TilerController::followHomes(const PassState& pass) {
    for (const DisplayInfo& display : pass.displays) {
        if (boards_.contains(display.key)) {
            continue;
        }
        const ScreenPrefs prefs = settings_.memory.prefs(display.key);
        const std::int64_t capacity =
            std::min(LayoutEngine::capacity(prefs.style, ScreenTraits{display.usable}), prefs.count);
        boards_.emplace(display.key, TileBoard(capacity, settings_.newWindow, settings_.whenFull));
    }

    for (auto& [key, board] : boards_) {
        for (const WindowId window : board.windows()) {
            const auto home = pass.homes.find(window);
            if (home == pass.homes.end() || home->second != key) {
                board.close(window);
                pending_.insert(key);
            }
        }
    }
}

void TilerController::openArrivals(const PassState& pass) {
    // A board's own lookup scans its stacks, which grow with the windows; each window is looked up once.
    std::map<std::string, std::set<WindowId>> onBoard;
    for (const auto& [key, board] : boards_) {
        const std::vector<WindowId> windows = board.windows();
        onBoard[key].insert(windows.begin(), windows.end());
    }
    // Windows a returning screen claimed go back first, in their former tile order; the others follow by
    // ascending id, so older windows take the earlier tiles.
    std::vector<std::pair<WindowId, std::string>> arrivals;
    for (WindowId id : returning_) {
        if (const auto home = pass.homes.find(id); home != pass.homes.end()) {
            arrivals.emplace_back(*home);
        }
    }
    for (const auto& home : pass.homes) {
        if (std::find(returning_.begin(), returning_.end(), home.first) == returning_.end()) {
            arrivals.emplace_back(home);
        }
    }
    for (const auto& [id, key] : arrivals) {
        const auto board = boards_.find(key);
        if (board == boards_.end()) {
            continue;
        }
        const auto forced = forcedHome_.find(id);
        if (onBoard[key].contains(id)) {
            // A window already on its forced home's board has arrived; keeping the mark would pull it back
            // there for ever, whatever the user does with it later.
            if (forced != forcedHome_.end() && forced->second == key) {
                forcedHome_.erase(forced);
            }
            continue;
        }
        board->second.open(id, pass.focused);
        // Two returning screens may both claim one window: it opens, and counts, once.
        onBoard[key].insert(id);
        pending_.insert(key);
        if (forced != forcedHome_.end()) {
            forcedHome_.erase(forced);
        }
        if (cleanSpace_.contains(key)) {
            focusMode_.erase(key);
        }
        settings_.activity.recordTiled(1, today(), *calendar_);
        activityDirty_ = true;
    }
    std::erase_if(returning_, [&](WindowId id) { return !forcedHome_.contains(id); });
}

void TilerController::bringFocusedToFront(const PassState& pass) {
    const std::optional<std::string> key = pass.focused ? boardKeyOf(*pass.focused) : std::nullopt;
    if (!key) {
        return;
    }
    TileBoard& board = boards_.at(*key);
    const std::optional<std::int64_t> tile = board.tile(*pass.focused);
    const bool isFront = tile && board.tiles()[static_cast<std::size_t>(*tile)].front() == *pass.focused;
    if (!isFront) {
        board.bringToFront(*pass.focused);
        // The board alone changes nothing on screen: the window would stay hidden behind the old front
        // while it takes the keys. A screen about to be laid out raises it there.
        if (!pending_.contains(*key)) {
            showFront(*key, *pass.focused);
        }
    }
}

void TilerController::layOutChanged(const PassState& pass) {
    for (const DisplayInfo& display : pass.displays) {
        if (pending_.contains(display.key)) {
            layout(display);
        }
    }
    pending_.clear();
    openedThisPass_.clear();
    passFrames_.clear();
    // The windows first: the user waits for them, not for the file.
    if (activityDirty_) {
        activityDirty_ = false;
        persist();
    }

    if (onStateChange) {
        onStateChange();
    }
}

} // namespace brivola
