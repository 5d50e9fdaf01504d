#pragma once

#include "Platform/WindowRef.h"

#include <cstddef>
#include <functional>

namespace brivola {

// The identity of a window ref, for keying the window registry: one window reached through
// two different calls maps to one key.
struct ElementKey {
    WindowRef element;

    bool operator==(const ElementKey&) const = default;
};

} // namespace brivola

template <> struct std::hash<brivola::ElementKey> {
    std::size_t operator()(const brivola::ElementKey& key) const noexcept {
        return std::hash<brivola::WindowRef>{}(key.element);
    }
};
