// How wwanctl's SMS commands print stored messages and the modem's verdicts.

#include <gtest/gtest.h>

#include <QTimeZone>

#include "tools/wwanctl/SmsText.h"

namespace {

using pn::sms::MessageStatus;
using pn::sms::PNShortMessage;

// Builds stored messages by hand and compares the lines made from them, with no modem involved.
// message() sets the common fields and the helpers after it change what one case needs; the table
// then runs each through smsListLine(), whose line has five tab-separated columns: box, number,
// date, state and text. The last test covers pduResultLine(), which reduces a modem's raw answer
// to one short verdict.
PNShortMessage message(MessageStatus status, const QString& phone, const QString& text) {
    PNShortMessage m;
    m.status = status;
    m.phone = phone;
    m.text = text;
    m.date = QDateTime(QDate(2026, 12, 13), QTime(10, 4, 5), QTimeZone(-6 * 3600));
    return m;
}

struct ListCase {
    const char* name;
    PNShortMessage message;
    const char* line;
};

// Works on its own copy, so it can wrap a message() call inside the table.
PNShortMessage withRead(PNShortMessage m) {
    m.read = true;
    return m;
}

// Has neither number nor text: the line shows "-" for the number and the raw PDU in the text
// column, and the state "unreadable" takes the place of read or unread.
PNShortMessage unreadable() {
    PNShortMessage m = message(MessageStatus::Received, {}, {});
    m.unreadable = true;
    m.rawPdu = QStringLiteral("07915892000000F0040B91");
    return m;
}

// A part still waiting for the others is listed in the inbox, with "part 2 of 3" as its state.
PNShortMessage fragment() {
    PNShortMessage m =
        message(MessageStatus::Fragment, QStringLiteral("+5215511112222"), QStringLiteral("mitad"));
    m.udhiPartNum = 2;
    m.udhiTotal = 3;
    return m;
}

// An invalid date prints as "-", like the empty recipient, so the line keeps its five columns.
PNShortMessage undated() {
    PNShortMessage m = message(MessageStatus::Draft, {}, QStringLiteral("borrador"));
    m.date = QDateTime();
    return m;
}

class SmsListLineTest : public testing::TestWithParam<ListCase> {};

// A tab or line break in the text would break the columns, so they are written as \t, \r and \n. A
// backslash is doubled, which keeps a typed \n apart from a real line break.
TEST_P(SmsListLineTest, NamesTheBoxAndStateAndKeepsTheTextOnOneLine) {
    EXPECT_EQ(smsListLine(GetParam().message), QString::fromUtf8(GetParam().line));
}

// Dates in UTC: 10:04:05 at UTC-6 is 16:04:05Z.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SmsListLineTest,
    testing::Values(
        ListCase{"Unread", message(MessageStatus::Received, "+5215512345678", "Hola"),
                 "inbox\t+5215512345678\t2026-12-13T16:04:05Z\tunread\tHola"},
        ListCase{"ReadWithLineBreaks",
                 withRead(message(MessageStatus::Received, "Norvane", "Saldo:\n12,50 €\r\nfin\tok \\n")),
                 "inbox\tNorvane\t2026-12-13T16:04:05Z\tread\tSaldo:\\n12,50 €\\r\\nfin\\tok \\\\n"},
        ListCase{"TerminalEscapesDisarmed", message(MessageStatus::Received, "600\x1b[2J", "a\x1b[2Jb\x7f"),
                 "inbox\t600\\x1b[2J\t2026-12-13T16:04:05Z\tunread\ta\\x1b[2Jb\\x7f"},
        ListCase{"UnreadableShowsItsPdu", unreadable(),
                 "inbox\t-\t2026-12-13T16:04:05Z\tunreadable\t07915892000000F0040B91"},
        ListCase{"WaitingPart", fragment(),
                 "inbox\t+5215511112222\t2026-12-13T16:04:05Z\tpart 2 of 3\tmitad"},
        ListCase{"Queued", message(MessageStatus::Queued, "+5215587654321", "va"),
                 "outbox\t+5215587654321\t2026-12-13T16:04:05Z\tqueued\tva"},
        ListCase{"Sending", message(MessageStatus::Sending, "*264", "va"),
                 "outbox\t*264\t2026-12-13T16:04:05Z\tsending\tva"},
        ListCase{"Sent", message(MessageStatus::Sent, "333", "ya"),
                 "sent\t333\t2026-12-13T16:04:05Z\tsent\tya"},
        ListCase{"Failed", message(MessageStatus::Failed, "333", "no"),
                 "failed\t333\t2026-12-13T16:04:05Z\tfailed\tno"},
        ListCase{"DraftWithoutRecipientOrDate", undated(), "drafts\t-\t-\tdraft\tborrador"}),
    [](const testing::TestParamInfo<ListCase>& testCase) { return testCase.param.name; });

TEST(SmsTextTest, PduVerdictsCarryTheModemsAnswerOnOneBoundedLine) {
    // The line breaks around and between the answer's lines shrink to one space, and the blank
    // line leaves no trace.
    EXPECT_EQ(pduResultLine(2, 3, true, QStringLiteral("\r\n+CMGS: 7\r\n\r\nOK\r\n")),
              QStringLiteral("PDU 2 of 3: accepted (+CMGS: 7 OK)"));
    // The echoed command is left out, and only the modem's own answer stands in the brackets.
    EXPECT_EQ(pduResultLine(1, 1, false, QStringLiteral("AT+CMGS=21\r\r\n+CMS ERROR: 500\r\n")),
              QStringLiteral("PDU 1 of 1: refused (+CMS ERROR: 500)"));
    EXPECT_EQ(pduResultLine(1, 2, false, QString()), QStringLiteral("PDU 1 of 2: refused (no answer)"));
    // An echoing modem repeats the prompt and the PDU typed after it.
    EXPECT_EQ(
        pduResultLine(3, 3, true,
                      QStringLiteral(
                          "at+cmgs=21\r\r\n> 0691254901001005000D91255105000000F2000007F3F2B9EE26BF01\x1a\r\n"
                          "+CMGS: 0\r\n\r\nOK\r\n")),
        QStringLiteral("PDU 3 of 3: accepted (+CMGS: 0 OK)"));
    // A prompt alone is no answer, so this reads the same as empty text.
    EXPECT_EQ(pduResultLine(1, 1, false, QStringLiteral("\r\n> \r\n")),
              QStringLiteral("PDU 1 of 1: refused (no answer)"));
    // The answer is cut at 120 characters and "..." is added; the ESC after the 500 letters lies
    // beyond the cut.
    const QString line = pduResultLine(1, 1, false, QString(500, u'x') + QStringLiteral("\x1b"));
    EXPECT_EQ(line, QStringLiteral("PDU 1 of 1: refused (") + QString(120, u'x') + QStringLiteral("...)"));
}

}  // namespace
