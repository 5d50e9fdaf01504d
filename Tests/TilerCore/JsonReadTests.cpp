/*
 * Checks that a JSON number is read as an integer only when it is whole and within inclusive
 * bounds; 3.0 counts as 3, while 3.7 and true give nothing.
 */
#include "TilerCore/JsonRead.h"

#include <gtest/gtest.h>
#include <limits>

namespace brivola {
namespace {

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

TEST(JsonRead, IntegersOnlyWithinTheirRange) {
    struct Case {
        const char* text;
        std::int64_t low;
        std::int64_t high;
        std::optional<std::int64_t> expected;
    };
    // The parser stores 9223372036854775808 as an unsigned integer and 9223372036854775808.0 as a
    // real, so the same value reaches the range check by two routes and must be refused on both.
    const Case cases[] = {
        {"3", 0, 5, 3},
        {"3.0", 0, 5, 3},
        {"3.7", 0, 5, std::nullopt},
        {"true", 0, 5, std::nullopt},
        {"-1", 0, 65535, std::nullopt},
        {"65536.0", 0, 65535, std::nullopt},
        {"9223372036854775807", lowest, highest, highest},
        {"9223372036854775808", lowest, highest, std::nullopt},
        {"-9223372036854775808.0", lowest, highest, lowest},
        // 2^63 as a real is one past the range; it must not wrap round to the lowest value.
        {"9223372036854775808.0", lowest, highest, std::nullopt},
        {"1e19", lowest, highest, std::nullopt},
        {"-1e19", lowest, highest, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonread::integer(nlohmann::json::parse(c.text), c.low, c.high), c.expected) << c.text;
    }
}

} // namespace
} // namespace brivola
