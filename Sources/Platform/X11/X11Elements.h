#pragma once

#include "Platform/WindowRef.h"

#include <cstdint>
#include <optional>
#include <xcb/xproto.h>

namespace brivola {

// Element tokens: the kind in the top byte, the pid or window id below.
namespace X11Elements {

enum class Kind : std::uint8_t {
    none = 0,
    application = 1,
    window = 2,
    minimizeButton = 3,
    fullScreenButton = 4,
};

inline WindowRef make(Kind kind, std::uint32_t value) {
    return WindowRef{(static_cast<std::uint64_t>(kind) << 56) | value};
}
inline WindowRef application(std::int32_t pid) {
    return make(Kind::application, static_cast<std::uint32_t>(pid));
}
inline WindowRef window(xcb_window_t window) {
    return make(Kind::window, window);
}

inline Kind kindOf(const WindowRef& element) {
    auto kind = static_cast<std::uint8_t>(element.token >> 56);
    return kind >= 1 && kind <= 4 ? static_cast<Kind>(kind) : Kind::none;
}
inline std::uint32_t valueOf(const WindowRef& element) {
    return static_cast<std::uint32_t>(element.token);
}

} // namespace X11Elements
} // namespace brivola
