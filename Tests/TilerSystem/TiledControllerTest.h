#pragma once

// A controller fixture with windows already tiled, and ways to name a simulated window's place on the
// boards, for the tests of what the user does to the tiling.

#include "ControllerFixture.h"
#include "TilerCore/LayoutEngine.h"
#include "TilerSystem/Adapters/Displays.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace brivola {

class TiledControllerTest : public ControllerTest {
protected:
    // One 1440 x 900 screen with `count` windows of one app, tiled by the first pass.
    std::vector<SimWindowId> tileWindows(int count, const std::string& bundle = "com.example.notes",
                                         const std::string& name = "Notes") {
        if (desk().screens().empty()) {
            addScreen();
        }
        pid_ = launch(bundle, name);
        std::vector<SimWindowId> windows;
        for (int i = 0; i < count; ++i) {
            windows.push_back(openWindow(pid_, {100.0 + 10 * i, 100.0 + 10 * i, 800, 600}));
        }
        start();
        advance(0.2);
        return windows;
    }

    std::int32_t pid() const { return pid_; }

    std::vector<DisplayInfo> displays() { return Displays::all(desk().platform()); }
    std::string key(std::size_t index = 0) { return displays().at(index).key; }

    WindowId idOf(SimWindowId window) {
        return ControllerProbe::windows(controller()).ids().at(ElementKey{desk().elementOf(window)});
    }

    TileBoard& board(std::size_t display = 0) {
        return ControllerProbe::boards(controller()).at(key(display));
    }

    // The tile that holds the window on the display's board; -1 when it holds none.
    std::int64_t tileOf(SimWindowId window, std::size_t display = 0) {
        return board(display).tile(idOf(window)).value_or(-1);
    }

    // The front window of a tile, as a simulated window.
    SimWindowId frontOf(std::int64_t tile, std::size_t display = 0) {
        const WindowId front = board(display).tiles().at(static_cast<std::size_t>(tile)).front();
        for (const auto& [element, id] : ControllerProbe::windows(controller()).ids()) {
            if (id == front) {
                return *desk().windowOf(element.element);
            }
        }
        return 0;
    }

    // Tile `index` of a screen as the layout engine places it, rounded as frames are written.
    static PlatformRect tileFrame(const DisplayInfo& display, const ScreenPrefs& prefs, std::size_t index,
                                  double gap = 8) {
        const ScreenTraits screen{display.usable};
        const std::int64_t capacity = std::min(LayoutEngine::capacity(prefs.style, screen), prefs.count);
        LayoutRequest request;
        request.style = prefs.style;
        request.count = capacity;
        request.screen = screen;
        request.mainShare = prefs.mainShare;
        request.gap = gap;
        request.weights = prefs.weights;
        request.mainSplit = prefs.mainSplit;
        const TileRect rect = LayoutEngine::tiles(request).at(index);
        return {std::round(rect.x), std::round(rect.y), std::round(rect.width), std::round(rect.height)};
    }

    PlatformRect tileFrame(std::size_t index, std::size_t display = 0) {
        const DisplayInfo info = displays().at(display);
        return tileFrame(info, controller().settings().memory.prefs(info.key), index);
    }

    // The usable area of a screen less the gap on every side: where focus mode shows its window.
    PlatformRect focusFrame(std::size_t display = 0, double gap = 8) {
        const TileRect usable = displays().at(display).usable;
        return {usable.x + gap, usable.y + gap, usable.width - 2 * gap, usable.height - 2 * gap};
    }

    // Keyboard and mouse actions counted in the saved usage numbers.
    std::int64_t savedKeyboardActions() { return savedSettings().activity.allTime().keyboardActions; }
    std::int64_t savedMouseActions() { return savedSettings().activity.allTime().mouseActions; }

private:
    std::int32_t pid_ = 0;
};

} // namespace brivola
