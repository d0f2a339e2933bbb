// The codec's binary-digit steps (GSM 7-bit hexadecimal texts such as USSD
// answers), and decodeMessage over the PDU decoder.

#include <gtest/gtest.h>

#include "PultaroApp/sms/codec/PNPDUCodec.h"

namespace {

// The three steps form a chain, but each is fed the table's expected input and not the previous
// step's result, so a failure points at one step. For 61F118 the first septet is the low seven
// bits of 61, 1100001; the second takes the top bit of 61 as its lowest and the low six bits of F1
// above it, 1100010.
TEST(PNPDUCodecBinarySteps, HexToSeptetsToText) {
    struct Case {
        // Passed to the first two steps. Zero gives empty results whatever the text holds, and a
        // count above the text's own, such as 4 for 61F1, stops at the end of the text.
        int octets;
        QString hex;
        QString eightBin;
        QString sevenBin;
        QString text;
    };
    const std::vector<Case> cases = {
        {3, QStringLiteral("61F118"), QStringLiteral("011000011111000100011000"),
         QStringLiteral("1100001"
                        "1100010"
                        "1100011"),
         QStringLiteral("abc")},
        // Seven octets hold eight septets; the last is "@" (0x00).
        {7, QStringLiteral("C8329BFD0E0000"),
         QStringLiteral("11001000"
                        "00110010"
                        "10011011"
                        "11111101"
                        "00001110"
                        "00000000"
                        "00000000"),
         QStringLiteral("1001000"
                        "1100101"
                        "1101100"
                        "1101100"
                        "1101111"
                        "0000001"
                        "0000000"
                        "0000000"),
         QStringLiteral("Hello\u00A3@@")},
        {0, QStringLiteral("61F118"), QString(), QString(), QString()},
        // Fewer octets than asked for: only what the text holds.
        {4, QStringLiteral("61F1"), QStringLiteral("0110000111110001"),
         QStringLiteral("1100001"
                        "1100010"),
         QStringLiteral("ab")},
        {2, QStringLiteral("6G"), QString(), QString(), QString()},
    };
    const PNPDUCodec codec;
    for (const Case& c : cases) {
        EXPECT_EQ(codec.decodeMessageHex2bin(c.octets, c.hex), c.eightBin) << qPrintable(c.hex);
        EXPECT_EQ(codec.decodeMessageDec8bbin7bbin(c.octets, c.eightBin), c.sevenBin) << qPrintable(c.hex);
        // Zero septets at the end are read as "@" and not dropped as fill: the 56 bits of the
        // second case give eight characters.
        EXPECT_EQ(codec.decodeMessage7BBin2Message(c.sevenBin), c.text) << qPrintable(c.hex);
    }
}

TEST(PNPDUCodecBinarySteps, SeptetTextReadsWholeGroupsAndEscapes) {
    const PNPDUCodec codec;
    // Five digits remain after the first group of seven; they make no septet and add nothing to
    // the text.
    EXPECT_EQ(codec.decodeMessage7BBin2Message(QStringLiteral("1100001"
                                                              "11000")),
              QStringLiteral("a"));
    // 0011011 is the escape 0x1B: it gives no character itself but makes the following 0x65 a euro
    // sign. 1111111 is 0x7F, the last place of the alphabet.
    EXPECT_EQ(codec.decodeMessage7BBin2Message(QStringLiteral("0011011"
                                                              "1100101"
                                                              "1111111")),
              QStringLiteral("\u20AC\u00E0"));
    // An escape with no septet after it is dropped without a replacement character.
    EXPECT_EQ(codec.decodeMessage7BBin2Message(QStringLiteral("1100001"
                                                              "0011011")),
              QStringLiteral("a"));
    EXPECT_EQ(codec.decodeMessage7BBin2Message(QString()), QString());
}

TEST(PNPDUCodecDecodeMessage, ForwardsToTheDecoderWithItsReason) {
    const PNPDUCodec codec;
    const std::optional<pn::sms::DecodedPdu> pdu = codec.decodeMessage(
        QStringLiteral("07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07"));
    ASSERT_TRUE(pdu.has_value());
    EXPECT_EQ(pdu->text, QStringLiteral("How are you?"));
    QString reason;
    // 07 announces seven octets of service centre but one follows, so the PDU is refused and the
    // reason filled in.
    EXPECT_FALSE(codec.decodeMessage(QStringLiteral("0791"), &reason).has_value());
    EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
