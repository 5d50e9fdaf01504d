#pragma once

#include "Platform/PlatformGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// One entry of the system's list of on-screen windows. Each field is absent when the system gives no
// readable value for it.
struct WindowListEntry {
    std::optional<double> layer{};
    std::optional<std::int32_t> ownerPid{};
    std::optional<double> alpha{};
    std::optional<PlatformRect> bounds{}; // top-left desktop coordinates
    std::optional<std::int64_t> windowNumber{};

    bool operator==(const WindowListEntry&) const = default;
};

class WindowList {
public:
    virtual ~WindowList() = default;

    // The windows on screen, without desktop elements, front to back; absent when the list cannot be read.
    virtual std::optional<std::vector<WindowListEntry>> onScreenWindows() const = 0;
};

} // namespace brivola
