// Received SMS-DELIVER PDUs taken apart: published examples and hand-made
// ones, each as the modem lists it (service-centre field first).

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "PultaroApp/foundation/codecs/Gsm7NationalTables.h"
#include "PultaroApp/sms/codec/PduAddress.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "support/SmsDeliverPdus.h"

namespace {

using pn::sms::DecodedPdu;
using pn::sms::decodePdu;
using pn::sms::MultipartInfo;

// The same service centre, sender and stamp (2026-12-13 10:32:00 UTC) around
// different user data.
const QString kHead = QStringLiteral("07911326040000F0040D91255115325476F8");
// Each octet holds its two digits swapped: 62 21 31 is 26-12-13, 01 23 00 is 10:32:00, and the
// last 00 is the time zone.
const QString kStamp = QStringLiteral("62213101230000");

// The check is not fatal: a refused PDU is reported with its reason, and the caller goes on with
// an empty DecodedPdu, so further mismatches after that first failure are only its consequence.
DecodedPdu decodedOrFail(const QString& hex) {
    QString reason;
    std::optional<DecodedPdu> pdu = decodePdu(hex, &reason);
    EXPECT_TRUE(pdu.has_value()) << qPrintable(hex) << ": " << qPrintable(reason);
    return pdu.value_or(DecodedPdu{});
}

// The pattern must not be empty, since its size is the divisor. A length that is no multiple of
// the size cuts the last repetition short: 160 characters of a 37-character pattern are four
// rounds and twelve characters.
QString cycled(const QString& pattern, int length) {
    QString text;
    for (int i = 0; i < length; ++i) text.append(pattern.at(i % pattern.size()));
    return text;
}

TEST(PduDeliverFields, PublishedExampleGivesEveryField) {
    // The decoder reads the clock itself, so the expected time stamp can only be bounded: one
    // reading before the call, one after it.
    const QDateTime before = QDateTime::currentDateTime();
    const DecodedPdu pdu = decodedOrFail(
        QStringLiteral("07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07"));
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(pdu.kind, DecodedPdu::Kind::Deliver);
    // The type octet 91 gives 0, 0 here, and the number comes without a plus. The digits are
    // stored swapped in pairs, 13 26 04 for 31 62 40, and the F filling up the odd eleventh digit
    // is left out.
    EXPECT_EQ(pdu.smsc, (pn::sms::AddressInfo{0, 0, QStringLiteral("31624000000")}));
    // The first octet is 04: bit 2 alone is set, which accounts for the single 1.
    EXPECT_EQ(pdu.firstOctet, (pn::sms::FirstOctetInfo{0, 0, 0, 1, QStringLiteral("00")}));
    EXPECT_EQ(pdu.sender, (pn::sms::AddressInfo{0, 0, QStringLiteral("31641600986")}));
    EXPECT_EQ(pdu.protocolId, 0);
    ASSERT_TRUE(pdu.dataCoding.has_value());
    EXPECT_EQ(pdu.dataCoding->msgalphabet, pn::sms::kAlphabetGsm7);
    EXPECT_EQ(pdu.text, QStringLiteral("How are you?"));
    EXPECT_TRUE(pdu.header.isEmpty());
    EXPECT_FALSE(pdu.multipart.has_value());
    EXPECT_TRUE(pdu.binaryData.isEmpty());
    // Dated by the moment of decoding; the centre's own stamp kept beside it.
    EXPECT_LE(before, pdu.timeStamp);
    EXPECT_LE(pdu.timeStamp, after);
    // The stamp is 20 80 62 91 73 14 08, so 02-08-26 19:37:41 with the zone octet 08. In that
    // octet bit 3 is the sign and the other bits are the digits, here zero, so the offset is minus
    // zero. Read as plain swapped digits it would be 80 quarters of an hour.
    EXPECT_EQ(pdu.serviceCentreTime, QDateTime(QDate(2002, 8, 26), QTime(19, 37, 41), QTimeZone(0)));
}

TEST(PduDeliverFields, ProtocolIdIsKept) {
    // 02E834 is the short text "hi" that other tests use as well: the low seven bits of E8 are
    // 0x68, and its top bit below the low six bits of 34 gives 0x69.
    const DecodedPdu pdu = decodedOrFail(kHead + QStringLiteral("4100") + kStamp + QStringLiteral("02E834"));
    EXPECT_EQ(pdu.protocolId, 0x41);
    EXPECT_EQ(pdu.text, QStringLiteral("hi"));
}

TEST(PduDeliverText, GsmSeptetsDecodeToTheirCharacters) {
    struct Case {
        const char* name;
        QString userData;  // user-data length octet and packed septets
        QString text;
    };
    // 160 septets fill 140 octets exactly, and the 64 of the next text fill 56, so the packing
    // runs through many full groups of eight septets in seven octets and ends without fill bits.
    const QString t160 = cycled(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 "), 160);
    const QString t64 =
        cycled(QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789!?"), 64);
    // The length octet counts septets, escapes included: 039B720C unpacks to 0x1B, 0x65 and 0x31,
    // three septets for the two characters "€1". In 03E14D10 the escape is followed by 0x41, which
    // has no extension character, so the plain "A" is shown and the escape vanishes. In 0361F106
    // the third septet is the escape, with nothing left to apply it to.
    const std::vector<Case> cases = {
        {"160 characters in 140 octets",
         QStringLiteral(
             "A061F1985C369FD169F59ADD76BFE171F99C5EB7DFF1793D2C269BD16AB61B2E070A8BC7E4B2F98C4EABD7ECB6FB0D8"
             "FCBE7F4BAFD8ECFEB6131D98C56B3DD703950583C2697CD67745ABD66B7DD6F785C3EA7D7ED777C5E0F8BC966B49AE"
             "D86CB81C2E231B96C3EA3D3EA35BBED7EC3E3F239BD6EBFE3F37A584C36A3D56C375C0E14168FC965F3199D56AFD9"),
         t160},
        {"64 characters in 56 octets",
         QStringLiteral(
             "4054741914AFA7C76B9058FEBEBB41E6371EA4AEB7E173D0DB5E9683E8E832881DD6E741E4F719048BC966B49AED86"
             "CB857E54741914AFA7C7"),
         t64},
        {"septet 0x7F", QStringLiteral("02E13F"), QStringLiteral("a\u00E0")},
        {"escape then 0x65", QStringLiteral("039B720C"), QStringLiteral("\u20AC1")},
        // A phone without the sender's table shows the default alphabet's letter.
        {"escape then a septet outside the extension table", QStringLiteral("03E14D10"),
         QStringLiteral("aA")},
        {"lone escape at the end", QStringLiteral("0361F106"), QStringLiteral("ab")},
        {"no user data", QStringLiteral("00"), QString()},
    };
    for (const Case& c : cases) {
        const DecodedPdu pdu = decodedOrFail(kHead + QStringLiteral("0000") + kStamp + c.userData);
        EXPECT_EQ(pdu.text, c.text) << c.name;
    }
}

TEST(PduDeliverText, UserDataLengthShorterThanTheDataCutsTheText) {
    // Length 2 over the packed septets of "abc": the third septet is not part of the message.
    EXPECT_EQ(decodedOrFail(kHead + QStringLiteral("0000") + kStamp + QStringLiteral("0261F118")).text,
              QStringLiteral("ab"));
}

TEST(PduDeliverText, CodingSchemeChoosesTheAlphabet) {
    struct Case {
        const char* name;
        QString schemeAndUserData;  // coding octet, stamp, length octet, user data
        QString text;
        QByteArray binary;
    };
    // Bits 3 and 2 of the coding octet choose the alphabet only in some groups. They are 10 in 08
    // and 48, which gives UCS-2, yet the same bits in C8 are ignored; they are 01 in 04, which
    // gives 8-bit data, yet A4 falls back to the default alphabet. For UCS-2 and 8-bit data the
    // length octet counts octets: hexadecimal 10 is 16 octets, eight characters.
    const std::vector<Case> cases = {
        {"UCS-2",
         QStringLiteral("08") + kStamp + QStringLiteral("100048006F006C0061002000F1002020AC"),
         QStringLiteral("Hola \u00F1 \u20AC"),
         {}},
        {"UCS-2 marked for automatic deletion",
         QStringLiteral("48") + kStamp + QStringLiteral("100048006F006C0061002000F1002020AC"),
         QStringLiteral("Hola \u00F1 \u20AC"),
         {}},
        {"GSM 7-bit marked for automatic deletion",
         QStringLiteral("40") + kStamp + QStringLiteral("04E13AFD0D"),
         QStringLiteral("auto"),
         {}},
        {"class 0 (flash) GSM 7-bit",
         QStringLiteral("F0") + kStamp + QStringLiteral("056676788E06"),
         QStringLiteral("flash"),
         {}},
        {"8-bit data keeps its octets", QStringLiteral("04") + kStamp + QStringLiteral("0400FF7F80"),
         QString(), QByteArray::fromHex("00FF7F80")},
        {"message waiting to discard: the default alphabet",
         QStringLiteral("C8") + kStamp + QStringLiteral("04E13AFD0D"),
         QStringLiteral("auto"),
         {}},
        {"reserved coding groups: the default alphabet",
         QStringLiteral("A4") + kStamp + QStringLiteral("04E13AFD0D"),
         QStringLiteral("auto"),
         {}},
        {"reserved alphabet shows nothing",
         QStringLiteral("0C") + kStamp + QStringLiteral("0400FF7F80"),
         QString(),
         {}},
    };
    for (const Case& c : cases) {
        // The 00 added here is the protocol identifier; the coding octet after it comes from the
        // case.
        const DecodedPdu pdu = decodedOrFail(kHead + QStringLiteral("00") + c.schemeAndUserData);
        EXPECT_EQ(pdu.text, c.text) << c.name;
        // Octets are kept for 8-bit data alone. The reserved alphabet of 0C leaves both the text
        // and the binary data empty, though the PDU itself is accepted.
        EXPECT_EQ(pdu.binaryData, c.binary) << c.name;
    }
}

TEST(PduDeliverHeader, ConcatenationElementGivesThePart) {
    struct Case {
        const char* name;
        QString schemeAndUserData;
        std::optional<MultipartInfo> multipart;
        QString text;
        QByteArray binary;
        // Includes the header's own length octet: a header starting with 05 takes six octets.
        int headerOctets;
    };
    // In 0F0500032A0302 the header is six octets: length 5, element 00 of length 3, reference 42,
    // three parts, part 2. Its 48 bits are filled up to 49, seven septets, so 15 minus 7 leaves
    // the eight of "part two". The 16-bit header has seven octets, exactly eight septets, and
    // needs no fill bit. A part 4 of 3 gives no multipart data, but the header is still taken off
    // the text.
    const std::vector<Case> cases = {
        {"8-bit reference, text after seven septets",
         QStringLiteral("00") + kStamp + QStringLiteral("0F0500032A0302E061391D44BFBF01"),
         MultipartInfo{42, 3, 2},
         QStringLiteral("part two"),
         {},
         6},
        {"16-bit reference",
         QStringLiteral("00") + kStamp + QStringLiteral("0D06080412340201E6B47C4E07"),
         MultipartInfo{0x1234, 2, 1, true},
         QStringLiteral("first"),
         {},
         7},
        {"application port before an 8-bit reference, 8-bit data",
         QStringLiteral("04") + kStamp + QStringLiteral("100B05040B8423F000032A0302010600FF"),
         MultipartInfo{42, 3, 2}, QString(), QByteArray::fromHex("010600FF"), 12},
        {"application port only: an ordinary single message",
         QStringLiteral("08") + kStamp + QStringLiteral("170605040B8423F00048006F006C0061002000F1002020AC"),
         std::nullopt,
         QStringLiteral("Hola \u00F1 \u20AC"),
         {},
         7},
        {"part number above the total is no concatenation",
         QStringLiteral("00") + kStamp + QStringLiteral("0F0500032A0304E061391D44BFBF01"),
         std::nullopt,
         QStringLiteral("part two"),
         {},
         6},
    };
    for (const Case& c : cases) {
        // The same centre and sender as in kHead, but with first octet 44: the added bit 0x40 says
        // that the user data begins with a header. The last 00 is the protocol identifier.
        const DecodedPdu pdu =
            decodedOrFail(QStringLiteral("07911326040000F0440D91255115325476F800") + c.schemeAndUserData);
        EXPECT_EQ(pdu.multipart, c.multipart) << c.name;
        EXPECT_EQ(pdu.text, c.text) << c.name;
        EXPECT_EQ(pdu.binaryData, c.binary) << c.name;
        // The header is kept as text, one character for each bit, hence eight for each octet.
        EXPECT_EQ(pdu.header.size(), c.headerOctets * 8) << c.name;
    }
}

// Spanish- and Portuguese-speaking phones name their national-language
// tables in the header, alone or beside a concatenation element; the text
// starts at the septet after the header, whatever its length.
TEST(PduDeliverHeader, NationalLanguageTablesReadTheText) {
    using smsdeliver::escaped;
    using smsdeliver::septets;
    // Alone, this element makes a header of four octets, 32 bits, so the text starts at septet 5
    // after three fill bits. Beside the concatenation element the header is nine octets, 72 bits,
    // and the text starts at septet 11 after five fill bits.
    const QByteArray spanish = smsdeliver::singleShift(pn::gsm7::kLanguageSpanish);
    const QByteArray portugueseSingle = smsdeliver::singleShift(pn::gsm7::kLanguagePortuguese);
    const QByteArray portugueseLocking = smsdeliver::lockingShift(pn::gsm7::kLanguagePortuguese);
    const QByteArray part = smsdeliver::concatenation(42, 2, 1);
    const QByteArray ista = septets(u"Est") + escaped('a') + septets(u" aqu") + escaped('i') + septets(u", ") +
                            escaped('A') + septets(u"vila");
    QByteArray everySpanishLetter;
    for (const char septet : {'a', 'i', 'o', 'u', 'A', 'I', 'O', 'U', '\x09', 'e'})
        everySpanishLetter += escaped(septet) + ' ';
    // The loop puts a space after each letter; the last one has no place in the expected text.
    everySpanishLetter.chop(1);
    struct Case {
        const char* name;
        QByteArray elements;
        QByteArray septets;
        QString text;
        std::optional<MultipartInfo> multipart;
    };
    // A locking shift replaces the default alphabet, so 0x7B is "ã" and not "ä"; a single shift
    // replaces the table behind the escape, so escaped 0x04 is "ê". Each falls back by itself:
    // with the Portuguese locking shift alone, an escaped "e" is still the euro, and language 9
    // reads as if no table were named. An escape followed by another escape gives one space, as in
    // "B o".
    const std::vector<Case> cases = {
        {"Spanish single shift", spanish, ista, QStringLiteral("Est\u00E1 aqu\u00ED, \u00C1vila"), std::nullopt},
        {"every letter of the Spanish table", spanish, everySpanishLetter,
         QStringLiteral("\u00E1 \u00ED \u00F3 \u00FA \u00C1 \u00CD \u00D3 \u00DA \u00E7 \u20AC"), std::nullopt},
        {"after a concatenation element", part + spanish, ista, QStringLiteral("Est\u00E1 aqu\u00ED, \u00C1vila"),
         MultipartInfo{42, 2, 1}},
        {"before a concatenation element", spanish + part, ista, QStringLiteral("Est\u00E1 aqu\u00ED, \u00C1vila"),
         MultipartInfo{42, 2, 1}},
        {"an escape outside the Spanish table shows the default letter", spanish,
         escaped('B') + escaped('\x1B') + septets(u"o"), QStringLiteral("B o"), std::nullopt},
        {"Portuguese locking and single shift", portugueseLocking + portugueseSingle + part,
         septets(u"cora\x09\x7Bo \x04 ") + escaped(0x5B) + escaped('e') + escaped(0x04),
         QStringLiteral("cora\u00E7\u00E3o \u00EA \u00C3\u20AC\u00EA"), MultipartInfo{42, 2, 1}},
        {"Portuguese locking shift, the default extension table", portugueseLocking,
         septets(u"\x24\x12\x7D") + escaped('e'), QStringLiteral("\u00BA\u00AA`\u20AC"), std::nullopt},
        {"Spanish has no locking-shift table", smsdeliver::lockingShift(pn::gsm7::kLanguageSpanish),
         septets(u"\x7B\x24"), QStringLiteral("\u00E4\u00A4"), std::nullopt},
        {"a language without tables here", smsdeliver::lockingShift(9) + smsdeliver::singleShift(9),
         septets(u"\x7B") + escaped('e') + escaped('A'), QStringLiteral("\u00E4\u20ACA"), std::nullopt},
    };
    for (const Case& c : cases) {
        const DecodedPdu pdu = decodedOrFail(smsdeliver::pduHex({.elements = c.elements, .userData = c.septets}));
        EXPECT_EQ(pdu.text, c.text) << c.name;
        EXPECT_EQ(pdu.multipart, c.multipart) << c.name;
    }
}

// The digits end with the header's six octets, 48 characters; the fill bit before the text is not
// among them.
TEST(PduDeliverHeader, HeaderIsItsBinaryDigitsLengthOctetFirst) {
    const DecodedPdu pdu = decodedOrFail(QStringLiteral("07911326040000F0440D91255115325476F80000") + kStamp +
                                         QStringLiteral("0F0500032A0302E061391D44BFBF01"));
    EXPECT_EQ(pdu.header, QStringLiteral("00000101"
                                         "00000000"
                                         "00000011"
                                         "00101010"
                                         "00000011"
                                         "00000010"));
}

TEST(PduDeliverAddress, SenderAndCentreNumbers) {
    struct Case {
        const char* name;
        QString pduStart;  // up to and including the sender
        pn::sms::AddressInfo smsc;
        pn::sms::AddressInfo sender;
    };
    using pn::sms::AddressInfo;
    const AddressInfo centre{0, 0, QStringLiteral("31624000000")};
    // The expected type and plan are one below the bits of the type octet, and zero bits wrap to
    // 7: 91 has type 1 and plan 1 and gives 0, 0; A1 gives 1, 0; 81 gives 7, 0; D0 gives 4, 7. A
    // name's length octet counts half octets. With 0D there are 52 bits, room for seven septets;
    // with 0E there are 56, so an eighth septet is read: the fill "@" to drop after "MiBanco", but
    // a real "r" in "Movistar".
    const std::vector<Case> cases = {
        {"international: type 0, digits without a plus",
         kHead,
         centre,
         {0, 0, QStringLiteral("5215512345678")}},
        {"national",
         QStringLiteral("07911326040000F0040AA15521436587"),
         centre,
         {1, 0, QStringLiteral("5512345678")}},
        {"service number keeps * and #",
         QStringLiteral("07911326040000F00405811A33FB"),
         centre,
         {7, 0, QStringLiteral("*133#")}},
        {"alphanumeric of seven characters gains no @",
         QStringLiteral("07911326040000F0040DD0D4327B5C66C700"),
         centre,
         {4, 7, QStringLiteral("Telcel1")}},
        {"alphanumeric of seven characters, its length in whole octets",
         QStringLiteral("07911326040000F0040ED0CDB430EC1EBF01"),
         centre,
         {4, 7, QStringLiteral("MiBanco")}},
        {"alphanumeric of eight characters",
         QStringLiteral("07911326040000F0040ED0CDB73D3DA787E5"),
         centre,
         {4, 7, QStringLiteral("Movistar")}},
        {"no service centre",
         QStringLiteral("00040D91255115325476F8"),
         AddressInfo{},
         {0, 0, QStringLiteral("5215512345678")}},
    };
    for (const Case& c : cases) {
        const DecodedPdu pdu =
            decodedOrFail(c.pduStart + QStringLiteral("0000") + kStamp + QStringLiteral("02E834"));
        EXPECT_EQ(pdu.smsc, c.smsc) << c.name;
        EXPECT_EQ(pdu.sender, c.sender) << c.name;
        // Proves that the address was stepped over correctly. The length counts digits, so an odd
        // one such as 5 takes three octets; rounding it down would shift every field after the
        // sender.
        EXPECT_EQ(pdu.text, QStringLiteral("hi")) << c.name;
    }
}

// A name an earlier reading stored is read again by the same rule: only the
// "@" a seven-letter name's fill bits gave goes.
TEST(PduDeliverAddress, AStoredNameReadAgainLosesOnlyAFillAt) {
    // The "@" goes when it is the eighth character after seven letters, since 49 bits leave seven
    // fill bits in 56. "Banco@" is too short for that and "ABCDEFGHIJK@" too long. "Tienda中@" has
    // eight characters as well, but "中" is not in the GSM alphabet, so the name cannot have come
    // from seven septets.
    const struct {
        const char* stored;
        const char* readAgain;
    } cases[] = {
        {"MiBanco@", "MiBanco"},
        {"MiBanco", "MiBanco"},
        {"Movistar", "Movistar"},
        {"Banco@", "Banco@"},
        {"A", "A"},
        {"Promo{2x1}", "Promo{2x1}"},
        {"Tienda中@", "Tienda中@"},
        {"ABCDEFGHIJK@", "ABCDEFGHIJK@"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pn::sms::alphanumericNameReadAgain(QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.readAgain))
            << c.stored;
}

TEST(PduRefusal, MalformedPdusAreRefusedWithAReason) {
    struct Case {
        const char* name;
        QString hex;
    };
    // Both heads are valid up to the user data, the second with the header flag set, so a case
    // built on them is refused for what it appends.
    const QString gsmHead = kHead + QStringLiteral("0000") + kStamp;
    const QString udhHead = QStringLiteral("07911326040000F0440D91255115325476F80000") + kStamp;
    // Where a limit is tested, the octets are really there: 161 septets come with their 141
    // octets, and 22 digits with their 11, so a mere check for the end of the data would let them
    // through. The blank and the G each replace a digit, which keeps the count even and leaves the
    // refusal to the digit check. In 0500042A0302 the element claims four octets where the header
    // has three left.
    const std::vector<Case> cases = {
        {"empty", QString()},
        {"odd number of digits", gsmHead + QStringLiteral("02E834F")},
        {"not hexadecimal", gsmHead + QStringLiteral("02E8G4")},
        {"blank inside", gsmHead + QStringLiteral("02E8 4")},
        {"longer than any PDU", gsmHead + QStringLiteral("A0") + QString(600, u'0')},
        {"service centre length past the end", QStringLiteral("0A911326040000")},
        {"address length past the end", QStringLiteral("07911326040000F004149125511532547600")},
        {"address length beyond twenty digits", QStringLiteral("07911326040000F0041691") + QString(22, u'1')},
        {"user-data length above the data", gsmHead + QStringLiteral("05E834")},
        {"user-data length above 160 septets", gsmHead + QStringLiteral("A1") + QString(282, u'0')},
        {"UCS-2 length above the data",
         kHead + QStringLiteral("0008") + kStamp + QStringLiteral("060048006F")},
        {"header flag without user data", udhHead + QStringLiteral("00")},
        {"header longer than the user data", udhHead + QStringLiteral("0307E061")},
        {"header element running past the header",
         udhHead + QStringLiteral("0F0500042A0302E061391D44BFBF01")},
        {"a submit", QStringLiteral("0001000D91255115325476F8000002E834")},
        {"reserved message type",
         QStringLiteral("07911326040000F0030D91255115325476F80000") + kStamp + QStringLiteral("02E834")},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so that a reason left by an earlier refusal cannot satisfy
        // the check below.
        QString reason;
        EXPECT_FALSE(decodePdu(c.hex, &reason).has_value()) << c.name;
        EXPECT_FALSE(reason.isEmpty()) << c.name;
    }
}

TEST(PduRefusal, EveryPrefixOfARealPduIsRefused) {
    // A GSM 7-bit part, a UCS-2 text with a port element, and a PDU of another kind: its first
    // octet 06 marks a status report, with reference 2A, two stamps and a closing status octet.
    const std::vector<QString> pdus = {
        QStringLiteral("07911326040000F0440D91255115325476F80000") + kStamp +
            QStringLiteral("0F0500032A0302E061391D44BFBF01"),
        QStringLiteral("07911326040000F0440D91255115325476F80008") + kStamp +
            QStringLiteral("170605040B8423F00048006F006C0061002000F1002020AC"),
        QStringLiteral("0891255105000000F0062A0D91255115325476F8622131012300006221310153000000"),
    };
    for (const QString& pdu : pdus) {
        // The whole PDU must decode first; otherwise the refusal of its prefixes would prove
        // nothing.
        ASSERT_TRUE(decodePdu(pdu).has_value()) << qPrintable(pdu);
        // Runs from the empty text to one digit short of the whole. Odd lengths break off inside
        // an octet, even ones between two, where the decoder has to notice that a field or the
        // announced user data is incomplete.
        for (qsizetype length = 0; length < pdu.size(); ++length) {
            QString reason;
            EXPECT_FALSE(decodePdu(QStringView(pdu).first(length), &reason).has_value()) << length;
            EXPECT_FALSE(reason.isEmpty()) << length;
        }
    }
}

}  // namespace
