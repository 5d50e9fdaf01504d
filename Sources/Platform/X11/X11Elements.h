#pragma once

#include "Platform/WindowRef.h"

#include <cstdint>
#include <optional>
#include <xcb/xproto.h>

namespace brivola {

// Window refs: the kind in the top byte, the window id below.
namespace X11Elements {

enum class Kind : std::uint8_t {
    none = 0,
    window = 2,
};

inline WindowRef make(Kind kind, std::uint32_t value) {
    return WindowRef{(static_cast<std::uint64_t>(kind) << 56) | value};
}
inline WindowRef window(xcb_window_t window) {
    return make(Kind::window, window);
}

inline Kind kindOf(const WindowRef& element) {
    auto kind = static_cast<std::uint8_t>(element.token >> 56);
    return kind == static_cast<std::uint8_t>(Kind::window) ? Kind::window : Kind::none;
}
inline std::uint32_t valueOf(const WindowRef& element) {
    return static_cast<std::uint32_t>(element.token);
}

} // namespace X11Elements
} // namespace brivola
