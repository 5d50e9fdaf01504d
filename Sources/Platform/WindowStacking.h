#pragma once

#include <cstdint>

namespace brivola {

// Where this process's own windows sit among the windows of other programs.
class WindowStacking {
public:
    virtual ~WindowStacking() = default;

    // Puts one of this process's top-level windows (its native window id) directly above the window with
    // that number in the window list, and so below whatever covers that window. False when either window
    // is gone or the system would not stack them so.
    virtual bool orderAbove(std::uint64_t ownWindow, std::int64_t windowNumber) = 0;
};

} // namespace brivola
