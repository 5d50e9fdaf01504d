/*
 * Compares where the front windows of a screen stand with the tiles they were given, and turns a
 * difference into changed preferences or a changed board. A moved divider is looked for first, by
 * comparing tiles, remembered frames and present frames; after that, a window with its size kept
 * but its place changed is taken as dragged by its title bar. The result reaches the windows
 * through pending_, which marks the screen for another layout. settledFrames_ and lastLayoutAt_
 * tie this to layout, which clears the first and stamps the second.
 */
#include "TilerCore/ScreenGeometry.h"
#include "TilerCore/SplitResize.h"
#include "TilerSystem/Controller/TilerController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brivola {

namespace {

// Frames read this soon after a layout may still be the window catching up with it.
constexpr Duration settleTime = std::chrono::milliseconds(800);
// A window dragged by its title bar keeps its size within this much...
constexpr double keptSizeSlack = 12;
// ...and has left its tile by more than this.
constexpr double movedSlack = 24;
} // namespace

void TilerController::detectDrags(const DisplayInfo& display) {
    const auto found = boards_.find(display.key);
    if (found == boards_.end()) {
        return;
    }
    const std::string& key = display.key;
    TileBoard& board = found->second;
    const std::vector<TileRect> tiles = tileRects(board, display);
    const ScreenPrefs prefs = settings_.memory.prefs(key);
    const Duration current = now();
    const auto laidOut = lastLayoutAt_.find(key);
    // With no layout recorded, since is the whole clock reading, so a missing stamp does not count
    // as a recent layout.
    const Duration since = current - (laidOut == lastLayoutAt_.end() ? Duration::zero() : laidOut->second);
    // A copy taken up front: board.swap changes the board while the last loop is still walking
    // this list.
    const std::vector<TileBoard::Placement> placements = board.placements();

    const auto frameOf = [this](WindowId window) -> std::optional<TileRect> {
        const auto entry = windows_.entries().find(window);
        if (entry == windows_.entries().end()) {
            return std::nullopt;
        }
        return entry->second.ax.frame(platform_);
    };

    // A divider needs two tiles. The counts must agree because the lists below are indexed by
    // stack and compared with tiles position by position.
    if (since > settleTime && board.tiles().size() == tiles.size() && tiles.size() >= 2) {
        std::vector<std::optional<WindowId>> fronts;
        std::vector<std::optional<TileRect>> actual;
        std::vector<std::optional<TileRect>> previous;
        for (const std::vector<WindowId>& stack : board.tiles()) {
            if (stack.empty()) {
                // An empty stack still fills its slot, so index k means the same tile in all three
                // lists.
                fronts.emplace_back();
                actual.emplace_back();
                previous.emplace_back();
                continue;
            }
            const WindowId front = stack.front();
            fronts.emplace_back(front);
            actual.push_back(frameOf(front));
            const auto settled = settledFrames_.find(front);
            previous.push_back(settled == settledFrames_.end() ? std::nullopt
                                                               : std::optional<TileRect>(settled->second));
        }

        for (std::size_t k = 0; k < fronts.size(); ++k) {
            if (fronts[k] && actual[k] &&
                learner_.seen(*fronts[k], TileSize{actual[k]->width, actual[k]->height})) {
                pending_.insert(key);
            }
        }

        // One missing settled frame puts the divider check off: the present frames are recorded as
        // the baseline for a later pass.
        const bool firstLook = std::any_of(previous.begin(), previous.end(),
                                           [](const auto& frame) { return !frame.has_value(); });
        if (firstLook) {
            for (std::size_t k = 0; k < fronts.size(); ++k) {
                if (fronts[k] && actual[k]) {
                    settledFrames_[*fronts[k]] = *actual[k];
                }
            }
        } else {
            const TileRect& usable = display.usable;
            // A width of 1000 is tall from a height just above 1100: 1000 by 1200 is, 1000 by 1100
            // is not.
            const bool tall = usable.width * 1.1 < usable.height;
            std::optional<std::vector<double>> weights =
                SplitResize::weights(prefs.style, tall, tiles, actual, previous, settings_.gap);
            std::optional<double> share;
            if (!weights) {
                // 3440 by 1440 gives 2.39 and counts as ultrawide; 2560 by 1440 gives 1.78 and
                // does not.
                const bool ultrawide = usable.width / (usable.height <= 1 ? 1.0 : usable.height) >= 2;
                share = SplitResize::mainShare(prefs.style, tall, ultrawide, tiles, actual, previous,
                                               settings_.gap);
            }
            if (weights || share) {
                // Without a hand at work the shift is not saved as a preference; the layout
                // requested below still follows from the old ones.
                const bool byHand = hands_.isAtWork(current);
                if (byHand) {
                    if (weights) {
                        settings_.memory.setWeights(weights, key);
                    } else {
                        settings_.memory.setMainSplit(share, key);
                    }
                    hands_.noteDividerDrag(key, current);
                    persist();
                }
                // These frames belong to the old dividers. Dropping them makes the next look
                // record a new baseline instead of finding the same shift again.
                for (const auto& front : fronts) {
                    if (front) {
                        settledFrames_.erase(*front);
                    }
                }
                pending_.insert(key);
                // Leaving here keeps windows shifted by a divider from also being judged as title
                // bar drags.
                return;
            }
        }
    }

    for (const TileBoard::Placement& placement : placements) {
        if (!placement.isFront || placement.tile < 0 ||
            placement.tile >= static_cast<std::int64_t>(tiles.size())) {
            continue;
        }
        const std::optional<TileRect> frame = frameOf(placement.window);
        if (!frame) {
            continue;
        }
        const TileRect& tile = tiles[static_cast<std::size_t>(placement.tile)];
        // A 600 by 400 tile at 0,0 with its window at 30,5 and sized 605 by 398 passes both tests:
        // the size is off by 5 and 2, and x by 30. One axis is enough for moved, but the size must
        // hold on both.
        const bool sizeKept = std::abs(frame->width - tile.width) <= keptSizeSlack &&
                              std::abs(frame->height - tile.height) <= keptSizeSlack;
        const bool moved =
            std::abs(frame->x - tile.x) > movedSlack || std::abs(frame->y - tile.y) > movedSlack;
        if (!sizeKept || !moved) {
            continue;
        }

        if (!windows_.putBack(placement.window, current)) {
            continue;
        }

        // The centre of the window picks the tile, not the pointer or a corner.
        const std::optional<std::int64_t> target =
            ScreenGeometry::tile(frame->x + frame->width * 0.5, frame->y + frame->height * 0.5, tiles);
        // Dropped on its own tile, on an empty one or outside the tiles, the window swaps with
        // nothing and the new layout uses its old tile.
        if (target && *target != placement.tile &&
            *target < static_cast<std::int64_t>(board.tiles().size()) &&
            !board.tiles()[static_cast<std::size_t>(*target)].empty()) {
            board.swap(placement.window, board.tiles()[static_cast<std::size_t>(*target)].front());
        }
        pending_.insert(key);
    }
}

} // namespace brivola
