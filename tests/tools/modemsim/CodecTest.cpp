// GSM 7-bit alphabet and packing, character sets, and SMS PDUs.
#include <gtest/gtest.h>

#include "tools/modemsim/Charset.h"
#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/SmsPdu.h"
#include "tools/modemsim/Text.h"

namespace modemsim {
namespace {

TEST(Gsm7, PacksAndUnpacksSeptets) {
    // Ten septets are 70 bits and take nine octets. The first is E8: h is 68, and the low bit of
    // the following e fills the free top bit.
    EXPECT_EQ(toHex(gsm7Pack("hellohello")), "E8329BFD4697D9EC37");
    EXPECT_EQ(toHex(gsm7Pack("*100#")), "AA180C3602");
    EXPECT_EQ(gsm7Unpack(*fromHex("E8329BFD4697D9EC37"), 10), "hellohello");
    // Two octets are 16 bits, room for two septets and not ten.
    EXPECT_FALSE(gsm7Unpack(*fromHex("E832"), 10)) << "too few octets for the count";
    std::string eight = "abcdefgh";
    EXPECT_EQ(gsm7Unpack(gsm7Pack(eight), 8), eight) << "eight septets fill seven octets exactly";
}

TEST(Gsm7, MapsTheAlphabetAndItsExtension) {
    // The euro sign and the bracket each take two septets, 1B and a value, so four characters
    // become seven septets with a. The explicit length is needed because @ is 00, which would end
    // a plain C string at once.
    EXPECT_EQ(gsm7FromText(U"@\u00A3\u20AC[a"), std::string("\x00\x01\x1B\x65\x1B\x3C\x61", 7));
    EXPECT_EQ(gsm7ToText(std::string("\x00\x01\x1B\x65\x1B\x3C\x61", 7)), U"@\u00A3\u20AC[a");
    EXPECT_FALSE(gsm7FromText(U"\u4E2D")) << "no GSM form";
    EXPECT_EQ(gsm7ToText("\x1B\x7F"), U" ") << "unknown extension reads as a space";
}

TEST(Charset, ConvertsTextFields) {
    // The emoji lies outside the 16-bit range and becomes the pair D83D DE00, so three characters
    // give four units and sixteen hex digits.
    EXPECT_EQ(encodeText(Charset::Ucs2, "A\xC3\xA9\xF0\x9F\x98\x80"), "004100E9D83DDE00");
    EXPECT_EQ(decodeText(Charset::Ucs2, "004100E9D83DDE00"), "A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(decodeText(Charset::Ucs2, "D83D")) << "a lone surrogate";
    EXPECT_FALSE(decodeText(Charset::Ucs2, "004")) << "odd length";
    // Encoding puts a question mark for a character the set lacks, whereas decoding refuses a byte
    // outside it, as the last check shows.
    EXPECT_EQ(encodeText(Charset::Ira, "Jos\xC3\xA9"), "Jos?");
    EXPECT_EQ(encodeText(Charset::Gsm, "\xC3\xA9@"), std::string("\x05\x00", 2));
    EXPECT_EQ(decodeText(Charset::Gsm, std::string("\x05\x00", 2)), "\xC3\xA9@");
    EXPECT_FALSE(decodeText(Charset::Ira, "\xFF"));
}

TEST(SmsPdu, ChecksSubmitPdus) {
    // The leading 00 is an empty service centre and is not counted in the length: 24 octets in
    // all, 23 declared. The number is stored with its digits swapped in pairs, and F fills the
    // last pair of the eleven digits.
    auto pdu = fromHex("0011000B916407281553F80000AA0AE8329BFD4697D9EC37");
    auto submit = parseSubmit(*pdu, 23);
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->destination, "+46708251358");
    EXPECT_EQ(submit->udl, 10);
    EXPECT_EQ(submit->smsc, "");
    EXPECT_FALSE(parseSubmit(*pdu, 22)) << "length disagrees";
    // The centre adds seven octets after its length octet, yet the declared length stays 23
    // because it starts after the centre.
    auto withCentre = fromHex("07919909010000F011000B916407281553F80000AA0AE8329BFD4697D9EC37");
    auto centred = parseSubmit(*withCentre, 23);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->smsc, "+99901000000");
    // First octet 01 announces no validity period, so the data length comes straight after the
    // coding octet 08. Here it is 04, for two characters of two octets each.
    auto ucs2 = fromHex("0001000681567720000804004E0069");
    ASSERT_TRUE(parseSubmit(*ucs2, 14)) << "UCS2 data counts octets";
    EXPECT_FALSE(parseSubmit(*fromHex("0001000681567720000805004E0069"), 14))
        << "data shorter than its length";
    EXPECT_FALSE(parseSubmit(std::string(), 0));
}

TEST(SmsPdu, ComposesDeliverPdus) {
    auto text = deliverOfText("+99901000000", "657702", "612345678", 1704110400);
    ASSERT_TRUE(text);
    // The time stamp swaps the digits of each pair, so hour 12 is written 21. The nine digits of
    // text are 63 bits and fill eight octets, while the length octet says 09 because it counts
    // septets.
    EXPECT_EQ(toHex(composeDeliver(*text)),
              "07919909010000F004068156772000004210102100000009B6986C46ABD96E38");
    auto wide = deliverOfText("", "+34600", "\xE4\xB8\xAD", 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->dcs, 0x08);
    // The plus sign is carried by type 91 and is not counted among the five digits; F pads the odd
    // one out.
    EXPECT_EQ(toHex(composeDeliver(*wide)).substr(0, 14), "000405914306F0");
    auto named = deliverOfText("", "Norvane", "hi", 0);
    ASSERT_TRUE(named);
    EXPECT_EQ(toHex(composeDeliver(*named)).substr(0, 22), "00040DD0CEB7DC1E769701")
        << "alphanumeric sender: 7 septets are 13 useful semi-octets";
    EXPECT_FALSE(deliverOfText("", "600", std::string(161, 'a'), 0)) << "one message only";
    EXPECT_FALSE(deliverOfText("", "a name too long", "hi", 0));
}

// The text a deliver carries, its header skipped: what a receiver joining the parts reads.
std::u32string textOf(const DeliverPdu& deliver) {
    // The first octet of a header gives the length of what follows it, hence the extra one. The
    // results below are dereferenced unchecked, so this is only for delivers that are known to
    // decode.
    const size_t header = deliver.udhi ? 1 + static_cast<unsigned char>(deliver.userData[0]) : 0;
    if (deliver.dcs == 0x08) {
        std::string hex = toHex(deliver.userData.substr(header));
        return *decodeUtf8(*ucs2HexToUtf8(hex));
    }
    // Text after a header starts on a septet boundary, so the header's bits are rounded up: 6
    // octets are 48 bits, and (48 + 6) / 7 gives 7 septets to skip. With no header the result is
    // 0. The whole field is unpacked first because udl counts the header's septets too.
    const size_t skip = (header * 8 + 6) / 7;
    std::string septets = *gsm7Unpack(deliver.userData, static_cast<size_t>(deliver.udl));
    return gsm7ToText(septets.substr(skip));
}

std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(SmsPdu, SplitsLongTextsOnCharacterBoundaries) {
    const std::string euro = "\xE2\x82\xAC";        // two septets: escape and value
    const std::string zhe = "\xD0\xB6";              // no GSM form: UCS2
    const std::string smile = "\xF0\x9F\x98\x80";  // a surrogate pair in UCS2
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> udls;  // per part; a single part has no header
    } cases[] = {
        {"160 septets fit one message", std::string(160, 'a'), {160}},
        {"161 make two parts", std::string(161, 'a'), {160, 15}},
        {"an escape pair never straddles parts", std::string(152, 'a') + euro + std::string(10, 'b'), {159, 19}},
        {"an escape pair that fits stays", std::string(151, 'a') + euro + std::string(10, 'b'), {160, 17}},
        {"70 UCS2 characters fit one message", repeat(zhe, 70), {140}},
        {"71 make two parts", repeat(zhe, 71), {140, 14}},
        {"a surrogate pair never straddles parts", repeat(zhe, 66) + smile + repeat(zhe, 5), {138, 20}},
        {"three parts", std::string(153 * 2 + 1, 'z'), {160, 160, 8}},
    };
    for (const Case& c : cases) {
        auto parts = deliversOfText("+99901000000", "600", c.text, 0, 0x42);
        ASSERT_TRUE(parts) << c.name;
        ASSERT_EQ(parts->size(), c.udls.size()) << c.name;
        std::u32string joined;
        for (size_t i = 0; i < parts->size(); ++i) {
            const DeliverPdu& part = (*parts)[i];
            EXPECT_EQ(part.udl, c.udls[i]) << c.name << " part " << i + 1;
            EXPECT_EQ(part.udhi, parts->size() > 1) << c.name;
            if (part.udhi) {
                // The header reads: five octets follow, element 00 of three octets, reference 42,
                // number of parts, and this part's number counted from 1.
                EXPECT_EQ(toHex(part.userData.substr(0, 6)),
                          "05000342" + toHex(std::string{static_cast<char>(parts->size()),
                                                         static_cast<char>(i + 1)}))
                    << c.name;
            }
            joined += textOf(part);
        }
        // Joining the parts must give back the exact text, which catches lost or repeated
        // characters that the lengths alone could miss.
        EXPECT_EQ(joined, *decodeUtf8(c.text)) << c.name;
    }
    EXPECT_FALSE(deliversOfText("", "a name too long", "hi", 0, 0)) << "the sender still counts";
    // The part count travels in one octet of the header, so one letter beyond 255 full parts is
    // refused as a whole and not cut short.
    EXPECT_FALSE(deliversOfText("", "600", std::string(153 * 255 + 1, 'a'), 0, 0)) << "255 parts at most";
    EXPECT_EQ(deliversOfText("", "600", std::string(153 * 255, 'a'), 0, 0)->size(), 255u);
}

TEST(SmsPdu, ReadsTheReportRequestAndComposesStatusReports) {
    // First octet 31 is 11 with bit 20 set, the request for a status report; the two PDUs are
    // otherwise equal.
    auto asked = parseSubmit(*fromHex("0031000B916407281553F80000AA0AE8329BFD4697D9EC37"), 23);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->statusReportRequest);
    EXPECT_FALSE(parseSubmit(*fromHex("0011000B916407281553F80000AA0AE8329BFD4697D9EC37"), 23)->statusReportRequest);

    // The two times are five seconds apart, which shows as 50 in the seconds of the second stamp,
    // its digits swapped.
    StatusReportPdu report{"+99901000000", 7, "+46708251358", 1704110400, 1704110405, reportstatus::kFailed};
    // Centre, first octet (status report, no more messages), reference, recipient, the centre's
    // time stamp, the discharge time, the status.
    EXPECT_EQ(toHex(composeStatusReport(report)),
              "07919909010000F0" "06" "07" "0B916407281553F8" "42101021000000" "42101021005000" "41");
    // Without a centre the PDU starts with 00, and a number without a plus has type 81 instead of
    // 91.
    report.smsc.clear();
    report.recipient = "600";
    EXPECT_EQ(toHex(composeStatusReport(report)).substr(0, 12), "000607038106");
}

}  // namespace
}  // namespace modemsim
