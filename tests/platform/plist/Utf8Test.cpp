/*
 * Checks the UTF-8 helpers against fixed byte strings: validation and decoding must agree on what
 * is well formed, and encoding must produce exactly what decoding takes apart.
 */
#include <gtest/gtest.h>

#include "platform/plist/Utf8.h"

namespace {

TEST(Utf8, AcceptsOnlyWellFormedSequences) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xB1", true},           // ñ
        {"\xE2\x82\xAC", true},       // €
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xC0\x80", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x82", false},          // truncated
        {"\x80", false},              // lone continuation
        {"\xC3\x28", false},          // bad continuation
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plist::isValidUtf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(plist::decodeUtf8(c.bytes).has_value(), c.valid) << c.bytes;
    }
}

// The codes cover the lengths of one to four bytes and end at the highest code point; 0x20AC, for
// example, must become the three bytes E2 82 AC.
TEST(Utf8, DecodesAndEncodesEveryLength) {
    const std::u32string codes = {U'a', 0xF1, 0x20AC, 0x1F600, 0x10FFFF};
    std::string bytes;
    for (char32_t code : codes) plist::appendUtf8(bytes, code);
    EXPECT_EQ(bytes, "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(plist::decodeUtf8(bytes), codes);
    // Decoding a single sequence ignores what follows it, and the length of 3 tells the caller
    // that "rest" begins at offset 3.
    const auto first = plist::decodeUtf8Sequence("\xE2\x82\xACrest");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->code, 0x20ACu);
    EXPECT_EQ(first->length, 3u);
}

}  // namespace
