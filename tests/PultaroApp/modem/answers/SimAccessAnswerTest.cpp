// The SIM's answer to restricted access, "AT+CRSM": status words and data.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"

namespace {

using answertest::bytes;

// The result as one line, so that a mismatch shows every field.
std::string described(const std::optional<pn::answers::SimAccessResponse>& response) {
    // A refused answer becomes the word "none", so the refusal rows are compared as plain strings
    // just like the rows that read.
    if (!response) return "none";
    // toHex gives lower-case digits, so data sent as "0a0B" shows as 0a0b. With no data the third
    // field is empty and two blanks stand side by side, as in "144,0  success"; the expected
    // strings must keep both.
    return QStringLiteral("%1,%2 %3 %4")
        .arg(response->sw1)
        .arg(response->sw2)
        .arg(QString::fromLatin1(response->data.toHex()))
        .arg(response->isSuccess() ? QStringLiteral("success") : QStringLiteral("failure"))
        .toStdString();
}

struct SimAccessCase {
    QString answer;
    std::string response;  // as described()
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as SimAccessCase.
void PrintTo(const SimAccessCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

class SimAccessReading : public ::testing::TestWithParam<SimAccessCase> {};

TEST_P(SimAccessReading, ReadsTheFirstAnswerLine) {
    EXPECT_EQ(described(pn::answers::parseSimAccess(GetParam().answer)), GetParam().response);
}

// In these rows the first status word separates success from failure: 144, 145 and 146 succeed,
// while 106, 148 and 0 fail yet still give a response. A refusal gives no response at all: an odd
// number of digits such as "981", a character that is not hex, a fourth field, or a status word
// that does not fit a byte, such as 256 or -1.
INSTANTIATE_TEST_SUITE_P(
    Answers, SimAccessReading,
    ::testing::Values(
        SimAccessCase{
            bytes("AT+CRSM=176,12258,0,0,10\r\r\n+CRSM: 144,0,\"98101430121181157002\"\r\n\r\nOK\r\n"),
            "144,0 98101430121181157002 success"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0,98101430121181157002\r\n\r\nOK\r\n"),
                      "144,0 98101430121181157002 success"},
        SimAccessCase{bytes("\r\n+CRSM:144, 0, \"0a0B\"\r\nOK\r\n"), "144,0 0a0b success"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"\"\r\nOK\r\n"), "144,0  success"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0\r\nOK\r\n"), "144,0  success"},
        SimAccessCase{bytes("\r\n+CRSM: 145,12\r\nOK\r\n"), "145,12  success"},
        SimAccessCase{bytes("\r\n+CRSM: 146,1\r\nOK\r\n"), "146,1  success"},
        SimAccessCase{bytes("\r\n+CRSM: 106,130\r\n\r\nOK\r\n"), "106,130  failure"},
        SimAccessCase{bytes("\r\n+CRSM: 148,4\r\nOK\r\n"), "148,4  failure"},
        SimAccessCase{bytes("\r\n+CRSM: 0,255,\"FF\"\r\nOK\r\n"), "0,255 ff failure"},
        SimAccessCase{bytes("\r\n^RSSI:12\r\n+CREG: 1\r\n+CRSM: 144,0,\"01\"\r\n+CMTI: \"SM\",3\r\nOK\r\n"),
                      "144,0 01 success"},
        SimAccessCase{answertest::afterManyReports("\r\n+CRSM: 144,0,\"9810\"\r\nOK\r\n"),
                      "144,0 9810 success"},
        // Refused.
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"981\"\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"98G1\"\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"98 10\"\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"98\xff\"\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"9810"), "none"},  // cut off
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"98\",1\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 256,0\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 144,-1\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: 144\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CRSM: ,0\r\nOK\r\n"), "none"},
        // The first answer line decides, even when a later one would read.
        SimAccessCase{bytes("\r\n+CRSM: 144,0,\"981\"\r\n+CRSM: 144,0,\"98\"\r\nOK\r\n"), "none"},
        SimAccessCase{bytes("\r\n+CME ERROR: 10\r\n"), "none"}, SimAccessCase{bytes("\r\nERROR\r\n"), "none"},
        SimAccessCase{bytes(""), "none"},
        SimAccessCase{answertest::hugeLine("+CRSM: 144,0,\"", u'A'), "none"},
        SimAccessCase{answertest::hugeLine("+CRSM: 144,0,\"A", u'A') + bytes("\"\r\nOK\r\n"), "none"}));

TEST(SimAccessData, KeepsEveryByteOfALongAnswer) {
    // Two digits make one byte, so 102400 digits must come back as 51200 bytes, each 0x55.
    const QString hex = QString(100 * 1024, u'5');
    const auto response =
        pn::answers::parseSimAccess(bytes("\r\n+CRSM: 144,0,\"") + hex + bytes("\"\r\nOK\r\n"));
    // The response is dereferenced next, so a refusal has to end the test here.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->data, QByteArray(50 * 1024, '\x55'));
}

}  // namespace
