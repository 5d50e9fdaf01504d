#pragma once

#include "Platform/Platform.h"
#include "Platform/WindowRef.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

// Which applications are managed, which windows one of them has, and which window has the focus.
namespace brivola::WindowCatalog {

// A timed-out or refused listing is incomplete, never empty: the caller must not conclude that the
// application's windows are gone.
struct Listing {
    std::vector<WindowRef> elements;
    bool complete = false;

    bool operator==(const Listing&) const = default;
};

// The process ids of a comma-separated list: empty pieces are dropped, and so is every piece that is not
// a signed 32-bit decimal number exactly as written (no blanks).
std::set<std::int32_t> onlyPids(std::string_view list);

// The regular, running applications other than this process, in the workspace's order, narrowed by
// BRIVOLA_ONLY_PID or, when that yields no id, by BRIVOLA_ONLY_BUNDLE.
std::vector<RunningApp> guiApps(const Platform& platform);

Listing listing(const Platform& platform, const RunningApp& app);

// The focused window of the frontmost application, whether or not that application is managed.
std::optional<WindowRef> focusedWindow(const Platform& platform);

} // namespace brivola::WindowCatalog
