#pragma once

#include "Platform/Platform.h"
#include "Platform/WindowRef.h"
#include "TilerCore/TileRect.h"
#include "TilerCore/TileSize.h"
#include "TilerCore/WindowTraits.h"

#include <optional>
#include <string>

namespace brivola {

// One window of another application, by its ref. Copied freely; every read goes to the window at the
// moment of the call and a failed read gives the neutral answer. Frames are top-left desktop coordinates.
struct AXWindow {
    WindowRef element;

    bool operator==(const AXWindow&) const = default;

    // Everything the window says of itself, in one read; none when it does not answer.
    std::optional<WindowFacts> facts(const Platform& platform) const;

    std::optional<std::string> title(const Platform& platform) const;
    bool isMinimized(const Platform& platform) const;

    std::optional<TileRect> frame(const Platform& platform) const;
    // The steps the window's size moves in; none when it has none.
    std::optional<TileSize> sizeIncrement(const Platform& platform) const;

    // Writes the frame rounded to whole points (halves away from zero). It does not wait: the caller reads
    // the frame back later and writes the size again where it fell short. True when the window took it.
    bool setFrame(const Platform& platform, const TileRect& rect) const;

    // What the tiling policy decides on; `app` is the window's app identity. A window that does not answer
    // has the neutral traits: no title, of no known kind, every flag false.
    WindowTraits traits(const Platform& platform, std::string app) const;
    // The same from facts already read.
    static WindowTraits traits(const WindowFacts& facts, std::string app);

    // Brings the window to the front of its application.
    bool raise(const Platform& platform) const;
    bool setMinimized(const Platform& platform, bool minimized) const;
    // Makes it its application's focused window, with the keyboard.
    bool focus(const Platform& platform) const;
    // Single writes, for windows that are put aside and back without a layout.
    bool setPosition(const Platform& platform, double x, double y) const;
    bool setSize(const Platform& platform, double width, double height) const;
};

} // namespace brivola
