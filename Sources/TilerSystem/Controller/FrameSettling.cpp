/*
 * Decides, one reading at a time, whether a resized window has come to rest. `read` moves no
 * window: its answer tells the caller to write again, read again or stop, and its counters and
 * `previous` carry over to the next call.
 */
#include "TilerSystem/Controller/FrameSettling.h"

#include <cmath>

namespace brivola {

namespace {

constexpr double tolerance = 1;
// A window this much short of its size, or less, counts as having taken it.
constexpr double sizeSlack = 2;
constexpr int extraSizeWrites = 2;
// Readings before a size that keeps changing counts as not settled.
constexpr int maxReadings = 10;

} // namespace

bool FrameSettling::near(const TileSize& a, const TileSize& b) {
    return std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

bool FrameSettling::standsAt(const TileRect& frame, const TileRect& target) {
    return std::abs(frame.x - target.x) <= tolerance && std::abs(frame.y - target.y) <= tolerance &&
           near(TileSize{frame.width, frame.height}, TileSize{target.width, target.height});
}

bool FrameSettling::isShort(const TileSize& reading) const {
    // Steps not yet read and a window without steps both count as zero, leaving the plain slack of
    // 2. With 800 asked and a step of 10 the slack is 9, so 791 is accepted and 790 is short.
    const TileSize step = steps && *steps ? **steps : TileSize{0, 0};
    return reading.width < std::round(asked.width) - std::max(sizeSlack, step.width - 1) ||
           reading.height < std::round(asked.height) - std::max(sizeSlack, step.height - 1);
}

FrameSettling::Reading FrameSettling::read(const std::optional<TileRect>& frame) {
    if (!frame) {
        return Reading::notSettled;
    }
    const TileSize reading{frame->width, frame->height};
    const bool stepsApply = steps && *steps && reading.width <= std::round(asked.width) + tolerance &&
                            reading.height <= std::round(asked.height) + tolerance;
    if (stepsApply && !isShort(reading)) {
        return Reading::settled;
    }
    // A window stuck at 700 of 800 is written again twice; its third reading then matches
    // `previous` and settles. These rounds do not count towards `readings`.
    if (isShort(reading) && extraWrites < extraSizeWrites) {
        ++extraWrites;
        previous = reading;
        return Reading::writeAgain;
    }
    if (near(reading, TileSize{asked.width, asked.height}) || (previous && near(reading, *previous))) {
        return Reading::settled;
    }
    previous = reading;
    return ++readings >= maxReadings ? Reading::notSettled : Reading::readAgain;
}

} // namespace brivola
