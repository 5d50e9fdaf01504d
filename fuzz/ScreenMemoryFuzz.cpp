// The "memory" object of the settings file, and what a stored screen's preferences do once they reach the
// layout engine and the fit planner: any count, any weights, any split, on screens of every shape.
#include "FuzzInput.h"
#include "TilerCore/FitPlanner.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerCore/ScreenMemory.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace brivola;

namespace {

// The last two entries are the extremes, a screen with no area and one a single unit high. The
// negative x covers a screen left of the origin.
constexpr std::array screens{
    TileRect{0, 25, 1440, 875},     TileRect{1920, 0, 1080, 1895}, TileRect{0, 25, 3440, 1415},
    TileRect{-1280, 0, 1280, 1024}, TileRect{0, 0, 0, 0},          TileRect{0, 0, 300, 1},
};

// Tries one set of preferences on 6 screens with 3 gaps, so 18 requests. Each goes to the layout
// engine first, and its tile count then decides how many windows the planner gets.
void layOut(const ScreenPrefs& prefs) {
    for (const TileRect& frame : screens) {
        // A gap of 5000 is larger than either side of every screen above, so the gap alone exceeds
        // the room there is.
        for (const double gap : {0.0, 8.0, 5000.0}) {
            LayoutRequest request{prefs.style, prefs.count,   {frame},        prefs.mainShare,
                                  gap,         prefs.weights, prefs.mainSplit};
            const auto tiles = LayoutEngine::tiles(request);
            const auto capacity = LayoutEngine::capacity(prefs.style, {frame});
            // A negative count must give no tiles; a count of 9 with a capacity of 6 must give 6.
            fuzz::require(static_cast<std::int64_t>(tiles.size()) ==
                              std::clamp<std::int64_t>(prefs.count, 0, capacity),
                          "a layout gives as many tiles as asked, up to capacity");
            for (const TileRect& tile : tiles) {
                // An infinite width would pass the >= 0 tests, hence the separate finiteness
                // checks.
                fuzz::require(std::isfinite(tile.x) && std::isfinite(tile.y) && std::isfinite(tile.width) &&
                                  std::isfinite(tile.height) && tile.width >= 0 && tile.height >= 0,
                              "tiles are finite");
                fuzz::require(frame.contains(tile), "tiles stay on their screen");
            }
            std::vector<WindowId> windows;
            std::unordered_map<WindowId, TileSize> minimums;
            for (WindowId id = 1; id <= tiles.size(); ++id) {
                windows.push_back(id);
                // On the 1440 by 875 screen this is 1008 by 350: two windows can't fit side by
                // side, while two stacked need 700 of the height before gaps.
                minimums[id] = {frame.width * 0.7, frame.height * 0.4};
            }
            const FitResult fit = FitPlanner::plan(request, windows, minimums);
            fuzz::require(fit.count <= static_cast<std::int64_t>(tiles.size()),
                          "a plan considers laid-out tiles only");
            if (fit.weights) {
                for (const double w : *fit.weights) {
                    fuzz::require(std::isfinite(w), "planned weights are finite");
                }
            }
            if (fit.mainSplit) {
                fuzz::require(std::isfinite(*fit.mainSplit), "a planned split is finite");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto memory = ScreenMemory::fromJson(fuzz::parsed(data, size));
    if (!memory) {
        return 0;
    }
    const auto again = ScreenMemory::fromJson(memory->toJson());
    fuzz::require(again && *again == *memory, "a screen memory survives its own JSON");

    layOut(memory->defaults);
    int laidOut = 0;
    for (const auto& [key, prefs] : memory->perScreen) {
        // The fifth entry ends the loop, which bounds one input to 5 calls of layOut, or 90
        // requests, however many screens it stores.
        if (++laidOut > 4) {
            break;
        }
        layOut(prefs);
        // The edits go to a copy because key and prefs still refer into memory, which is being
        // iterated.
        ScreenMemory edited = *memory;
        edited.setCount(prefs.count, key);
        edited.setMainShare(prefs.mainShare, key);
        edited.resetSizes(key);
        fuzz::require(!edited.prefs(key).weights && !edited.prefs(key).mainSplit,
                      "a reset drops hand-set sizes");
    }
    return 0;
}
