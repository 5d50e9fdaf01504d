#pragma once

#include <cstdint>

namespace brivola {

// Handed out from 1 upwards and never reused, so a larger id is a newer window.
using WindowId = std::uint64_t;

} // namespace brivola
