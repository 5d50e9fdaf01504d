/*
 * A session type of "wayland" settles it; with any other type, even "x11", a non-empty
 * WAYLAND_DISPLAY still counts as Wayland.
 */
#include "Brivola/WaylandSession.h"

namespace brivola::WaylandSession {

bool isWayland(const std::map<std::string, std::string>& environment) {
    const auto type = environment.find("XDG_SESSION_TYPE");
    if (type != environment.end() && type->second == "wayland") {
        return true;
    }
    const auto display = environment.find("WAYLAND_DISPLAY");
    return display != environment.end() && !display->second.empty();
}

} // namespace brivola::WaylandSession
