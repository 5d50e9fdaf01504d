#pragma once

#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "TilerCore/ScreenGeometry.h"
#include "TilerCore/TileRect.h"
#include "TilerSystem/Adapters/DisplayInfo.h"

#include <optional>
#include <string>
#include <vector>

// The screens, in the top-left coordinates every other part uses.
namespace brivola::Displays {

// A bottom-left frame turned top-left, against the full height of the first screen.
TileRect flipped(const PlatformRect& frame, double firstScreenHeight);

// One record a screen, in the system's order (the first has the menu bar); a screen without a display
// key is left out.
std::vector<DisplayInfo> all(const Platform& platform);

// The displays' keys with their full frames, the form that places a window on a screen.
std::vector<ScreenGeometry::DisplayFrame> fullFrames(const std::vector<DisplayInfo>& displays);

// The display's UUID text; none when the screen has no display number or its display no UUID.
std::optional<std::string> key(const Platform& platform, const ScreenRecord& screen);

// The first display whose full rectangle holds the pointer; a point on a right or bottom edge is outside.
std::optional<DisplayInfo> underPointer(const Platform& platform, const std::vector<DisplayInfo>& displays);

} // namespace brivola::Displays
