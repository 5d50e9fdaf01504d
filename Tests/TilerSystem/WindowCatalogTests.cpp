#include "TilerSystem/WindowCatalog.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(WindowCatalogTest, PidListReadsWholeDecimalPiecesOnly) {
    struct Case {
        const char* list;
        std::set<std::int32_t> pids;
    };
    const Case cases[] = {
        {"123,,456", {123, 456}},
        {"123, 456", {123}},
        {"abc", {}},
        {"", {}},
        {",", {}},
        {"77", {77}},
        {"-5,+6", {-5, 6}},
        {"2147483647,2147483648,-2147483648", {2147483647, -2147483648}},
        {"12a,0x10,1.5,-,+", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowCatalog::onlyPids(c.list), c.pids) << c.list;
    }
}

} // namespace
} // namespace brivola
