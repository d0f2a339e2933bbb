// The modem's and the SIM's identity: maker, model, revision, IMEI and IMSI,
// answered bare or after the command's name.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/modem/answers/IdentityAnswers.h"

namespace {

using answertest::afterManyReports;
using answertest::bytes;
using Parser = std::optional<QString> (*)(const QString&);

struct IdentityCase {
    // Name of the parser for failure messages, since a function pointer prints as a bare address.
    const char* parser;
    // The parser under test, so that one table can serve all the identity fields with the same
    // signature.
    Parser parse;
    QString answer;
    // Empty when the answer holds no acceptable text; the tests never expect an empty string in
    // its place.
    std::optional<QString> text;
};

// Has to stay in the namespace of IdentityCase for googletest to find it. The parser's name comes
// first because the same answer can be given to different parsers.
void PrintTo(const IdentityCase& c, std::ostream* os) {
    *os << c.parser << ' ';
    answertest::printAnswer(c.answer, os);
}

// Fills the first two fields of IdentityCase from one word, so the printed name and the called
// function cannot drift apart: PARSER(parseImei) becomes "parseImei", &pn::answers::parseImei. It
// works only inside a braced list, where its comma separates two values.
#define PARSER(name) #name, &pn::answers::name

class IdentityReading : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityReading, ReadsTheInformationText) {
    // The text is compared exactly, so spaces around it, quotes or a command name left in the
    // result would fail.
    EXPECT_EQ(GetParam().parse(GetParam().answer), GetParam().text);
}

// The longest text that is still accepted, returned whole and not shortened.
const QString kLongest = QString(200, u'M');
// One character over the limit, which has to refuse the text instead of cutting it to 200.
const QString kTooLong = QString(201, u'M');

// The first fitting line wins, and a line that begins with another command's name is skipped as a
// report, so digits inside "+CMTI:" never become an IMEI. "ATEL 4G" shows that "AT" alone does not
// make an echo. Control characters refuse the text, tab and 0x85 among them, while 0xE4 is a
// letter. An IMEI of 13 or 18 digits is refused, and an IMSI needs 6 to 15. The literal with \xff
// is split because the hex escape would otherwise swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdentityReading,
    ::testing::Values(
        // Bare, after the command's name, with the echo and reports around it.
        IdentityCase{PARSER(parseManufacturer), bytes("AT+CGMI\r\r\nAcme Wireless\r\n\r\nOK\r\n"),
                     "Acme Wireless"},
        IdentityCase{PARSER(parseManufacturer), bytes("\r\n+CGMI: Acme Wireless\r\n\r\nOK\r\n"),
                     "Acme Wireless"},
        IdentityCase{PARSER(parseManufacturer), bytes("\r\n+CGMI:Acme\r\nOK\r\n"), "Acme"},
        IdentityCase{PARSER(parseModel), bytes("AT+CGMM\r\r\nWX-7000 LTE\r\n\r\nOK\r\n"), "WX-7000 LTE"},
        IdentityCase{PARSER(parseModel), bytes("at+cgmm\r\r\n  WX-7000  \r\nOK\r\n"), "WX-7000"},
        IdentityCase{PARSER(parseModel),
                     bytes("\r\n^RSSI:12\r\n+CREG: 1\r\nWX-7000\r\n+CMTI: \"SM\",3\r\nOK\r\n"), "WX-7000"},
        IdentityCase{PARSER(parseModel), bytes("\r\n+CGMM: WX-7000\r\n+CGMM: other\r\nOK\r\n"), "WX-7000"},
        IdentityCase{PARSER(parseModel), bytes("AT+CGMM\r\r\nATEL 4G\r\nOK\r\n"), "ATEL 4G"},  // not an echo
        IdentityCase{PARSER(parseModel), bytes("AT+CGMM\r\r\nK\xe4se\r\nOK\r\n"),
                     QStringLiteral(u"K\u00e4se")},
        IdentityCase{PARSER(parseModel), afterManyReports("\r\nWX-7000\r\nOK\r\n"), "WX-7000"},
        IdentityCase{PARSER(parseRevision), bytes("AT+CGMR\r\r\n+CGMR: 11.608.12.00.00\r\n\r\nOK\r\n"),
                     "11.608.12.00.00"},
        IdentityCase{PARSER(parseRevision), bytes("\r\nREV 1.2 (build 7, 2021)\r\nOK\r\n"),
                     "REV 1.2 (build 7, 2021)"},
        IdentityCase{PARSER(parseRevision), bytes("\r\n") + kLongest + bytes("\r\nOK\r\n"), kLongest},
        // No information text, or one that is not text.
        IdentityCase{PARSER(parseManufacturer), bytes("AT+CGMI\r\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseManufacturer), bytes("\r\n+CME ERROR: 10\r\n"), std::nullopt},
        IdentityCase{PARSER(parseManufacturer), bytes("\r\nERROR\r\n"), std::nullopt},
        IdentityCase{PARSER(parseManufacturer), bytes("\r\n+CGMM: WX-7000\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseManufacturer), bytes(""), std::nullopt},
        IdentityCase{PARSER(parseModel), bytes("\r\nWX\x01\x02\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseModel), bytes("\r\nW\x85X\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseModel), bytes("\r\nWX\t7000\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseRevision), bytes("\r\n") + kTooLong + bytes("\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseRevision), answertest::hugeLine("+CGMR: ", u'1'), std::nullopt},

        // IMEI: 14 digits, 15 with the check digit, 16 as IMEISV.
        IdentityCase{PARSER(parseImei), bytes("AT+CGSN\r\r\n490154203237518\r\n\r\nOK\r\n"),
                     "490154203237518"},
        IdentityCase{PARSER(parseImei), bytes("\r\n+CGSN: \"490154203237518\"\r\n\r\nOK\r\n"),
                     "490154203237518"},
        IdentityCase{PARSER(parseImei), bytes("\r\n+CGSN:490154203237518\r\nOK\r\n"), "490154203237518"},
        IdentityCase{PARSER(parseImei), bytes("AT+GSN\r\r\n+GSN: 490154203237518\r\nOK\r\n"),
                     "490154203237518"},
        IdentityCase{PARSER(parseImei), bytes("\r\n3548090312345606\r\nOK\r\n"), "3548090312345606"},
        IdentityCase{PARSER(parseImei), bytes("\r\n49015420323751\r\nOK\r\n"), "49015420323751"},
        IdentityCase{PARSER(parseImei), bytes("\r\nIMEI: 490154203237518\r\nOK\r\n"), "490154203237518"},
        IdentityCase{PARSER(parseImei),
                     bytes("\r\n+CREG: 1,\"1A2B\",\"00C3D4E5\"\r\n490154203237518\r\nOK\r\n"),
                     "490154203237518"},
        IdentityCase{PARSER(parseImei), bytes("\r\n4901542032375\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImei), bytes("\r\n490154203237518123\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImei), bytes("\r\n+CMTI: \"SM\",490154203237518\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImei), bytes("\r\n+CME ERROR: 10\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImei),
                     bytes("\r\n4901542032\xff"
                           "37518\r\nOK\r\n"),
                     std::nullopt},
        IdentityCase{PARSER(parseImei), answertest::hugeLine("+CGSN: ", u'4'), std::nullopt},

        // IMSI: up to 15 digits.
        IdentityCase{PARSER(parseImsi), bytes("AT+CIMI\r\r\n262011234567890\r\n\r\nOK\r\n"),
                     "262011234567890"},
        IdentityCase{PARSER(parseImsi), bytes("\r\n+CIMI: 262011234567890\r\nOK\r\n"), "262011234567890"},
        IdentityCase{PARSER(parseImsi), bytes("\r\n+CIMI: \"310150123456789\"\r\nOK\r\n"), "310150123456789"},
        IdentityCase{PARSER(parseImsi), bytes("\r\n262011\r\nOK\r\n"), "262011"},
        IdentityCase{PARSER(parseImsi), bytes("\r\n26201\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImsi), bytes("\r\n2620112345678901\r\nOK\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImsi), bytes("\r\n+CME ERROR: SIM not inserted\r\n"), std::nullopt},
        IdentityCase{PARSER(parseImsi), afterManyReports("\r\n262011234567890\r\nOK\r\n"),
                     "262011234567890"}));

// Callers may pass the prefix in either form, and the colon and the space after it must not end up
// in the text.
TEST(InformationText, TakesThePrefixWithOrWithoutItsColon) {
    // Holds the echo as well as the answer line, and the echo contains the same name: taking it
    // for the text would give "AT+XVER" in place of "4.2".
    const QString answer = bytes("AT+XVER\r\r\n+XVER: 4.2\r\nOK\r\n");
    EXPECT_EQ(pn::answers::parseInformationText(answer, "+XVER:"), "4.2");
    EXPECT_EQ(pn::answers::parseInformationText(answer, "+XVER"), "4.2");
    // Another command's name makes the line an unsolicited report.
    EXPECT_EQ(pn::answers::parseInformationText(answer, "+XREV"), std::nullopt);
}

}  // namespace
