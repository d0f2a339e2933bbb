/*
 * Checks the UTF-8 validator against a table of well-formed and malformed byte strings, from one
 * to four bytes long.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/codecs/Utf8.h"

namespace {

// The refused sequences have the right bit pattern but a forbidden value: C0 80 would be U+0000 in
// two bytes, ED A0 80 is U+D800, and F4 90 80 80 is U+110000.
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
    for (const auto& c : cases) EXPECT_EQ(pn::isValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
