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

constexpr Duration readingPause = std::chrono::milliseconds(15);
// Readings after the first one, before a size that keeps changing counts as not settled.
constexpr int morePolls = 9;
constexpr double settledTolerance = 1;
constexpr double biggerThanAsked = 1;
// A window pushed back onto the screen by less than this is left where it is.
constexpr double moveBackSlack = 1;
constexpr Duration overlapRepeat = std::chrono::seconds(60);
constexpr Duration dividerRepeat = std::chrono::seconds(5);
// How long after a divider drag a held-back divider is worth telling.
constexpr Duration dividerRecent = std::chrono::seconds(3);
constexpr Duration learnAgainDelay = std::chrono::milliseconds(400);

bool near(const TileSize& a, const TileSize& b) {
    return std::abs(a.width - b.width) <= settledTolerance &&
           std::abs(a.height - b.height) <= settledTolerance;
}

} // namespace

void TilerController::layout(const DisplayInfo& display) {
    const auto found = boards_.find(display.key);
    if (found == boards_.end()) {
        return;
    }
    const std::string& key = display.key;
    const ScreenPrefs prefs = settings_.memory.prefs(key);
    const ScreenTraits screen{display.usable};
    const std::int64_t capacity = std::min(LayoutEngine::capacity(prefs.style, screen), prefs.count);
    const Duration current = now();

    // A new shape gives every window new tiles, so what was learned for the old ones no longer holds.
    const std::string shape = std::string(toString(prefs.style)) + " " + std::to_string(prefs.count);
    if (const auto last = lastShape_.find(key); last != lastShape_.end() && last->second != shape) {
        for (const WindowId window : found->second.windows()) {
            learner_.forget(window);
        }
    }
    lastShape_[key] = shape;

    // The rules go on before the capacity so that a lowered capacity trims by the current rule.
    TileBoard board = found->second;
    board.newWindow = settings_.newWindow;
    board.whenFull = settings_.whenFull;
    board.setCapacity(capacity);

    const std::vector<WindowId> fronts = board.fronts();
    std::unordered_map<WindowId, TileSize> minimums;
    for (const WindowId window : fronts) {
        if (const auto learned = learner_.learned().find(window); learned != learner_.learned().end()) {
            minimums.emplace(window, learned->second);
        }
    }
    const LayoutRequest request{prefs.style,   board.capacity(), screen,         prefs.mainShare,
                                settings_.gap, prefs.weights,    prefs.mainSplit};
    const FitResult fit = FitPlanner::plan(request, fronts, minimums);
    if (fit.weights) {
        fitWeights_[key] = *fit.weights;
    } else {
        fitWeights_.erase(key);
    }
    if (fit.mainSplit) {
        fitSplits_[key] = *fit.mainSplit;
    } else {
        fitSplits_.erase(key);
    }

    const auto appNames = [this](const std::vector<WindowId>& ids) {
        std::set<std::string> names;
        for (const WindowId id : ids) {
            if (const auto entry = entries_.find(id); entry != entries_.end()) {
                names.insert(appName(entry->second.pid, entry->second.bundle));
            }
        }
        return std::vector<std::string>(names.begin(), names.end());
    };
    const auto notify = [&](std::string_view title, const std::string& text, Duration repeat) {
        if (!settings_.floatNotice || !noticeMemory_.shouldShow(text, key, current, repeat)) {
            return;
        }
        lastNoticeText_ = text;
        if (onUIRequest) {
            onUIRequest(UIRequest::floatHUD(std::string(title), text, key));
        }
    };
    if (!fit.overlapping.empty()) {
        const std::vector<std::string> names = appNames(fit.overlapping);
        notify(FitNotice::overlapTitle, FitNotice::overlap(names), overlapRepeat);
        fitNotes_[key] = FitNotice::overlapNote(names);
        log_.notice(std::to_string(fit.overlapping.size()) +
                    " window(s) need more room than their tile: they overlap a neighbour");
    } else {
        fitNotes_.erase(key);
        const auto handLine = lastHandLine_.find(key);
        if (!fit.heldLineBack.empty() && handLine != lastHandLine_.end() &&
            current - handLine->second < dividerRecent) {
            notify(FitNotice::dividerTitle, FitNotice::dividerStopped(appNames(fit.heldLineBack)),
                   dividerRepeat);
        }
    }

    TileBoard& stored = found->second = board;
    const std::vector<TileRect> rects = tileRects(stored, display);
    tileCache_[key] = rects;
    lastLayoutAt_[key] = current;
    for (const WindowId window : stored.windows()) {
        settledFrames_.erase(window);
    }
    scheduleSettleLook();

    std::map<WindowId, TileRect> asked;
    for (const TileBoard::Placement& placement : stored.placements()) {
        const auto entry = entries_.find(placement.window);
        if (placement.tile < 0 || placement.tile >= static_cast<std::int64_t>(rects.size()) ||
            entry == entries_.end()) {
            continue;
        }
        const TileRect& rect = rects[static_cast<std::size_t>(placement.tile)];
        if (entry->second.ax.setFrame(platform_, rect)) {
            asked[placement.window] = rect;
        }
        // Stacked windows share the front's frame; the front must end up on top of them.
        if (placement.isFront && stored.tiles()[static_cast<std::size_t>(placement.tile)].size() >= 2) {
            entry->second.ax.raise(platform_);
        }
    }

    if (const auto focus = focusMode_.find(key); focus != focusMode_.end()) {
        const auto entry = entries_.find(focus->second);
        if (stored.contains(focus->second) && entry != entries_.end()) {
            const TileRect& usable = display.usable;
            const double ix = std::min(usable.width * 0.5, settings_.gap);
            const double iy = std::min(usable.height * 0.5, settings_.gap);
            entry->second.ax.setFrame(platform_, TileRect{usable.x + ix, usable.y + iy, usable.width - 2 * ix,
                                                          usable.height - 2 * iy});
            entry->second.ax.raise(platform_);
            asked.erase(focus->second);
        } else {
            focusMode_.erase(focus);
        }
    }

    learn(asked, display);
}

void TilerController::showFront(const std::string& displayKey, WindowId window) {
    const auto board = boards_.find(displayKey);
    const auto rects = tileCache_.find(displayKey);
    const auto entry = entries_.find(window);
    if (board == boards_.end() || entry == entries_.end()) {
        return;
    }
    const std::optional<std::int64_t> tile = board->second.tile(window);
    if (!tile || rects == tileCache_.end() || *tile >= static_cast<std::int64_t>(rects->second.size())) {
        // No layout to take the tile from yet: lay the screen out.
        pending_.insert(displayKey);
        return;
    }
    entry->second.ax.setFrame(platform_, rects->second[static_cast<std::size_t>(*tile)]);
    entry->second.ax.raise(platform_);
}

std::vector<TileRect> TilerController::tileRects(const TileBoard& board, const DisplayInfo& display) const {
    const ScreenPrefs prefs = settings_.memory.prefs(display.key);
    LayoutRequest request{prefs.style,     board.capacity(), ScreenTraits{display.usable},
                          prefs.mainShare, settings_.gap,    prefs.weights,
                          prefs.mainSplit};
    if (const auto weights = fitWeights_.find(display.key); weights != fitWeights_.end()) {
        request.weights = weights->second;
    }
    if (const auto split = fitSplits_.find(display.key); split != fitSplits_.end()) {
        request.mainSplit = split->second;
    }
    return LayoutEngine::tiles(request);
}

void TilerController::learn(const std::map<WindowId, TileRect>& asked, const DisplayInfo& display) {
    bool lookAgain = false;
    for (const auto& [window, rect] : asked) {
        const auto entry = entries_.find(window);
        if (entry == entries_.end() || learner_.hasGivenUpWaiting(window)) {
            continue;
        }
        const TileSize wanted{rect.width, rect.height};
        const std::optional<TileSize> got = settledSize(platform_, entry->second.ax, wanted);
        if (!got) {
            lookAgain = learner_.readingDidNotSettle(window) || lookAgain;
            continue;
        }
        learner_.readingSettled(window);

        if (got->width > rect.width + biggerThanAsked || got->height > rect.height + biggerThanAsked) {
            // A window that will not shrink may hang off the screen: keep as much of it on screen as fits.
            const TileRect& usable = display.usable;
            const double x = std::max(usable.x, std::min(usable.maxX() - got->width, rect.x));
            const double y = std::max(usable.y, std::min(usable.maxY() - got->height, rect.y));
            if (std::abs(x - rect.x) > moveBackSlack || std::abs(y - rect.y) > moveBackSlack) {
                entry->second.ax.setFrame(platform_, TileRect{x, y, got->width, got->height});
            }
        }

        std::optional<MonoTime> seenAt;
        if (const auto first = firstSeen_.find(window); first != firstSeen_.end()) {
            seenAt = first->second;
        }
        const MinimumSizeLearner::Outcome outcome = learner_.observe(
            window, entry->second.bundle, wanted, *got, now(), lastPointerDown_, seenAt, lastSpaceChange_);
        if (outcome.kind == MinimumSizeLearner::Outcome::Kind::learned ||
            outcome.kind == MinimumSizeLearner::Outcome::Kind::askAgain) {
            lookAgain = true;
        }
    }
    if (lookAgain) {
        retry_.insert(display.key);
        scheduleReconcile(learnAgainDelay);
    }
}

std::optional<TileSize> TilerController::settledSize(const Platform& platform, const AXWindow& window,
                                                     TileSize expecting) {
    platform.runLoop.sleep(readingPause);
    std::optional<TileRect> frame = window.frame(platform);
    if (!frame) {
        return std::nullopt;
    }
    TileSize previous{frame->width, frame->height};
    if (near(previous, expecting)) {
        return previous;
    }
    for (int poll = 0; poll < morePolls; ++poll) {
        platform.runLoop.sleep(readingPause);
        frame = window.frame(platform);
        if (!frame) {
            return std::nullopt;
        }
        const TileSize reading{frame->width, frame->height};
        if (near(reading, expecting) || near(reading, previous)) {
            return reading;
        }
        previous = reading;
    }
    return std::nullopt;
}

} // namespace brivola
