#include "TilerCore/Text.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(Text, TrimsSpaceSeparatorsAndTabsButNotNewlines) {
    EXPECT_EQ(text::trimmedBlanks("\t\u00a0 Work \u3000"), "Work");
    EXPECT_EQ(text::trimmedBlanks("\nWork\n"), "\nWork\n");
    EXPECT_EQ(text::trimmedBlanks(" \t "), "");
}

TEST(Text, PrefixesMatchByWholeCanonicalCharacters) {
    // "e" + combining acute is the same character as precomposed "é".
    EXPECT_TRUE(text::hasCharacterPrefix("\u00e9cole", "e\u0301"));
    EXPECT_TRUE(text::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    // A bare "e" is not a whole character of "é".
    EXPECT_FALSE(text::hasCharacterPrefix("e\u0301cole", "e"));
    EXPECT_TRUE(text::hasCharacterPrefix("anything", ""));
}

TEST(Text, CountsAndCutsUserPerceivedCharacters) {
    EXPECT_EQ(text::characterCount("a\U0001F469\u200D\U0001F4BBb"), 3u);
    EXPECT_EQ(text::firstCharacters("e\u0301abc", 2), "e\u0301a");
}

TEST(Text, RepairsIllFormedUtf8) {
    EXPECT_FALSE(text::isValidUtf8("ab\xff"));
    EXPECT_EQ(text::validUtf8("ab\xff"), "ab\uFFFD");
}

} // namespace
} // namespace brivola
