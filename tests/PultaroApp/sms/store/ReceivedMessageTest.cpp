/*
 * Checks how a decoded PDU becomes the PNShortMessage that is stored: its sender's number, its
 * date, its status and its text. The helpers senderPhone and receivedDate are tested on their own
 * first, then receivedMessage as a whole. PDUs that could not be decoded go through
 * unreadableMessage instead, which works from the raw hexadecimal and still yields a message to
 * show.
 */
#include <gtest/gtest.h>

#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "SmsStoreFixtures.h"

namespace {

using namespace pn::sms;
using sms_store_test::deliver;
using sms_store_test::utc;

// Built on the first call and kept until the program ends, so the tests share one loaded set of
// strings.
const pn::StringsTables& englishTables() {
    static const pn::StringsTables tables(QStringLiteral(PN_SOURCE_DIR "/operators/latam"), {"en"});
    return tables;
}

// The plus depends on the address type alone, and an empty number gets none even when its type is
// international. Blanks include the no-break space U+00A0, not just the ordinary one.
TEST(ReceivedMessageTest, SenderGetsPlusOnlyWhenInternationalAndLosesItsBlanks) {
    const struct {
        int type;
        const char* number;
        const char* stored;
    } cases[] = {
        {kNumberTypeInternational, "5215512345678", "+5215512345678"},
        {kNumberTypeInternational, "52 155 1234 5678", "+5215512345678"},
        {kNumberTypeNational, "5512345678", "5512345678"},
        {kNumberTypeNational, "55 1234\u00a05678", "5512345678"},
        {kNumberTypeAlphanumeric, "Operador", "Operador"},
        {7, "*111#", "*111#"},
        {kNumberTypeInternational, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(senderPhone({c.type, 1, QString::fromUtf8(c.number)}), QString::fromUtf8(c.stored))
            << c.number;
    }
}

// Three times are tried in turn: the centre's, the decoding time, then now. With now at 10:00:00,
// a centre time of 10:05:00 lies ahead, so the message takes the decoding time, 09:59:59.500. A
// centre time of the evening before is kept, which dates a message by when it was sent on and not
// by when it was read.
TEST(ReceivedMessageTest, DatedByTheCentreUnlessItsTimeIsMissingOrAhead) {
    const QDateTime now = utc("2026-12-13T10:00:00.000");
    const QDateTime decoded = utc("2026-12-13T09:59:59.500");
    const struct {
        const char* name;
        QDateTime centre;
        QDateTime decodedAt;
        QDateTime expected;
    } cases[] = {
        {"read after the program was closed", utc("2026-12-12T22:15:07.000"), decoded,
         utc("2026-12-12T22:15:07.000")},
        {"centre's clock ahead", utc("2026-12-13T10:05:00.000"), decoded, decoded},
        {"no centre time", QDateTime(), decoded, decoded},
        {"nothing", QDateTime(), QDateTime(), now},
    };
    for (const auto& c : cases) {
        DecodedPdu pdu = deliver("123", "x");
        pdu.serviceCentreTime = c.centre;
        pdu.timeStamp = c.decodedAt;
        EXPECT_EQ(receivedDate(pdu, now), c.expected) << c.name;
    }
}

TEST(ReceivedMessageTest, FragmentCarriesItsReferenceAndASingleMessageIsReceived) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DecodedPdu part = deliver("123", "Hola ");
    // The order here is reference, total, part: this is part 2 of 3 under reference 7.
    part.multipart = MultipartInfo{7, 3, 2};
    const PNShortMessage fragment = receivedMessage(part, "RAW", now, englishTables());
    EXPECT_EQ(fragment.status, MessageStatus::Fragment);
    EXPECT_EQ(std::tuple(fragment.udhiID, fragment.udhiPartNum, fragment.udhiTotal), std::tuple(7, 2, 3));
    EXPECT_FALSE(fragment.read);

    // Parts that can never be joined are shown as they are, not kept hidden.
    const struct {
        // A fragment needs a total of at least 2 and a part number from 1 to that total. So 255 of
        // 255 is one, while 1 of 1, 0 of 3 and 4 of 3 are stored as received messages.
        int total;
        int part;
        bool fragment;
    } numbers[] = {{2, 1, true},  {2, 2, true},  {255, 255, true}, {1, 1, false},
                   {0, 0, false}, {3, 0, false}, {3, 4, false}};
    for (const auto& n : numbers) {
        part.multipart = MultipartInfo{7, n.total, n.part};
        EXPECT_EQ(receivedMessage(part, "RAW", now, englishTables()).status,
                  n.fragment ? MessageStatus::Fragment : MessageStatus::Received)
            << n.part << " of " << n.total;
    }

    // A header without a concatenation element is an ordinary message.
    DecodedPdu single = deliver("123", "Hola");
    // The header flag is set but multipart stays empty, and it is multipart that decides between a
    // fragment and a received message.
    single.firstOctet.udhi = 1;
    single.header = "00000011";
    const PNShortMessage message = receivedMessage(single, "RAW", now, englishTables());
    EXPECT_EQ(message.status, MessageStatus::Received);
    EXPECT_EQ(message.text, "Hola");
    EXPECT_FALSE(message.read);
}

// The sender field of a report holds the recipient it reports on, so the notice is stored under
// that number, with the same plus rule as an ordinary sender.
TEST(ReceivedMessageTest, StatusReportIsStoredAsItsNoticeFromTheReportedRecipient) {
    DecodedPdu report;
    report.kind = DecodedPdu::Kind::StatusReport;
    report.sender = {kNumberTypeInternational, 1, "5215512345678"};
    report.text = "Message delivered";
    report.status = 0;
    const PNShortMessage message =
        receivedMessage(report, "RAW", QDateTime::currentDateTimeUtc(), englishTables());
    EXPECT_EQ(message.status, MessageStatus::Received);
    EXPECT_EQ(message.phone, "+5215512345678");
    EXPECT_EQ(message.text, "Message delivered");
}

TEST(ReceivedMessageTest, DataMessageAndUnreadablePduShowATextOfTheirOwn) {
    DecodedPdu data = deliver("123", "");
    data.dataCoding->msgalphabet = kAlphabet8Bit;
    // The notice gives the count of octets, so the test looks for 12 in it.
    data.binaryData = QByteArray(12, '\x7f');
    const QString dataText =
        receivedMessage(data, "RAW", QDateTime::currentDateTimeUtc(), englishTables()).text;
    EXPECT_TRUE(dataText.contains("12")) << dataText.toStdString();
    EXPECT_FALSE(dataText.contains("sms.data")) << "a raw key";

    const PNShortMessage unreadable =
        unreadableMessage("07FF", QDateTime::currentDateTimeUtc(), englishTables());
    EXPECT_TRUE(unreadable.unreadable);
    EXPECT_EQ(unreadable.rawPdu, "07FF");
    EXPECT_EQ(unreadable.status, MessageStatus::Received);
    EXPECT_FALSE(unreadable.text.isEmpty());
    EXPECT_FALSE(unreadable.text.startsWith("sms.")) << "a raw key";
}

// A PDU refused past its address (here a user-data length of 165 septets,
// above the 160 allowed) still names its sender; one cut short in the
// address, or of another kind, names no one.
TEST(ReceivedMessageTest, AnUnreadablePduNamesItsSenderWhenTheAddressReads) {
    const QString stamp = QStringLiteral("42213101000000");
    // 165 septets take 165 × 7 / 8 = 144.4, so 145 octets or 290 hexadecimal digits. The body is
    // therefore as long as its length octet says, and the PDU is refused for the length itself,
    // not for being cut short.
    const QString overLong = QStringLiteral("0000") + stamp + QStringLiteral("A5") + QString(290, u'1');
    const struct {
        const char* name;
        QString pdu;
        const char* phone;
        bool alphanumeric;
    } cases[] = {
        {"international number", QStringLiteral("00040D91255115325476F8") + overLong, "+5215512345678",
         false},
        {"national number, with a service centre",
         QStringLiteral("07911326040000F0040AA15521436587") + overLong, "5512345678", false},
        {"a name", QStringLiteral("00040ED0CDB430EC1EBF01") + overLong, "MiBanco", true},
        {"a status report's recipient", QStringLiteral("00062A0D91255115325476F8") + stamp, "+5215512345678",
         false},
        {"cut short in the address", QStringLiteral("00040D9125511532"), "", false},
        {"no address at all", QStringLiteral("07FF"), "", false},
        {"a submit", QStringLiteral("0001000D91255115325476F8000002E834"), "", false},
        {"not hexadecimal", QStringLiteral("0004XX"), "", false},
    };
    for (const auto& c : cases) {
        const PNShortMessage message =
            unreadableMessage(c.pdu, QDateTime::currentDateTimeUtc(), englishTables());
        // The mark stays even where the sender could be read: a name or number for the sender does
        // not make the PDU a readable one.
        EXPECT_TRUE(message.unreadable) << c.name;
        EXPECT_EQ(message.phone, QString::fromUtf8(c.phone)) << c.name;
        EXPECT_EQ(message.alphanumericSender, c.alphanumeric) << c.name;
    }
}

}  // namespace
