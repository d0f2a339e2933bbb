// SMS-SUBMIT PDUs from text: published examples, the split into parts on
// character boundaries, the concatenation reference, delivery reports and
// prefixes, and the recipient check.

#include <gtest/gtest.h>

#include <QSet>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"
#include "PultaroApp/foundation/codecs/Hex.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"

namespace {

using Part = PNPDUCodec::UserDataPart;

// A codec whose delivery method is `gsm` for "00" and `ucs2` for "08".
PNPDUCodec codecWithMethods(std::optional<QString> gsm, std::optional<QString> ucs2 = std::nullopt) {
    return PNPDUCodec(
        [gsm, ucs2](const QString& marker) { return marker == KVGSM7EncodingMarker ? gsm : ucs2; });
}

QString repeated(const QString& unit, int times) { return unit.repeated(times); }

const QString kCyrillic = QString::fromUtf8("д");
const QString kEuro = QString::fromUtf8("€");
const QString kSmiley = QString::fromUtf8("\U0001F600");  // a surrogate pair

std::vector<uint8_t> octetsOf(const QString& hex) { return pn::dataWithHexString(hex.toStdString()); }

// The text one GSM 7-bit part carries on its own, as a receiver that has not
// seen the other parts shows it: a header of six octets plus one fill bit is
// seven septets.
QString gsmPartText(const Part& part, bool withHeader) {
    const std::vector<uint8_t> septets = pn::gsm7::unpack(octetsOf(part.hex));
    const size_t skip = withHeader ? 7 : 0;
    EXPECT_GE(septets.size(), size_t(part.length));
    const std::vector<uint8_t> own(septets.begin() + long(skip), septets.begin() + part.length);
    return QString::fromStdU16String(pn::gsm7::toUtf16(own));
}

// The UTF-16 units of one UCS-2 part, after its six-octet header.
QString ucs2PartText(const Part& part, bool withHeader) {
    const std::vector<uint8_t> octets = octetsOf(part.hex);
    QString text;
    for (size_t i = withHeader ? 6 : 0; i + 1 < octets.size(); i += 2)
        text.append(QChar(octets[i] << 8 | octets[i + 1]));
    return text;
}

bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && (i + 1 == text.size() || !text[i + 1].isLowSurrogate())) return true;
        if (text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate())) return true;
    }
    return false;
}

TEST(PduEncoder, ReproducesPublishedExamples) {
    PNPDUCodec codec;
    std::vector<uint8_t> septets;
    int count = 0;
    EXPECT_EQ(codec.unicode_to_7bits("abc", septets, count), 0);
    EXPECT_EQ(count, 3);
    QString packed;
    EXPECT_EQ(codec.packGSM7(septets, packed), 3);
    EXPECT_EQ(packed, "61f118");

    EXPECT_EQ(codec.encodeMessage("abc", "1234567", ""), QStringList{"0005000781214365F700000361F118"});
    EXPECT_EQ(codec.encodePhone("1234567"), "0781214365F7");
    EXPECT_EQ(codec.encodeSMSC("+1234567"), "0591214365F7");

    codec.setSmsSequenceId(0x29);
    const QStringList parts = codec.encodeMessage(repeated("a", 161), "1234567", "");
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1], "0041000781214365F700000F0500032A0202C2E170381C0E8701");
    EXPECT_TRUE(parts[0].startsWith("0041000781214365F70000A00500032A0201")) << parts[0].toStdString();
}

TEST(PduEncoder, AddressFields) {
    PNPDUCodec codec;
    const struct {
        QString number;
        QString phone;
        QString smsc;
    } cases[] = {
        {"1234567", "0781214365F7", "0581214365F7"},
        {" +1234567\n", "0791214365F7", "0591214365F7"},  // blanks around ignored, "+" gives type 91
        {"12345678", "088121436587", "058121436587"},
        // Service numbers: "*" and "#" are the semi-octets A and B.
        {"*111#", "05811A11FB", "04811A11FB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(codec.encodePhone(c.number), c.phone);
        EXPECT_EQ(codec.encodeSMSC(c.number), c.smsc);
    }
}

TEST(PduEncoder, ChoosesTheEncoding) {
    const struct {
        QString text;
        QString marker;
        std::vector<Part> parts;
    } cases[] = {
        {"", KVGSM7EncodingMarker, {{0, ""}}},
        // "?" is a character of the alphabet, not a sign of a missing one.
        {"ok?", KVGSM7EncodingMarker, {{3, "eff50f"}}},
        {"a\u00A0b", KVGSM7EncodingMarker, {{3, "619018"}}},  // the no-break space goes as a blank
        {QString::fromUtf8("\u00C1ngel"), KVGSM7EncodingMarker, {{5, "41f7b9cc06"}}},  // folded, not UCS-2
        // One letter outside the alphabet takes the whole text to UCS-2.
        {"hola " + kCyrillic, KVUCS2EncodingMarker, {{12, "0068006F006C006100200434"}}},
        {"a`", KVUCS2EncodingMarker, {{4, "00610060"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        PNPDUCodec codec;
        QString marker;
        EXPECT_EQ(codec.encodeUserData(c.text, false, &marker), c.parts);
        EXPECT_EQ(marker, c.marker);
        EXPECT_EQ(codec.encodigForMessage(c.text), c.marker);
    }
    EXPECT_EQ(PNPDUCodec().encodeMessage("", "1234567", ""), QStringList{"0005000781214365F7000000"});
}

// Each case: the text, and the length of each part (septets or octets, header
// included). A part must never end inside a character, so each one decodes on
// its own to a piece of the text and the pieces make the whole text.
TEST(PduEncoder, SplitsOnCharacterBoundaries) {
    const struct {
        const char* name;
        QString text;
        std::vector<int> lengths;
    } gsmCases[] = {
        {"160 septets", repeated("a", 160), {160}},
        {"161 septets", repeated("a", 161), {160, 15}},
        {"159 letters and a euro", repeated("a", 159) + kEuro, {160, 15}},
        // The 153rd septet would be the euro's escape: the first part stops at 152.
        {"escape at the cut", repeated("a", 152) + kEuro + repeated("b", 10), {159, 19}},
        {"euro right after the cut", repeated("a", 153) + kEuro + repeated("b", 10), {160, 19}},
        {"euro just before the cut", repeated("a", 151) + kEuro + repeated("b", 10), {160, 17}},
        {"three parts of euros", repeated(kEuro, 200), {159, 159, 103}},
    };
    for (const auto& c : gsmCases) {
        SCOPED_TRACE(c.name);
        PNPDUCodec codec;
        QString marker;
        const std::vector<Part> parts = codec.encodeUserData(c.text, false, &marker);
        EXPECT_EQ(marker, KVGSM7EncodingMarker);
        std::vector<int> lengths;
        QString joined;
        for (const Part& part : parts) {
            lengths.push_back(part.length);
            joined += gsmPartText(part, parts.size() > 1);
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(joined, c.text);
    }

    const struct {
        const char* name;
        QString text;
        std::vector<int> lengths;
    } ucs2Cases[] = {
        {"70 units", repeated(kCyrillic, 70), {140}},
        {"71 units", repeated(kCyrillic, 71), {140, 14}},
        // The 67th unit would be the high half of the smiley.
        {"surrogate pair at the cut", repeated(kCyrillic, 66) + kSmiley + repeated(kCyrillic, 3), {138, 16}},
        {"surrogate pair after the cut",
         repeated(kCyrillic, 67) + kSmiley + repeated(kCyrillic, 2),
         {140, 14}},
        {"smileys only", repeated(kSmiley, 36), {138, 18}},
    };
    for (const auto& c : ucs2Cases) {
        SCOPED_TRACE(c.name);
        PNPDUCodec codec;
        QString marker;
        const std::vector<Part> parts = codec.encodeUserData(c.text, false, &marker);
        EXPECT_EQ(marker, KVUCS2EncodingMarker);
        std::vector<int> lengths;
        QString joined;
        for (const Part& part : parts) {
            lengths.push_back(part.length);
            const QString own = ucs2PartText(part, parts.size() > 1);
            EXPECT_FALSE(hasLoneSurrogate(own));
            joined += own;
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(joined, c.text);
    }
}

TEST(PduEncoder, PartsCarryOneReferenceTheirTotalAndNumber) {
    PNPDUCodec codec;
    codec.setSmsSequenceId(0x10);
    const std::vector<Part> parts = codec.encodeUserData(repeated("a", 400), false);
    ASSERT_EQ(parts.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(parts[k].hex.startsWith(QString("0500031103%1").arg(k + 1, 2, 10, QChar('0'))));

    const std::vector<Part> ucs2 = codec.encodeUserDataUsingUCS2(repeated(kCyrillic, 71));
    ASSERT_EQ(ucs2.size(), 2u);
    EXPECT_EQ(ucs2[1].hex, "0500031202020434043404340434");
}

TEST(PduEncoder, ReferenceAdvancesOncePerMultipartMessage) {
    const struct {
        const char* name;
        QString text;
        int advance;
    } cases[] = {
        {"single GSM part", repeated("a", 160), 0},
        {"single UCS-2 part", repeated(kCyrillic, 70), 0},
        {"two GSM parts", repeated("a", 161), 1},
        {"two UCS-2 parts", repeated(kCyrillic, 71), 1},
        // 101 septets fit one part, 101 UCS-2 units do not.
        {"split only in UCS-2", repeated("a", 100) + kCyrillic, 1},
        // The discarded 7-bit attempt split too.
        {"split in both", repeated("a", 200) + kCyrillic, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PNPDUCodec codec;
        codec.setSmsSequenceId(254);
        codec.encodeMessage(c.text, "1234567", "");
        EXPECT_EQ(codec.smsSequenceId(), (254 + c.advance) % 256);
    }

    // Consecutive messages differ by one, wrapping from 255 to 0.
    PNPDUCodec codec;
    codec.setSmsSequenceId(254);
    const QString first = codec.encodeMessage(repeated("a", 161), "1234567", "")[0];
    const QString second = codec.encodeMessage(repeated("b", 161), "1234567", "")[0];
    EXPECT_EQ(first.mid(22, 12), "A0050003FF02");
    EXPECT_EQ(second.mid(22, 12), "A00500030002");
}

TEST(PduEncoder, StartsAtARandomReference) {
    QSet<int> seen;
    for (int i = 0; i < 64; ++i) {
        const int reference = PNPDUCodec().smsSequenceId();
        EXPECT_GE(reference, 0);
        EXPECT_LE(reference, 255);
        seen.insert(reference);
    }
    EXPECT_GT(seen.size(), 1);
}

// The first octet of each PDU (after the "00" of no message centre).
QStringList firstOctets(const QStringList& pdus) {
    QStringList octets;
    for (const QString& pdu : pdus) octets.append(pdu.mid(2, 2));
    return octets;
}

TEST(PduEncoder, DeliveryNotificationFollowsTheRegionalMethod) {
    const QString threeParts = repeated("a", 400);
    const struct {
        const char* name;
        std::optional<QString> gsmMethod;
        QString text;
        bool notification;
        QStringList octets;
    } cases[] = {
        {"report asked, single part", "status-report", "hi", true, {"25"}},
        {"report asked, last part only", "status-report", threeParts, true, {"41", "41", "61"}},
        {"not asked", "status-report", threeParts, false, {"41", "41", "41"}},
        {"not asked, single part", "status-report", "hi", false, {"05"}},
        {"method of another encoding", "status-report", kCyrillic, true, {"05"}},
        {"no method", std::nullopt, "hi", true, {"05"}},
        {"prefix asks no report", "prefix:*N#", "hi", true, {"05"}},
        {"a similar method", "status-reports", "hi", true, {"05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PNPDUCodec codec = codecWithMethods(c.gsmMethod);
        EXPECT_EQ(firstOctets(codec.encodeMessage(c.text, "1234567", "", c.notification)), c.octets);
    }
}

TEST(PduEncoder, PrefixOfTheChosenEncoding) {
    PNPDUCodec codec = codecWithMethods(QStringLiteral("prefix:*N#"), QStringLiteral("prefix:UC "));
    EXPECT_EQ(codec.prefixedMessage("hi", KVGSM7EncodingMarker), "*N#hi");
    EXPECT_EQ(codec.prefixedMessage("hi", KVUCS2EncodingMarker), "UC hi");
    EXPECT_EQ(codecWithMethods(QStringLiteral("status-report")).prefixedMessage("hi", KVGSM7EncodingMarker),
              "hi");

    QString marker;
    EXPECT_EQ(gsmPartText(codec.encodeUserData("hi", true, &marker)[0], false), "*N#hi");
    EXPECT_EQ(ucs2PartText(codec.encodeUserData(kCyrillic, true, &marker)[0], false), "UC " + kCyrillic);
    EXPECT_EQ(gsmPartText(codec.encodeUserData("hi", false)[0], false), "hi");
}

TEST(PduEncoder, MessageCentreField) {
    PNPDUCodec codec;
    EXPECT_EQ(codec.encodeMessage("abc", "1234567", "+1234567"),
              QStringList{"0591214365F705000781214365F700000361F118"});
    EXPECT_EQ(codec.encodeMessage("abc", "1234567", " \n"), QStringList{"0005000781214365F700000361F118"});
    // Blanks inside a typed centre are dropped; a centre that is no number
    // gives way to the modem's own rather than putting non-hex into the PDU.
    EXPECT_EQ(codec.encodeMessage("abc", "1234567", "+123 4567"),
              QStringList{"0591214365F705000781214365F700000361F118"});
    EXPECT_EQ(codec.encodeMessage("abc", "1234567", "centro"), QStringList{"0005000781214365F700000361F118"});
}

TEST(PduEncoder, RefusesATextOfMorePartsThanOneOctetCounts) {
    PNPDUCodec codec;
    codec.setSmsSequenceId(7);
    // 255 UCS-2 parts of 67 units fit; one unit more does not.
    const QString fits = repeated(QStringLiteral("\u0416"), 255 * 67);
    EXPECT_EQ(codec.encodeMessage(fits, "1234567", "").size(), 255);
    Error error;
    EXPECT_TRUE(codec.encodeMessage(fits + QStringLiteral("\u0416"), "1234567", "", false, &error).isEmpty());
    EXPECT_EQ(error.domain, Error::kPultaroErrorDomain);
    EXPECT_TRUE(error.localizedDescription().contains("255")) << error.localizedDescription().toStdString();
    EXPECT_TRUE(codec.tooLongError(fits, false) == std::nullopt);
}

TEST(PduEncoder, RefusesRecipientsAPduCannotCarry) {
    const QString twentyDigits = repeated("1", 20);
    const struct {
        QString number;
        bool valid;
    } cases[] = {
        {"1234567", true},
        {" +34600111222 \n", true},
        {"*111#", true},
        {"#123", true},
        {twentyDigits, true},
        {"+" + twentyDigits, true},
        {"", false},
        {"  ", false},
        {"+", false},
        {"++123", false},
        {"123+", false},
        {"12 34", false},
        {"12-34", false},
        {"123a", false},
        {"Pedro", false},
        {"*", false},  // no digit: nothing a network can deliver to
        {"#", false},
        {"+*#", false},
        {twentyDigits + "1", false},
        {QString::fromUtf8("١٢٣"), false},  // digits of another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(PNPDUCodec::isValidRecipient(c.number), c.valid);
        PNPDUCodec codec;
        codec.setSmsSequenceId(7);
        Error error;
        const QStringList pdus = codec.encodeMessage(repeated("a", 200), c.number, "", false, &error);
        EXPECT_EQ(pdus.isEmpty(), !c.valid);
        if (c.valid) {
            EXPECT_TRUE(error.domain.isEmpty());
            continue;
        }
        EXPECT_EQ(codec.smsSequenceId(), 7);  // nothing was encoded
        EXPECT_EQ(error.domain, Error::kPultaroErrorDomain);
        const QString description = error.localizedDescription();
        EXPECT_FALSE(description.isEmpty());
        EXPECT_FALSE(description.contains("sms.error")) << description.toStdString();
        EXPECT_TRUE(description.contains(c.number.trimmed())) << description.toStdString();
    }
    EXPECT_TRUE(PNPDUCodec().encodeMessage("hi", "abc", "").isEmpty());  // no error wanted: still refused
}

}  // namespace
