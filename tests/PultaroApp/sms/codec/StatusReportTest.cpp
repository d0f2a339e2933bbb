// Received status reports: which become a notice, which count as a failed
// delivery, and what the notice says.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/time/SystemTimeZone.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "PultaroApp/sms/codec/StatusReportNotice.h"

namespace {

using pn::sms::DecodedPdu;

// Recipient 5215512345678; the centre took the message at 2026-12-13 10:32:00
// UTC and delivered it at 10:35:00; the status octet comes last.
const QString kReportBeforeStatus =
    QStringLiteral("0891255105000000F0062A0D91255115325476F86221310123000062213101530000");

// Pads to two hex digits, so status 0 becomes "00" and the PDU keeps a whole number of octets when
// this is appended to kReportBeforeStatus.
QString statusHex(int status) { return QStringLiteral("%1").arg(status, 2, 16, QLatin1Char('0')).toUpper(); }

// Formats a moment the way the notices are expected to show it: in this machine's own zone and in
// the locale of the texts. The checks that use it therefore do not depend on where the tests run.
QString shortTime(const QDateTime& moment) {
    return pn::StringsTables::shared().textsLocale().toString(moment.toLocalTime().time(),
                                                              QLocale::ShortFormat);
}

TEST(SmsStatusReport, StatusDecidesNoticeAndFailure) {
    struct Case {
        int status;
        const char* key;  // null: no notice, the report decodes with an empty text
        // Among these rows failure begins at 0x40: 0x3F is not failed, 0x40 is.
        bool failed;
    };
    const std::vector<Case> cases = {
        {0x00, "status.report.sms.body.ok", false},
        {0x01, "status.report.sms.body.unknow", false},
        {0x02, nullptr, false},
        {0x20, nullptr, false},
        {0x30, "status.report.sms.body.stored", false},
        {0x3F, nullptr, false},
        {0x40, "status.report.sms.body.error", true},
        {0x41, "status.report.sms.body.error", true},
        {0x5F, "status.report.sms.body.error", true},
        {0x62, "status.report.sms.body.error", true},
        {0x7F, "status.report.sms.body.error", true},
        // Reserved values: no delivery will follow, so they end the message as failed.
        {0x80, "status.report.sms.body.error", true},
        {0xFF, "status.report.sms.body.error", true},
    };
    const pn::StringsTables& tables = pn::StringsTables::shared();
    for (const Case& c : cases) {
        QString reason;
        const std::optional<DecodedPdu> pdu =
            pn::sms::decodePdu(kReportBeforeStatus + statusHex(c.status), &reason);
        // Stops the test before the empty optional is dereferenced below; the decoder's reason
        // goes into the message.
        ASSERT_TRUE(pdu.has_value()) << std::hex << c.status << " " << qPrintable(reason);
        EXPECT_EQ(pdu->kind, DecodedPdu::Kind::StatusReport);
        EXPECT_EQ(pdu->status, c.status);
        EXPECT_EQ(pdu->deliveryFailed, c.failed) << std::hex << c.status;
        // A status without a notice must still decode, with its kind, status and failure flag set;
        // only the text is empty. There is no wording to compare, so the row ends here.
        if (!c.key) {
            EXPECT_TRUE(pdu->text.isEmpty()) << std::hex << c.status;
            continue;
        }
        // The key's own wording, filled: the first words before the recipient are the format's.
        const QString format =
            tables.lookup(QStringLiteral("Localizable"), QString::fromLatin1(c.key)).value_or(QString());
        // An unknown key yields an empty format, and since a text starts with the empty string,
        // the next check would prove nothing.
        ASSERT_FALSE(format.isEmpty()) << c.key;
        EXPECT_TRUE(pdu->text.startsWith(format.left(format.indexOf(u'%')))) << qPrintable(pdu->text);
        EXPECT_TRUE(pdu->text.contains(QStringLiteral("5215512345678"))) << qPrintable(pdu->text);
        // A percent sign left in the text would be a placeholder that was not filled.
        EXPECT_FALSE(pdu->text.contains(u'%')) << qPrintable(pdu->text);
    }
}

// The notice names the recipient as the user wrote to it: "+" before an
// international number, none before a national one.
TEST(SmsStatusReport, TheNoticeNamesTheRecipientAsWrittenTo) {
    const struct {
        // Holds the digit count, the type octet and the digits with each pair swapped. 0D is 13
        // digits, an odd number, so an F fills the last octet; 0A is 10 digits and needs none.
        // Type 91 marks the international number.
        const char* recipientField;
        const char* named;
    } cases[] = {
        {"0D91255115325476F8", "+5215512345678"},
        {"0A815521436587", "5512345678"},
    };
    for (const auto& c : cases) {
        // The recipient field follows the octet 2A, as in kReportBeforeStatus. After it come the
        // two time stamps and status 00, which is one that produces a text.
        const QString pdu = QStringLiteral("0891255105000000F0062A") + QString::fromLatin1(c.recipientField) +
                            QStringLiteral("62213101230000622131015300000000");
        const std::optional<DecodedPdu> report = pn::sms::decodePdu(pdu);
        ASSERT_TRUE(report.has_value()) << c.named;
        EXPECT_TRUE(report->text.contains(QString::fromLatin1(c.named))) << qPrintable(report->text);
        // The check above would also pass with a plus too many. This one rules out
        // "++5215512345678" in the first row and "+5512345678" in the second.
        EXPECT_FALSE(report->text.contains(u'+' + QString::fromLatin1(c.named))) << qPrintable(report->text);
    }
}

TEST(SmsStatusReport, FieldsOfTheReport) {
    const std::optional<DecodedPdu> pdu = pn::sms::decodePdu(kReportBeforeStatus + QStringLiteral("000100"));
    ASSERT_TRUE(pdu.has_value());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(pdu->smsc, (pn::sms::AddressInfo{0, 0, QStringLiteral("5215500000000")}));
    // The first octet is 06, binary 00000110, and its two lowest bits are "10".
    EXPECT_EQ(pdu->firstOctet.mti, QStringLiteral("10"));
    // In a report this field holds the recipient of the original message. The digits come without
    // a plus even for type 91; the plus appears only in the notice text.
    EXPECT_EQ(pdu->sender, (pn::sms::AddressInfo{0, 0, QStringLiteral("5215512345678")}));
    // The stamp 62213101230000 has its digits swapped in pairs: 26-12-13, 10:32:00, zone 00.
    EXPECT_EQ(pdu->serviceCentreTime, QDateTime(QDate(2026, 12, 13), QTime(10, 32), QTimeZone(0)));
    EXPECT_EQ(pdu->dischargeTime, QDateTime(QDate(2026, 12, 13), QTime(10, 35), QTimeZone(0)));
    EXPECT_FALSE(pdu->dataCoding.has_value());
    EXPECT_TRUE(pdu->header.isEmpty());
    EXPECT_TRUE(pdu->timeStamp.isValid());
}

TEST(SmsStatusNotice, DeliveredNoticeNamesBothMoments) {
    const QDateTime taken(QDate(2026, 12, 13), QTime(9, 5), QTimeZone(0));
    const QDateTime delivered(QDate(2026, 12, 13), QTime(17, 48), QTimeZone(0));
    const std::optional<QString> ok =
        pn::sms::smsBodyForStatus(0, QStringLiteral("+5491122334455"), taken, delivered);
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(ok->contains(QStringLiteral("+5491122334455")));
    EXPECT_TRUE(ok->contains(shortTime(taken))) << qPrintable(*ok);
    EXPECT_TRUE(ok->contains(shortTime(delivered))) << qPrintable(*ok);
    // Minutes 05 and 48 differ, so neither time can be mistaken for the other when their positions
    // are compared.
    EXPECT_LT(ok->indexOf(shortTime(taken)), ok->indexOf(shortTime(delivered)));

    // The delivery moment is passed here too, yet a failed notice must leave it out and show only
    // when the centre took the message.
    const std::optional<QString> failed =
        pn::sms::smsBodyForStatus(0x41, QStringLiteral("+5491122334455"), taken, delivered);
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->contains(shortTime(taken)));
    EXPECT_FALSE(failed->contains(shortTime(delivered)));
}

// The notice shows its moments in the zone the system has when it is made:
// a change of zone between two reports shows in the second.
TEST(SmsStatusNotice, MomentsShowInTheSystemsZoneOfTheTime) {
    struct Case {
        const char* zone;
        QDateTime taken, delivered;  // UTC
        // Written out by hand, because shortTime follows the real zone of the machine and not the
        // one simulated here.
        QDate shownDate;
        QTime shownTaken, shownDelivered;
    };
    const QTimeZone utc = QTimeZone::utc();
    // Mexico City is six hours behind UTC here, so 10:32 shows as 4:32, and 02:05 on 1 January as
    // 20:05 on 31 December. Madrid is one hour ahead in winter and two in summer. Neighbouring
    // rows use different zones, so each step of the loop is a change.
    const Case cases[] = {
        {"America/Mexico_City", QDateTime(QDate(2026, 12, 13), QTime(10, 32), utc),
         QDateTime(QDate(2026, 12, 13), QTime(10, 35), utc), QDate(2026, 12, 13), QTime(4, 32), QTime(4, 35)},
        {"Europe/Madrid", QDateTime(QDate(2026, 12, 13), QTime(10, 32), utc),
         QDateTime(QDate(2026, 12, 13), QTime(10, 35), utc), QDate(2026, 12, 13), QTime(11, 32), QTime(11, 35)},
        // The day before, in the zone.
        {"America/Mexico_City", QDateTime(QDate(2027, 1, 1), QTime(2, 5), utc),
         QDateTime(QDate(2027, 1, 1), QTime(5, 50), utc), QDate(2026, 12, 31), QTime(20, 5), QTime(23, 50)},
        // Summer time.
        {"Europe/Madrid", QDateTime(QDate(2026, 7, 1), QTime(21, 59), utc),
         QDateTime(QDate(2026, 7, 1), QTime(21, 59, 30), utc), QDate(2026, 7, 1), QTime(23, 59), QTime(23, 59, 30)},
    };
    QTimeZone current;
    std::chrono::steady_clock::time_point now{};
    // The callables capture the locals by reference, so assigning to current or now in the loop
    // changes what this object reads. Both must be declared before it, to outlive it.
    pn::SystemTimeZone zone({[&current] { return current.id(); }, [&current] { return current; }, [&now] { return now; }});
    const QLocale locale = pn::StringsTables::shared().textsLocale();
    for (const Case& c : cases) {
        current = QTimeZone(QByteArray(c.zone));
        // An identifier absent from the platform's zone data gives an invalid zone; stopping here
        // keeps that apart from a wrong notice.
        ASSERT_TRUE(current.isValid()) << c.zone;
        // One zone object serves all rows, so the clock moves by the recheck interval after the
        // zone changes and before the notice is made. Otherwise the object could still answer with
        // the zone of the previous row.
        now += pn::SystemTimeZone::kRecheck;
        const std::optional<QString> notice =
            pn::sms::smsBodyForStatus(0, QStringLiteral("+5491122334455"), c.taken, c.delivered, zone);
        ASSERT_TRUE(notice.has_value()) << c.zone;
        const QString date = locale.toString(c.shownDate, QLocale::ShortFormat);
        const QString taken = locale.toString(c.shownTaken, QLocale::ShortFormat);
        const QString delivered = locale.toString(c.shownDelivered, QLocale::ShortFormat);
        EXPECT_TRUE(notice->contains(date)) << c.zone << ": " << qPrintable(*notice);
        EXPECT_TRUE(notice->contains(taken)) << c.zone << ": " << qPrintable(*notice);
        EXPECT_TRUE(notice->contains(delivered)) << c.zone << ": " << qPrintable(*notice);
        // In the last row the moments are 30 seconds apart and can share one short form, such as
        // 23:59. Searching for the delivery time from the end finds its own occurrence rather than
        // the first one.
        EXPECT_LT(notice->indexOf(taken), notice->lastIndexOf(delivered)) << qPrintable(*notice);
    }
}

}  // namespace
