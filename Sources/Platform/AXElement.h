#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brivola {

// An accessibility element: an application or a window (or a part of one) of another process. The token
// is the backend's; two elements are the same element exactly when their tokens are equal, whichever call
// produced them. A zero token is no element.
struct AXElement {
    std::uint64_t token = 0;

    bool isNull() const { return token == 0; }
    bool operator==(const AXElement&) const = default;
};

} // namespace brivola

template <> struct std::hash<brivola::AXElement> {
    std::size_t operator()(const brivola::AXElement& element) const noexcept {
        return std::hash<std::uint64_t>{}(element.token);
    }
};
