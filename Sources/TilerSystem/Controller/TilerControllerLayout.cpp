/*
 * Turns a screen's board into window frames and follows up on how the windows take them. layout
 * plans tiles around the known minimum sizes, writes the frames through place and leaves a round
 * of pending readings in settling_. settleTick then reads those windows on a short timer until
 * they settle or are given up, and hands the results to the learner. When something was learned,
 * the screen goes back into pending_ and a reconcile is scheduled, so a later layout can plan with
 * the new minimum. showFront takes a shorter path, placing one window on the tiles kept from the
 * last layout.
 */
#include "TilerCore/FitNotice.h"
#include "TilerCore/FitPlanner.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

namespace brivola {

namespace {

// The wait before the first reading after a write, and between later readings of the same round.
constexpr Duration readingPause = std::chrono::milliseconds(15);
// A window larger than asked by no more than this is not treated as refusing to shrink.
constexpr double biggerThanAsked = 1;
// A window pushed back onto the screen by less than this is left where it is.
constexpr double moveBackSlack = 1;
constexpr Duration overlapRepeat = std::chrono::seconds(60);
constexpr Duration dividerRepeat = std::chrono::seconds(5);
// How long after a divider drag a held-back divider is worth telling.
constexpr Duration dividerRecent = std::chrono::seconds(3);
// Gives a finished round this long before the screen is laid out again with what it taught.
constexpr Duration learnAgainDelay = std::chrono::milliseconds(400);

} // namespace

void TilerController::layout(const DisplayInfo& display) {
    const auto found = boards_.find(display.key);
    if (found == boards_.end()) {
        return;
    }
    const std::string& key = display.key;
    const ScreenPrefs prefs = settings_.memory.prefs(key);
    const ScreenTraits screen{display.usable};
    // The lower of what the style holds on this screen and the user's count wins: a style with
    // room for 6 and a count of 4 give 4.
    const std::int64_t capacity = std::min(LayoutEngine::capacity(prefs.style, screen), prefs.count);
    const Duration current = now();

    // A new shape gives every window new tiles, so what was learned for the old ones no longer holds.
    const std::string shape = std::string(toString(prefs.style)) + " " + std::to_string(prefs.count);
    if (fits_.changesShape(key, shape)) {
        for (const WindowId window : found->second.windows()) {
            learner_.forget(window);
        }
    }

    // The rules go on before the capacity so that a lowered capacity trims by the current rule.
    TileBoard board = found->second;
    board.newWindow = settings_.newWindow;
    board.whenFull = settings_.whenFull;
    board.setCapacity(capacity);

    // Minimums are gathered for the fronts alone, so a window further back in a stack does not
    // widen its tile.
    const std::vector<WindowId> fronts = board.fronts();
    std::unordered_map<WindowId, TileSize> minimums;
    for (const WindowId window : fronts) {
        if (const std::optional<TileSize> minimum = learner_.minimumOf(window)) {
            minimums.emplace(window, *minimum);
        }
    }
    const LayoutRequest request{prefs.style,   board.capacity(), screen,         prefs.mainShare,
                                settings_.gap, prefs.weights,    prefs.mainSplit};
    const FitResult fit = FitPlanner::plan(request, fronts, minimums);
    // Must come before tileRects below, which obtains its request through fits_.fitted.
    fits_.keepFit(key, fit);

    // The set sorts the names and drops repeats, so two windows of one application are named once.
    // Windows no longer registered are skipped.
    const auto appNames = [this](const std::vector<WindowId>& ids) {
        std::set<std::string> names;
        for (const WindowId id : ids) {
            if (const auto entry = windows_.entries().find(id); entry != windows_.entries().end()) {
                names.insert(appName(entry->second.pid, entry->second.bundle));
            }
        }
        return std::vector<std::string>(names.begin(), names.end());
    };
    const auto notify = [&](std::string_view title, const std::string& text, Duration repeat) {
        // With notices switched off, the memory is not even asked, so nothing is passed to it that
        // the user could not have seen.
        if (!settings_.floatNotice || !noticeMemory_.shouldShow(text, key, current, repeat)) {
            return;
        }
        lastNoticeText_ = text;
        if (onUIRequest) {
            onUIRequest(UIRequest::floatHUD(std::string(title), text, key));
        }
    };
    // Overlap comes first: while windows overlap, a held-back divider is not mentioned.
    if (!fit.overlapping.empty()) {
        const std::vector<std::string> names = appNames(fit.overlapping);
        notify(FitNotice::overlapTitle, FitNotice::overlap(names), overlapRepeat);
        std::string note = FitNotice::overlapNote(names);
        // Said once while the same windows overlap, not at every layout of the screen.
        if (fits_.note(key) != note) {
            log_.notice(std::to_string(fit.overlapping.size()) +
                        " window(s) need more room than their tile: they overlap a neighbour");
        }
        fits_.setNote(key, std::move(note));
    } else {
        fits_.clearNote(key);
        if (!fit.heldLineBack.empty() && hands_.draggedDividerWithin(key, current, dividerRecent)) {
            notify(FitNotice::dividerTitle, FitNotice::dividerStopped(appNames(fit.heldLineBack)),
                   dividerRepeat);
        }
    }

    // The edited copy replaces the board in boards_, and stored refers to that one from here on.
    // Reading board below would miss later changes to the stored board.
    TileBoard& stored = found->second = board;
    const std::vector<TileRect> rects = tileRects(stored, display);
    // showFront and hoverTick work from these kept tiles, so they must match the frames written
    // below.
    fits_.keepTiles(key, rects);
    lastLayoutAt_[key] = current;
    // The remembered frames belong to the old tiles; without them detectDrags starts from a new
    // baseline instead of taking this layout for a divider drag.
    for (const WindowId window : stored.windows()) {
        settledFrames_.erase(window);
    }
    scheduleSettleLook();

    SettleRound& round = settling_[key];
    round.usable = display.usable;
    // Readings of an earlier target of this screen teach nothing: what is not written anew is dropped.
    std::map<WindowId, FrameSettling> previous = std::move(round.windows);
    std::map<WindowId, FrameSettling> next;

    std::optional<WindowId> focused;
    // Focus mode ends here once its window has left this board or the registry.
    if (const auto focus = focusMode_.find(key); focus != focusMode_.end()) {
        if (stored.contains(focus->second) && windows_.entries().contains(focus->second)) {
            focused = focus->second;
        } else {
            focusMode_.erase(focus);
        }
    }

    // A window that just opened is what the user waits for: it is written first.
    std::vector<TileBoard::Placement> placements = stored.placements();
    // Stable, so the windows within both groups keep the board's order.
    std::stable_partition(
        placements.begin(), placements.end(),
        [this](const TileBoard::Placement& placement) { return openedThisPass_.contains(placement.window); });
    // Raised once every frame is written: a raise waits for the server, the frames need not.
    std::vector<WindowId> raised;
    for (const TileBoard::Placement& placement : placements) {
        const auto entry = windows_.entries().find(placement.window);
        if (placement.tile < 0 || placement.tile >= static_cast<std::int64_t>(rects.size()) ||
            entry == windows_.entries().end()) {
            continue;
        }
        // The focus window gets its large frame further down; writing its tile here too would move
        // it twice.
        if (placement.window != focused) {
            place(placement.window, rects[static_cast<std::size_t>(placement.tile)], true, previous, next);
        }
        // Stacked windows share the front's frame; the front must end up on top of them.
        if (placement.isFront && placement.window != focused &&
            stored.tiles()[static_cast<std::size_t>(placement.tile)].size() >= 2) {
            raised.push_back(placement.window);
        }
    }

    if (focused) {
        const TileRect& usable = display.usable;
        // The inset is capped at half the side, so the size cannot go below zero. On a width of
        // 1000, a gap of 8 leaves 984, while a gap of 600 is cut to 500 and leaves 0.
        const double ix = std::min(usable.width * 0.5, settings_.gap);
        const double iy = std::min(usable.height * 0.5, settings_.gap);
        // Passed with learns off: this frame is not a tile, so the size the window takes says
        // nothing about what its tile must hold.
        place(*focused, TileRect{usable.x + ix, usable.y + iy, usable.width - 2 * ix, usable.height - 2 * iy},
              false, previous, next);
    }
    for (const WindowId window : raised) {
        if (const auto entry = windows_.entries().find(window); entry != windows_.entries().end()) {
            entry->second.ax.raise(platform_);
        }
    }
    // Raised last, so that it ends above the stack fronts raised just before.
    if (focused) {
        windows_.entries().at(*focused).ax.raise(platform_);
    }

    // The new readings must be in the round before armSettling, which cancels the timer when it
    // finds the round empty.
    round.windows = std::move(next);
    armSettling(key);
}

// Brings a window to the front of its tile without planning the screen anew. The tile comes from
// the board, its rectangle from the last layout.
void TilerController::showFront(const std::string& displayKey, WindowId window) {
    const auto board = boards_.find(displayKey);
    const auto rects = fits_.tiles().find(displayKey);
    const auto entry = windows_.entries().find(window);
    if (board == boards_.end() || entry == windows_.entries().end()) {
        return;
    }
    const std::optional<std::int64_t> tile = board->second.tile(window);
    if (!tile || rects == fits_.tiles().end() || *tile >= static_cast<std::int64_t>(rects->second.size())) {
        // No layout to take the tile from yet: lay the screen out.
        pending_.insert(displayKey);
        return;
    }
    SettleRound& round = settling_[displayKey];
    std::map<WindowId, FrameSettling> previous;
    // Taking the reading out of the round lets place decide: with the same target it goes back in
    // with its progress, with another target it is dropped.
    if (const auto pending = round.windows.find(window); pending != round.windows.end()) {
        previous.insert(round.windows.extract(pending));
    }
    // Here next is the live round itself, so other windows of this screen keep their readings.
    place(window, rects->second[static_cast<std::size_t>(*tile)], false, previous, round.windows);
    armSettling(displayKey);
    entry->second.ax.raise(platform_);
}

// Builds the request from the same preferences as layout, with the board's capacity rather than
// the user's count. The fields must stay in step with the request in layout, or detectDrags would
// compare windows with tiles they were not given.
std::vector<TileRect> TilerController::tileRects(const TileBoard& board, const DisplayInfo& display) const {
    const ScreenPrefs prefs = settings_.memory.prefs(display.key);
    const LayoutRequest request{prefs.style,     board.capacity(), ScreenTraits{display.usable},
                                prefs.mainShare, settings_.gap,    prefs.weights,
                                prefs.mainSplit};
    return LayoutEngine::tiles(fits_.fitted(display.key, request));
}

std::optional<TileRect> TilerController::currentFrame(WindowId window, const AXWindow& ax) const {
    // A frame already read in this pass saves another request to the window. place removes the
    // entry after a write, since it would then describe the old position.
    if (const auto read = passFrames_.find(window); read != passFrames_.end()) {
        return read->second;
    }
    return ax.frame(platform_);
}

// Returns true when the window stands at rect or has been asked to go there, and false when it is
// unknown or the write fails. A reading is left in next only while there is something to wait for.
bool TilerController::place(WindowId window, const TileRect& rect, bool learns,
                            std::map<WindowId, FrameSettling>& previous,
                            std::map<WindowId, FrameSettling>& next) {
    const auto entry = windows_.entries().find(window);
    if (entry == windows_.entries().end()) {
        return false;
    }
    // A window may be read on one screen only.
    for (auto& [key, round] : settling_) {
        // layout passes a local map as next, so there the window leaves every stored round;
        // showFront passes a stored round, which is spared.
        if (&round.windows != &next) {
            round.windows.erase(window);
        }
    }
    // The same target is already under way: its reading moves over with its progress and its
    // learns flag, and the frame is not written again.
    if (const auto pending = previous.find(window);
        pending != previous.end() && pending->second.asked == rect) {
        next.insert(previous.extract(pending));
        return true;
    }
    // A window already in place needs neither a write nor a reading.
    if (const std::optional<TileRect> frame = currentFrame(window, entry->second.ax);
        frame && FrameSettling::standsAt(*frame, rect)) {
        return true;
    }
    if (!entry->second.ax.setFrame(platform_, rect)) {
        return false;
    }
    passFrames_.erase(window);
    FrameSettling settling;
    settling.asked = rect;
    settling.learns = learns;
    next[window] = settling;
    return true;
}

void TilerController::armSettling(const std::string& displayKey) {
    SettleRound& round = settling_[displayKey];
    if (round.windows.empty()) {
        round.tick.cancel();
        return;
    }
    // The lambda holds its own copy of the key, as the caller's string may be gone when the timer
    // fires.
    round.tick = platform_.runLoop.after(readingPause, [this, displayKey] { settleTick(displayKey); });
}

void TilerController::settleTick(const std::string& displayKey) {
    const auto found = settling_.find(displayKey);
    if (found == settling_.end()) {
        return;
    }
    SettleRound& round = found->second;
    bool lookAgain = false;
    for (auto it = round.windows.begin(); it != round.windows.end();) {
        const WindowId window = it->first;
        FrameSettling& settling = it->second;
        const auto entry = windows_.entries().find(window);
        if (entry == windows_.entries().end()) {
            it = round.windows.erase(it);
            continue;
        }
        const std::optional<TileRect> frame = entry->second.ax.frame(platform_);
        // The size step is asked for only after a size misses its target, and not again once
        // known, which spares windows that comply an extra request.
        if (frame && !settling.steps &&
            !FrameSettling::near(TileSize{frame->width, frame->height},
                                 TileSize{settling.asked.width, settling.asked.height})) {
            settling.steps = entry->second.ax.sizeIncrement(platform_);
        }
        const FrameSettling::Reading reading = settling.read(frame);
        if (reading == FrameSettling::Reading::writeAgain) {
            // Writes the size alone, in whole units: 640.4 is asked for as 640.
            entry->second.ax.setSize(platform_, std::round(settling.asked.width),
                                     std::round(settling.asked.height));
        }
        if (reading == FrameSettling::Reading::writeAgain || reading == FrameSettling::Reading::readAgain) {
            ++it;
            continue;
        }
        if (settling.learns && !learner_.hasGivenUpWaiting(window)) {
            if (reading == FrameSettling::Reading::notSettled) {
                // The call stands left of the || on purpose: the other way round, an earlier true
                // would skip it and the learner would miss this window.
                lookAgain = learner_.readingDidNotSettle(window) || lookAgain;
            } else {
                lookAgain =
                    learn(window, settling.asked, TileSize{frame->width, frame->height}, round.usable) ||
                    lookAgain;
            }
        }
        it = round.windows.erase(it);
    }
    // Windows still settling get another tick; an emptied round simply stops.
    if (!round.windows.empty()) {
        round.tick = platform_.runLoop.after(readingPause, [this, displayKey] { settleTick(displayKey); });
    }
    if (lookAgain) {
        // The pass that laid the screen out is over: the next one lays it out again.
        pending_.insert(displayKey);
        scheduleReconcile(learnAgainDelay);
    }
}

// Handles a settled size: pulls an oversized window back on screen, then lets the learner judge
// it. Returns true when another layout is worthwhile, because a minimum was learned or the window
// should be asked again.
bool TilerController::learn(WindowId window, const TileRect& asked, TileSize got, const TileRect& usable) {
    const auto entry = windows_.entries().find(window);
    if (entry == windows_.entries().end()) {
        return false;
    }
    learner_.readingSettled(window);
    if (got.width > asked.width + biggerThanAsked || got.height > asked.height + biggerThanAsked) {
        // A window that will not shrink may hang off the screen: keep as much of it on screen as fits.
        const double x = std::max(usable.x, std::min(usable.maxX() - got.width, asked.x));
        // On a usable width from 0 to 1440, a window asked to stand at 960 with width 480 that
        // stays 700 wide moves to 740. If it is wider than the screen, the outer max wins and its
        // left edge stays at 0; the height works the same way.
        const double y = std::max(usable.y, std::min(usable.maxY() - got.height, asked.y));
        if (std::abs(x - asked.x) > moveBackSlack || std::abs(y - asked.y) > moveBackSlack) {
            entry->second.ax.setFrame(platform_, TileRect{x, y, got.width, got.height});
        }
    }
    const std::optional<MonoTime> seenAt = windows_.firstSeen(window);
    const TileSize wanted{asked.width, asked.height};
    // The learner also gets the last pointer press, the time the window was first seen and the
    // last space change, so it can weigh the size against what happened around it.
    const MinimumSizeLearner::Outcome outcome = learner_.observe(
        window, entry->second.bundle, wanted, got, now(), hands_.lastPointerDown(), seenAt, lastSpaceChange_);
    return outcome.kind == MinimumSizeLearner::Outcome::Kind::learned ||
           outcome.kind == MinimumSizeLearner::Outcome::Kind::askAgain;
}

} // namespace brivola
