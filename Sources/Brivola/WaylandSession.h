#pragma once

#include <map>
#include <string>

namespace brivola::WaylandSession {

// Whether the desktop session is a Wayland one, where this X11 tiler reaches only the windows of programs
// that run on X11.
bool isWayland(const std::map<std::string, std::string>& environment);

} // namespace brivola::WaylandSession
