// GSM 7-bit alphabet and packing, character sets, and SMS PDUs.
#include <gtest/gtest.h>

#include "tools/modemsim/Charset.h"
#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/SmsPdu.h"
#include "tools/modemsim/Text.h"

namespace modemsim {
namespace {

TEST(Gsm7, PacksAndUnpacksSeptets) {
    EXPECT_EQ(toHex(gsm7Pack("hellohello")), "E8329BFD4697D9EC37");
    EXPECT_EQ(toHex(gsm7Pack("*100#")), "AA180C3602");
    EXPECT_EQ(gsm7Unpack(*fromHex("E8329BFD4697D9EC37"), 10), "hellohello");
    EXPECT_FALSE(gsm7Unpack(*fromHex("E832"), 10)) << "too few octets for the count";
    std::string eight = "abcdefgh";
    EXPECT_EQ(gsm7Unpack(gsm7Pack(eight), 8), eight) << "eight septets fill seven octets exactly";
}

TEST(Gsm7, MapsTheAlphabetAndItsExtension) {
    EXPECT_EQ(gsm7FromText(U"@\u00A3\u20AC[a"), std::string("\x00\x01\x1B\x65\x1B\x3C\x61", 7));
    EXPECT_EQ(gsm7ToText(std::string("\x00\x01\x1B\x65\x1B\x3C\x61", 7)), U"@\u00A3\u20AC[a");
    EXPECT_FALSE(gsm7FromText(U"\u4E2D")) << "no GSM form";
    EXPECT_EQ(gsm7ToText("\x1B\x7F"), U" ") << "unknown extension reads as a space";
}

TEST(Charset, ConvertsTextFields) {
    EXPECT_EQ(encodeText(Charset::Ucs2, "A\xC3\xA9\xF0\x9F\x98\x80"), "004100E9D83DDE00");
    EXPECT_EQ(decodeText(Charset::Ucs2, "004100E9D83DDE00"), "A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(decodeText(Charset::Ucs2, "D83D")) << "a lone surrogate";
    EXPECT_FALSE(decodeText(Charset::Ucs2, "004")) << "odd length";
    EXPECT_EQ(encodeText(Charset::Ira, "Jos\xC3\xA9"), "Jos?");
    EXPECT_EQ(encodeText(Charset::Gsm, "\xC3\xA9@"), std::string("\x05\x00", 2));
    EXPECT_EQ(decodeText(Charset::Gsm, std::string("\x05\x00", 2)), "\xC3\xA9@");
    EXPECT_FALSE(decodeText(Charset::Ira, "\xFF"));
}

TEST(SmsPdu, ChecksSubmitPdus) {
    auto pdu = fromHex("0011000B916407281553F80000AA0AE8329BFD4697D9EC37");
    auto submit = parseSubmit(*pdu, 23);
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->destination, "+46708251358");
    EXPECT_EQ(submit->udl, 10);
    EXPECT_EQ(submit->smsc, "");
    EXPECT_FALSE(parseSubmit(*pdu, 22)) << "length disagrees";
    auto withCentre = fromHex("07919909010000F011000B916407281553F80000AA0AE8329BFD4697D9EC37");
    auto centred = parseSubmit(*withCentre, 23);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->smsc, "+99901000000");
    auto ucs2 = fromHex("0001000681567720000804004E0069");
    ASSERT_TRUE(parseSubmit(*ucs2, 14)) << "UCS2 data counts octets";
    EXPECT_FALSE(parseSubmit(*fromHex("0001000681567720000805004E0069"), 14))
        << "data shorter than its length";
    EXPECT_FALSE(parseSubmit(std::string(), 0));
}

TEST(SmsPdu, ComposesDeliverPdus) {
    auto text = deliverOfText("+99901000000", "657702", "612345678", 1704110400);
    ASSERT_TRUE(text);
    EXPECT_EQ(toHex(composeDeliver(*text)),
              "07919909010000F004068156772000004210102100000009B6986C46ABD96E38");
    auto wide = deliverOfText("", "+34600", "\xE4\xB8\xAD", 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->dcs, 0x08);
    EXPECT_EQ(toHex(composeDeliver(*wide)).substr(0, 14), "000405914306F0");
    auto named = deliverOfText("", "Norvane", "hi", 0);
    ASSERT_TRUE(named);
    EXPECT_EQ(toHex(composeDeliver(*named)).substr(0, 22), "00040ED0CEB7DC1E769701") << "alphanumeric sender";
    EXPECT_FALSE(deliverOfText("", "600", std::string(161, 'a'), 0)) << "one message only";
    EXPECT_FALSE(deliverOfText("", "a name too long", "hi", 0));
}

}  // namespace
}  // namespace modemsim
