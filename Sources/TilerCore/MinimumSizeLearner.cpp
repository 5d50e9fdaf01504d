/*
 * Learns the smallest size a window accepts by comparing the size asked for with the size it took.
 * Readings gather per window until enough of them agree, which stores a minimum, or too many pass
 * without agreement, which marks the window as having no fixed limit. A window later seen smaller
 * loses the disproved part of its minimum. Declared minimums are kept apart and merged in only
 * when the minimum is queried.
 */
#include "TilerCore/MinimumSizeLearner.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brivola {

MinimumSizeLearner::MinimumSizeLearner() : MinimumSizeLearner(Settings{}, {}) {}

MinimumSizeLearner::MinimumSizeLearner(Settings settings, std::set<std::string> neverLearn)
    : settings_(settings), neverLearn_(std::move(neverLearn)) {}

MinimumSizeLearner::Outcome MinimumSizeLearner::observe(WindowId window, const std::string& app,
                                                        TileSize asked, TileSize got, MonoTime now,
                                                        std::optional<MonoTime> lastDragEnd,
                                                        std::optional<MonoTime> firstSeen,
                                                        std::optional<MonoTime> lastSpaceChange) {
    const double tol = settings_.biggerThanAskedTolerance;
    const double same = settings_.sameSizeTolerance;

    // The order of these checks matters: excluded apps, unlimited windows and recent drags end
    // here, before a reading can count as a sample.
    if (neverLearn_.contains(app)) {
        samples_.erase(window);
        return Outcome::ignored(Ignored::appExcluded);
    }
    if (noFixedLimit_.contains(window)) {
        return Outcome::ignored(Ignored::noFixedLimit);
    }
    if (lastDragEnd && now - *lastDragEnd < settings_.dragQuietPeriod) {
        samples_.erase(window);
        return Outcome::ignored(Ignored::afterDrag);
    }
    const bool wider = got.width > asked.width + tol;
    const bool taller = got.height > asked.height + tol;
    if (!wider && !taller) {
        samples_.erase(window);
        return Outcome::ignored(Ignored::notBiggerThanAsked);
    }

    std::optional<TileSize> earlier;
    if (const auto known = learned_.find(window); known != learned_.end()) {
        const TileSize l = known->second;
        // Only the sides that came out too big are compared; the other says nothing about its
        // minimum.
        if ((!wider || std::abs(got.width - l.width) <= tol) &&
            (!taller || std::abs(got.height - l.height) <= tol)) {
            samples_.erase(window);
            return Outcome::ignored(Ignored::alreadyKnown);
        }
        // Kept so that learning one side anew does not lose the other.
        earlier = l;
    }

    auto previous = samples_.find(window);
    if (previous != samples_.end() && (std::abs(previous->second.asked.width - asked.width) > same ||
                                       std::abs(previous->second.asked.height - asked.height) > same)) {
        // The tile changed: what was gathered for the old one says nothing about this one.
        samples_.erase(previous);
        previous = samples_.end();
    }
    Sample sample;
    if (previous != samples_.end()) {
        const Sample& s = previous->second;
        sample.count = s.count + 1;
        // Keeps the first size asked for, so small changes cannot add up unnoticed from sample to
        // sample.
        sample.asked = s.asked;
        // Compares with the last reading alone, while the count covers all of them: after sizes A,
        // B, B the count is 3 and the sample agrees.
        sample.agreed =
            std::abs(s.last.width - got.width) <= same && std::abs(s.last.height - got.height) <= same;
    } else {
        sample.count = 1;
        sample.asked = asked;
        sample.agreed = true;
    }
    sample.last = got;
    samples_[window] = sample;

    if (sample.agreed) {
        // Just after a window appears or the space changes, a separate sample count applies.
        const bool settling = (firstSeen && now - *firstSeen < settings_.settlePeriod) ||
                              (lastSpaceChange && now - *lastSpaceChange < settings_.settlePeriod);
        const std::int64_t needed = settling ? settings_.samplesNeededWhileSettling : settings_.samplesNeeded;
        if (sample.count < needed) {
            return Outcome::askAgain();
        }
        samples_.erase(window);
        // A side that fitted keeps its earlier minimum, or 0 for none. Asked 400x300 and got
        // 500x300, with nothing known before, stores 500x0 if the excess is beyond the tolerance.
        learned_[window] = TileSize{
            wider ? got.width : (earlier ? earlier->width : 0),
            taller ? got.height : (earlier ? earlier->height : 0),
        };
        return Outcome::learned(got);
    }
    // Reached only when the last two readings differ. The mark makes later observations return
    // early until the window is forgotten.
    if (sample.count >= settings_.giveUpAfter) {
        samples_.erase(window);
        noFixedLimit_.insert(window);
        return Outcome::noFixedLimit();
    }
    return Outcome::askAgain();
}

// Clears a side shown to be too high instead of lowering it, since the true limit may be smaller
// still: a learned 500x400 seen at 300x400 becomes 0x400. An entry with no side left is removed.
// True means the learned minimum changed.
bool MinimumSizeLearner::seen(WindowId window, TileSize size) {
    const auto known = learned_.find(window);
    if (known == learned_.end()) {
        return false;
    }
    TileSize reduced = known->second;
    if (reduced.width > size.width + settings_.sameSizeTolerance) {
        reduced.width = 0;
    }
    if (reduced.height > size.height + settings_.sameSizeTolerance) {
        reduced.height = 0;
    }
    if (reduced == known->second) {
        return false;
    }
    if (reduced.width > 0 || reduced.height > 0) {
        known->second = reduced;
    } else {
        learned_.erase(known);
    }
    samples_.erase(window);
    return true;
}

// Counts first, then compares: with two retries allowed, the first two calls return true and the
// third false. From then on hasGivenUpWaiting is true, until the reading settles or the window is
// forgotten.
bool MinimumSizeLearner::readingDidNotSettle(WindowId window) {
    return ++unsettled_[window] <= settings_.unsettledRetries;
}

void MinimumSizeLearner::readingSettled(WindowId window) {
    unsettled_.erase(window);
}

bool MinimumSizeLearner::hasGivenUpWaiting(WindowId window) const {
    const auto found = unsettled_.find(window);
    return (found == unsettled_.end() ? 0 : found->second) > settings_.unsettledRetries;
}

// Leaves the declared minimum in place; closed() drops that too.
void MinimumSizeLearner::forget(WindowId window) {
    samples_.erase(window);
    unsettled_.erase(window);
    noFixedLimit_.erase(window);
    learned_.erase(window);
}

// An absent or all-zero minimum withdraws the earlier declaration.
void MinimumSizeLearner::declare(WindowId window, std::optional<TileSize> minimum) {
    if (minimum && (minimum->width > 0 || minimum->height > 0)) {
        declared_[window] = *minimum;
    } else {
        declared_.erase(window);
    }
}

void MinimumSizeLearner::closed(WindowId window) {
    forget(window);
    declared_.erase(window);
}

std::optional<TileSize> MinimumSizeLearner::minimumOf(WindowId window) const {
    const auto learned = learned_.find(window);
    const auto declared = declared_.find(window);
    if (declared == declared_.end()) {
        return learned == learned_.end() ? std::nullopt : std::optional(learned->second);
    }
    if (learned == learned_.end()) {
        return declared->second;
    }
    // Takes the stricter value per side: learned 500x0 and declared 300x200 give 500x200.
    return TileSize{std::max(learned->second.width, declared->second.width),
                    std::max(learned->second.height, declared->second.height)};
}

} // namespace brivola
