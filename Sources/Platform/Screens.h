#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/Registration.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// One screen, with frames in bottom-left desktop coordinates: the origin is the bottom-left corner of the
// first screen and y grows upwards.
struct ScreenRecord {
    PlatformRect frame{};
    PlatformRect visibleFrame{};                 // without the menu bar and dock
    std::optional<std::uint32_t> screenNumber{}; // the display id; absent when the screen reports none

    bool operator==(const ScreenRecord&) const = default;
};

class Screens {
public:
    virtual ~Screens() = default;

    // The first screen is the one with the menu bar.
    virtual std::vector<ScreenRecord> screens() const = 0;

    // The display's UUID in its canonical upper-case text form; absent when the display has none.
    virtual std::optional<std::string> displayUUID(std::uint32_t screenNumber) const = 0;

    // The handler runs on the run loop after screens were added, removed or rearranged.
    virtual Registration observeParameters(std::function<void()> handler) = 0;
};

} // namespace brivola
