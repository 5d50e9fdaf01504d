#pragma once

#include "Platform/WindowList.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Screens.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brivola {

// The on-screen windows from the root's stacking order: one entry per mapped top-level window (the frame,
// under a manager), numbered with the frame's id. Application windows are on layer 0, docks on 20,
// windows kept above others on 3, and windows that bypass the manager (menus, tooltips) on 101.
// A list read from the server is kept until the next event: every change it shows (windows coming,
// going, moving, restacking, their opacity) reaches us as one, the root's children being watched for
// their structure and, where they are not client windows already, for their properties. Bounds are in
// points, on the screens' scale.
class X11WindowList final : public WindowList {
public:
    X11WindowList(X11Desktop& desktop, const X11Screens& screens) : desktop_(desktop), screens_(screens) {}

    std::optional<std::vector<WindowListEntry>> onScreenWindows() const override;

private:
    // The list as the server has it now; `complete` is false when it cannot be kept yet.
    std::optional<std::vector<WindowListEntry>> read(bool& complete) const;

    X11Desktop& desktop_;
    const X11Screens& screens_;
    mutable std::optional<std::vector<WindowListEntry>> kept_;
    mutable std::uint64_t keptAt_ = 0;
};

} // namespace brivola
