#pragma once

#include "Platform/Platform.h"
#include "Platform/WindowRef.h"
#include "TilerCore/TileRect.h"
#include "TilerCore/TileSize.h"
#include "TilerCore/WindowTraits.h"

#include <optional>
#include <string>
#include <string_view>

namespace brivola {

// One window of another application, by its accessibility element. Copied freely; every read goes to the
// window at the moment of the call and a failed read gives the neutral answer. Frames are top-left
// desktop coordinates.
struct AXWindow {
    WindowRef element;

    bool operator==(const AXWindow&) const = default;

    // The string value of an attribute; none when the read fails, has no value or is not a string.
    std::optional<std::string> string(const Platform& platform, std::string_view attribute) const;
    // The boolean value of an attribute; false when the read fails or is not a boolean.
    bool boolean(const Platform& platform, std::string_view attribute) const;

    std::optional<std::string> role(const Platform& platform) const;
    std::optional<std::string> subrole(const Platform& platform) const;
    std::optional<std::string> title(const Platform& platform) const;
    bool isMinimized(const Platform& platform) const;

    // Position and size; none when either cannot be read as a point and a size.
    std::optional<TileRect> frame(const Platform& platform) const;
    // The steps the window's size moves in; none when it has none.
    std::optional<TileSize> sizeIncrement(const Platform& platform) const;

    // Writes the frame rounded to whole points (halves away from zero): size, position, size again. It
    // does not wait: the caller reads the frame back later and writes the size again where it fell short.
    // True when the position and the last size write succeeded.
    bool setFrame(const Platform& platform, const TileRect& rect) const;

    // What the tiling policy decides on; `app` is the window's app identity.
    WindowTraits traits(const Platform& platform, std::string app) const;

    // Brings the window to the front of its application.
    bool raise(const Platform& platform) const;
    bool setBoolean(const Platform& platform, std::string_view attribute, bool value) const;
    // Single writes, for windows that are put aside and back without a layout.
    bool setPosition(const Platform& platform, double x, double y) const;
    bool setSize(const Platform& platform, double width, double height) const;
};

} // namespace brivola
