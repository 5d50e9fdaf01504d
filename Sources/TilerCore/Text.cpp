/*
 * Unicode helpers on top of ICU, taking UTF-8 in and giving UTF-8 or a plain answer back.
 * Validation and trimming walk the bytes directly, while normalising and character work convert to
 * ICU's UTF-16 strings first. Comparison and prefix tests go through the composed form, so
 * different encodings of one letter match. When ICU cannot supply a normaliser or a break
 * iterator, the functions fall back to a coarser answer instead of failing.
 */
#include "TilerCore/Text.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace brivola::text {
namespace {

// The no-break space U+00A0 is a space separator and counts; a newline is a control character and
// does not.
bool isBlank(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Gives the input back unnormalised when ICU reports a failure, so callers need no error path.
icu::UnicodeString normalized(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString out = normalizer->normalize(text, status);
    return U_FAILURE(status) ? text : out;
}

// Gives null when ICU cannot build the iterator, and each caller picks its own fallback. The
// iterator keeps a reference to the text, so the string passed in must outlive it and stay
// unchanged.
std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    breaks->setText(text);
    return breaks;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(bytes.size());
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i past the sequence it read and sets c negative when that sequence is
        // ill-formed.
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string validUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return toUtf8(fromUtf8(bytes));
}

std::string trimmedBlanks(std::string_view utf8) {
    const auto length = static_cast<int32_t>(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        // An ill-formed byte ends the trimming and is kept, at this end and at the other.
        if (c < 0 || !isBlank(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // With start as the lower limit, the backward step cannot read into what the first loop
        // removed; a text of blanks alone ends up empty.
        U8_PREV(s, start, previous, c);
        if (c < 0 || !isBlank(c)) {
            break;
        }
        end = previous;
    }
    return std::string(utf8.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

namespace {

bool isAscii(std::string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string nfc(std::string_view utf8) {
    // ASCII is its own normal form, and most identities and titles are ASCII: the tiling policy asks for
    // this for every window of every pass.
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    // Converting ill-formed bytes would put U+FFFD in their place, and two different broken texts
    // could then compare equal.
    if (!isValidUtf8(utf8)) {
        return std::string(utf8);
    }
    return toUtf8(normalized(fromUtf8(utf8)));
}

// An e followed by the combining accent U+0301 equals the single letter U+00E9, since both compose
// to the latter.
bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    // Two ASCII texts are their own normal forms: nothing to normalise, nothing to copy.
    return !(isAscii(a) && isAscii(b)) && nfc(a) == nfc(b);
}

bool hasCharacterPrefix(std::string_view text, std::string_view prefix) {
    const icu::UnicodeString whole = normalized(fromUtf8(text));
    const icu::UnicodeString start = normalized(fromUtf8(prefix));
    if (start.isEmpty()) {
        return true;
    }
    if (!whole.startsWith(start)) {
        return false;
    }
    if (whole.length() == start.length()) {
        return true;
    }
    // The prefix must end on a character boundary. For x followed by U+0301, which has no composed
    // form, the prefix x matches the code units but ends inside the character, so the answer is
    // no.
    auto breaks = characterBreaks(whole);
    return breaks == nullptr || breaks->isBoundary(start.length());
}

std::size_t characterCount(std::string_view utf8) {
    const icu::UnicodeString whole = fromUtf8(utf8);
    auto breaks = characterBreaks(whole);
    if (breaks == nullptr) {
        // Without an iterator this counts code points, so a letter with a separate combining mark
        // counts as two.
        return static_cast<std::size_t>(whole.countChar32());
    }
    std::size_t count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

std::string firstCharacters(std::string_view utf8, std::size_t count) {
    const icu::UnicodeString whole = fromUtf8(utf8);
    auto breaks = characterBreaks(whole);
    if (breaks == nullptr) {
        return std::string(utf8);
    }
    // end stays on the last boundary reached, so a count beyond the text's length gives the whole
    // text and 0 gives an empty one.
    int32_t end = breaks->first();
    for (std::size_t taken = 0; taken < count; ++taken) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE) {
            break;
        }
        end = next;
    }
    return toUtf8(whole.tempSubString(0, end));
}

} // namespace brivola::text
