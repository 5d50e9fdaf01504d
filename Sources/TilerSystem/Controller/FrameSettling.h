#pragma once

#include "TilerCore/TileRect.h"
#include "TilerCore/TileSize.h"

#include <optional>

namespace brivola {

// One window's frame after a write, read 15 ms apart until it stands still. A window more than a little
// short of its size is asked again, at most twice; after that the size asked for, or a size that repeats,
// is where it settled. A window short by less than its own size steps (a terminal's cell) has settled.
struct FrameSettling {
    enum class Reading { readAgain, writeAgain, settled, notSettled };

    TileRect asked;
    // Handed to the size learner once it stands still; a frame outside the tiles (focus mode) is not.
    bool learns = true;
    int extraWrites = 0;
    int readings = 0;
    std::optional<TileSize> previous;
    // The window's own size steps, read once the window first comes back short; none: not read yet.
    std::optional<std::optional<TileSize>> steps;

    bool operator==(const FrameSettling&) const = default;

    // Takes one reading (none: the frame could not be read) and says what comes next.
    Reading read(const std::optional<TileRect>& frame);
    // More than a little short of the size asked for, whatever its size steps.
    bool isShort(const TileSize& reading) const;

    // Within the readings' tolerance of the target: nothing to write, nothing to read.
    static bool standsAt(const TileRect& frame, const TileRect& target);
    static bool near(const TileSize& a, const TileSize& b);
};

} // namespace brivola
