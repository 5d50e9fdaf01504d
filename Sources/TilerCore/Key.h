#pragma once

#include <cstdint>

// Virtual key codes of the keys the default shortcuts use. They are the codes stored in the settings
// file; the desktop backend maps them to its own key symbols.
namespace brivola::Key {

inline constexpr std::uint16_t a = 0;
inline constexpr std::uint16_t s = 1;
inline constexpr std::uint16_t d = 2;
inline constexpr std::uint16_t f = 3;
inline constexpr std::uint16_t g = 5;
inline constexpr std::uint16_t z = 6;
inline constexpr std::uint16_t c = 8;
inline constexpr std::uint16_t r = 15;
inline constexpr std::uint16_t t = 17;
inline constexpr std::uint16_t n = 45;
inline constexpr std::uint16_t e = 14;
inline constexpr std::uint16_t q = 12;
inline constexpr std::uint16_t w = 13;
inline constexpr std::uint16_t k1 = 18;
inline constexpr std::uint16_t k2 = 19;
inline constexpr std::uint16_t k3 = 20;
inline constexpr std::uint16_t k4 = 21;
inline constexpr std::uint16_t k5 = 23;
inline constexpr std::uint16_t minus = 27;
inline constexpr std::uint16_t equals = 24;
inline constexpr std::uint16_t k0 = 29;
inline constexpr std::uint16_t k9 = 25;
inline constexpr std::uint16_t leftBracket = 33;
inline constexpr std::uint16_t rightBracket = 30;
inline constexpr std::uint16_t period = 47;
inline constexpr std::uint16_t slash = 44;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t left = 123;
inline constexpr std::uint16_t right = 124;
inline constexpr std::uint16_t down = 125;
inline constexpr std::uint16_t up = 126;

} // namespace brivola::Key
