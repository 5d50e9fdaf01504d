#pragma once

#include "Platform/WindowList.h"
#include "Platform/X11/X11Desktop.h"

namespace brivola {

// The on-screen windows from the root's stacking order: one entry per mapped top-level window (the frame,
// under a manager), numbered with the frame's id. Application windows are on layer 0, docks on 20,
// windows kept above others on 3, and windows that bypass the manager (menus, tooltips) on 101.
class X11WindowList final : public WindowList {
public:
    explicit X11WindowList(X11Desktop& desktop) : desktop_(desktop) {}

    std::optional<std::vector<WindowListEntry>> onScreenWindows() const override;

private:
    X11Desktop& desktop_;
};

} // namespace brivola
