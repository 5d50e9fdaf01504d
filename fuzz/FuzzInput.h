#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

// What every fuzz target shares: the input as JSON, and a check that stops the run like a crash so that
// libFuzzer keeps the input that broke it.
namespace brivola::fuzz {

// Discarded (never an exception) for bytes that are not JSON.
inline nlohmann::json parsed(const std::uint8_t* data, std::size_t size) {
    return nlohmann::json::parse(data, data + size, nullptr, false);
}

inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace brivola::fuzz
