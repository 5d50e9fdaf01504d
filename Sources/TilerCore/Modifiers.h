/*
 * Holds shortcut modifier keys as bits of one integer, with set operations that work on the whole
 * raw value. The constants for the four keys are single bits, so sets are built by listing members
 * in braces or by joining them with `|`. Each operation other than the compound assignments leaves
 * its operands alone, and equality and the hash both use the raw value, so sets that differ only
 * in an unnamed bit are different keys in a hash map.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace brivola {

// The modifier keys of a shortcut as a bit set. Bits beyond the four named members are kept, compared and
// saved as they are, so a value read from the settings file survives a round trip unchanged.
struct Modifiers {
    std::int64_t rawValue = 0;

    // Only declared here because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Modifiers control;
    static const Modifiers option;
    static const Modifiers command;
    static const Modifiers shift;

    constexpr Modifiers() = default;
    // Explicit, so a plain integer never turns into a set by itself.
    constexpr explicit Modifiers(std::int64_t raw) : rawValue(raw) {}
    constexpr Modifiers(std::initializer_list<Modifiers> members) {
        for (const Modifiers m : members) {
            rawValue |= m.rawValue;
        }
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    // Needs all bits of `other`: 5 contains 4 but not 6, and the empty set is contained in every
    // set.
    constexpr bool contains(Modifiers other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isSubset(Modifiers of) const { return (rawValue & ~of.rawValue) == 0; }
    constexpr bool isDisjoint(Modifiers with) const { return (rawValue & with.rawValue) == 0; }
    constexpr Modifiers subtracting(Modifiers other) const { return Modifiers(rawValue & ~other.rawValue); }

    constexpr Modifiers operator|(Modifiers other) const { return Modifiers(rawValue | other.rawValue); }
    constexpr Modifiers operator&(Modifiers other) const { return Modifiers(rawValue & other.rawValue); }
    constexpr Modifiers operator^(Modifiers other) const { return Modifiers(rawValue ^ other.rawValue); }
    constexpr Modifiers& operator|=(Modifiers other) { return *this = *this | other; }
    constexpr Modifiers& operator&=(Modifiers other) { return *this = *this & other; }
    constexpr Modifiers& operator^=(Modifiers other) { return *this = *this ^ other; }

    bool operator==(const Modifiers&) const = default;
};

inline constexpr Modifiers Modifiers::control{std::int64_t{1}};
inline constexpr Modifiers Modifiers::option{std::int64_t{2}};
inline constexpr Modifiers Modifiers::command{std::int64_t{4}};
inline constexpr Modifiers Modifiers::shift{std::int64_t{8}};

} // namespace brivola

template <> struct std::hash<brivola::Modifiers> {
    std::size_t operator()(brivola::Modifiers m) const noexcept {
        return std::hash<std::int64_t>{}(m.rawValue);
    }
};
