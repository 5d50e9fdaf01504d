#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brivola {

// A window of another process. The token is the backend's; two refs are the same window exactly when their
// tokens are equal, whichever call produced them. A zero token is no window.
struct WindowRef {
    std::uint64_t token = 0;

    bool isNull() const { return token == 0; }
    bool operator==(const WindowRef&) const = default;
};

} // namespace brivola

template <> struct std::hash<brivola::WindowRef> {
    std::size_t operator()(const brivola::WindowRef& window) const noexcept {
        return std::hash<std::uint64_t>{}(window.token);
    }
};
