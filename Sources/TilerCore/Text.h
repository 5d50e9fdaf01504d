#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brivola::text {

// Drops leading and trailing Unicode space separators and tabs; newlines stay.
std::string trimmedBlanks(std::string_view utf8);

// Canonical composition (NFC); text that is not valid UTF-8 comes back unchanged.
std::string nfc(std::string_view utf8);

// True when both texts are canonically equivalent.
bool canonicallyEqual(std::string_view a, std::string_view b);

// True when `text` starts with `prefix` by whole user-perceived characters, up to canonical equivalence.
bool hasCharacterPrefix(std::string_view text, std::string_view prefix);

// The number of user-perceived characters (grapheme clusters).
std::size_t characterCount(std::string_view utf8);

// The first `count` user-perceived characters.
std::string firstCharacters(std::string_view utf8, std::size_t count);

// True for well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Replaces every ill-formed sequence by U+FFFD.
std::string validUtf8(std::string_view bytes);

} // namespace brivola::text
