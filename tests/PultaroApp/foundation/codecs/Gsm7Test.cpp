#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/foundation/codecs/Hex.h"

namespace {

using Septets = std::vector<uint8_t>;
namespace gsm7 = pn::gsm7;

TEST(Gsm7, PacksPublishedExamples) {
    const struct {
        std::u16string text;
        const char* hex;
    } cases[] = {
        {u"hellohello", "e8329bfd4697d9ec37"},
        {u"abc", "61f118"},
        {u"\u20AC", "9b32"},  // escape 1B then 65
        {u"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(gsm7::packToHex(gsm7::fromUtf16(c.text).septets), c.hex);
        EXPECT_EQ(gsm7::decodeHex(c.hex), c.text);
    }
    EXPECT_EQ(gsm7::decodeHex("E8329BFD4697D9EC37"), u"hellohello");
}

TEST(Gsm7, MapsCharactersToSeptets) {
    const struct {
        std::u16string text;
        Septets septets;
        size_t unencodable;
    } cases[] = {
        {u"@$_", {0x00, 0x02, 0x11}, 0},
        {u"{}[]~\\|^",
         {0x1B, 0x28, 0x1B, 0x29, 0x1B, 0x3C, 0x1B, 0x3E, 0x1B, 0x3D, 0x1B, 0x2F, 0x1B, 0x40, 0x1B, 0x14},
         0},
        {u"\u20AC\f", {0x1B, 0x65, 0x1B, 0x0A}, 0},
        {u"\u00E9\u00E7\u00C7\u00E0\u0394\u00A4", {0x05, 0x09, 0x09, 0x7F, 0x10, 0x24}, 0},
        // Accented letters outside the alphabet go as their base letter.
        {u"canci\u00F3n \u00C1", {'c', 'a', 'n', 'c', 'i', 'o', 'n', ' ', 'A'}, 0},
        {u"\u00C0\u00C1\u00C2\u00C3\u00C8\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF\u00D2\u00D3\u00D4\u00D5"
         u"\u00D9\u00DA\u00DB\u00DD",
         {'A', 'A', 'A', 'A', 'E', 'E', 'E', 'I', 'I', 'I', 'I', 'O', 'O', 'O', 'O', 'U', 'U', 'U', 'Y'},
         0},
        {u"\u00E1\u00E2\u00E3\u00EA\u00EB\u00ED\u00EE\u00EF\u00F3\u00F4\u00F5\u00FA\u00FB\u00FD\u00FF",
         {'a', 'a', 'a', 'e', 'e', 'i', 'i', 'i', 'o', 'o', 'o', 'u', 'u', 'y', 'y'},
         0},
        // The escape's own slot is no character: a lone escape would eat the
        // "b", so the no-break space goes as a blank.
        {u"a\u00A0b", {'a', ' ', 'b'}, 0},
        {u"?", {'?'}, 0},
        {u"`\x01\x7F\u00D0\u4E2D", {'?', '?', '?', '?', '?'}, 5},
        // Letters without a base letter and the Latin-1 signs outside the alphabet.
        {u"\u00D0\u00F0\u00DE\u00FE\u00D7\u00F7\u00A2\u00A9\u00B0\u00BD", Septets(10, '?'), 10},
        {std::u16string(u"\0\t\x1F", 3), {'?', '?', '?'}, 3},
        {u"\U0001F600", {'?', '?'}, 2},  // each surrogate half
        {u"\r\n", {0x0D, 0x0A}, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const gsm7::Septets got = gsm7::fromUtf16(cases[i].text);
        EXPECT_EQ(got.septets, cases[i].septets);
        EXPECT_EQ(got.unencodable, cases[i].unencodable);
    }
}

TEST(Gsm7, EveryCharacterOfBothTablesRoundTrips) {
    for (int s = 0; s < 128; ++s) {
        if (s == gsm7::kEscape) continue;
        const char16_t c = gsm7::defaultCharacter(uint8_t(s));
        EXPECT_EQ(gsm7::fromUtf16(std::u16string(1, c)).septets, Septets{uint8_t(s)}) << s;
        EXPECT_EQ(gsm7::toUtf16(Septets{uint8_t(s)}), std::u16string(1, c)) << s;
        const std::optional<char16_t> extension = gsm7::extensionCharacter(uint8_t(s));
        if (!extension) continue;
        EXPECT_EQ(gsm7::fromUtf16(std::u16string(1, *extension)).septets,
                  (Septets{gsm7::kEscape, uint8_t(s)}))
            << s;
        EXPECT_EQ(gsm7::toUtf16(Septets{gsm7::kEscape, uint8_t(s)}), std::u16string(1, *extension)) << s;
    }
}

TEST(Gsm7, DecodesEscapesAndOutOfRangeSeptets) {
    const struct {
        Septets septets;
        std::u16string text;
    } cases[] = {
        {{0x61, 0x1B}, u"a"},  // escape at the end gives nothing
        // Outside the extension table: the default alphabet's character, as a
        // phone without the sender's table shows it.
        {{0x1B, 0x41}, u"A"},
        {{0x1B, 0x00, 0x1B, 0x0D}, u"@\r"},
        {{0x1B, 0x1B, 0x61}, u" a"},  // a second escape announces a table not yet defined: a blank
        {{0x1B, 0x80}, u"?"},
        {{0x80, 0xFF}, u"??"},
        {{0x7F, 0x00, 0x09}, u"\u00E0@\u00C7"},
        {{}, u""},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(gsm7::toUtf16(cases[i].septets), cases[i].text) << i;
}

TEST(Gsm7, PackAndUnpackAreInverseUpToFill) {
    for (size_t n = 0; n <= 24; ++n) {
        Septets septets;
        for (size_t i = 0; i < n; ++i) septets.push_back(uint8_t((i * 37 + 11) & 0x7F));
        const std::vector<uint8_t> octets = gsm7::pack(septets);
        EXPECT_EQ(octets.size(), (7 * n + 7) / 8) << n;
        const Septets back = gsm7::unpack(octets);
        EXPECT_EQ(back.size(), octets.size() * 8 / 7) << n;
        EXPECT_EQ(Septets(back.begin(), back.begin() + long(n)), septets) << n;
    }
}

TEST(Gsm7, HexDecodingUsesWholeOctetsOnly) {
    EXPECT_EQ(gsm7::decodeHex("61F1181"), u"abc");  // the odd last digit is not an octet
    EXPECT_EQ(gsm7::decodeHex("6"), u"");
}

// Hex texts carry no septet count, so seven spare bits at the end are filled
// with a CR, which the receiver drops, instead of zeros that would read as "@".
TEST(Gsm7, HexTextsFillSevenSpareBitsWithACarriageReturn) {
    const struct {
        std::u16string text;
        const char* hex;
        std::u16string decoded;
    } cases[] = {
        {u"*133*1#", "aad86ca68a8d1a", u"*133*1#"},    // 8n - 1 characters
        {u"12345678", "31d98c56b3dd70", u"12345678"},  // ends on an octet boundary: no fill
        {u"123456789012345", "31d98c56b3dd7039584c36a3d51a", u"123456789012345"},
        // A wanted final CR on the boundary gets a second one; the receiver
        // performs both, which shows nothing.
        {u"1234567\r", "31d98c56b3dd1a0d", u"1234567\r\r"},
        {u"123456\r", "31d98c56b3351a", u"123456\r"},  // the wanted CR is not dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(gsm7::packToHex(gsm7::fromUtf16(c.text).septets), c.hex);
        EXPECT_EQ(gsm7::decodeHex(c.hex), c.decoded);
    }
    // SMS user data keeps zero fill: its septet count travels beside it.
    EXPECT_EQ(pn::hexString(gsm7::pack(gsm7::fromUtf16(u"*133*1#").septets)), "aad86ca68a8d00");
}

}  // namespace
