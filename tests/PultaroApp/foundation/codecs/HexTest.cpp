/*
 * Checks the conversion between hex text and bytes, and the prefix test on byte data. Reading is
 * lenient but writing has a single form, so a text may come back changed, as "abc" does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PultaroApp/foundation/codecs/DataPrefix.h"
#include "PultaroApp/foundation/codecs/Hex.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Hex, ReadsPairsWithImplicitLeadingZeroAndLenientDigits) {
    const struct {
        const char* text;
        Bytes expected;
    } cases[] = {
        {"", {}},
        {"00ff7F", {0x00, 0xFF, 0x7F}},
        {"abc", {0x0A, 0xBC}},  // odd length: as if "0abc"
        {"7", {0x07}},
        {"zz", {0x00}},  // non-digits count as 0
        {"1g", {0x10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pn::dataWithHexString(c.text), c.expected);
    }
}

TEST(Hex, WritesLowerCasePairsHighHalfFirst) {
    EXPECT_EQ(pn::hexString(pn::dataWithHexString("abc")), "0abc");
    EXPECT_EQ(pn::hexString(Bytes{0x00, 0xA5, 0xFF}), "00a5ff");
    EXPECT_EQ(pn::hexString(Bytes{}), "");
    EXPECT_EQ(pn::hexadecimalRepresentation(Bytes{0x1F}), "1f");
    // Empty data gives no value here, whereas hexString gives an empty text, so callers must test
    // the result.
    EXPECT_FALSE(pn::hexadecimalRepresentation(Bytes{}).has_value());
}

TEST(DataPrefix, NeedsANonEmptyPrefixNoLongerThanTheData) {
    // The prefix {2} occurs in the data but not at its start, so it fails. The empty prefix is
    // refused as well.
    const Bytes data{1, 2, 3};
    const struct {
        Bytes prefix;
        bool expected;
    } cases[] = {
        {{1, 2}, true}, {{1, 2, 3}, true}, {{}, false}, {{1, 2, 3, 4}, false}, {{2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::hasPrefix(data, c.prefix), c.expected) << c.prefix.size();
}

}  // namespace
