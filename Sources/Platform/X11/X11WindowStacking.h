#pragma once

#include "Platform/WindowStacking.h"
#include "Platform/X11/X11Desktop.h"

#include <set>

namespace brivola {

// Stacks this process's own windows (made on any connection, Qt's for one) among the root's children. A
// window that bypasses the window manager is restacked directly; a managed one is only asked of the
// manager, which may place it otherwise (openbox raises it to the top).
class X11WindowStacking final : public WindowStacking {
public:
    explicit X11WindowStacking(X11Desktop& desktop) : desktop_(desktop) {}

    bool orderAbove(std::uint64_t ownWindow, std::int64_t windowNumber) override;

private:
    X11Desktop& desktop_;
    // Own windows known to bypass the window manager, which they do for life.
    std::set<xcb_window_t> unmanaged_;
};

} // namespace brivola
