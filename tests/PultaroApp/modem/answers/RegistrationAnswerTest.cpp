// Network registration from "AT+CREG?", "AT+CGREG?" and "AT+CEREG?", and the
// unsolicited reports of the three domains.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/RegistrationAnswer.h"

namespace {

using answertest::bytes;
using pn::answers::RegistrationDomain;
// Selects the "+CREG" lines. The domain passed to the parsers decides which prefix is accepted, so
// "+CREG: 0,1" read as Eps gives none.
constexpr RegistrationDomain kCircuit = RegistrationDomain::Circuit;
// Selects the "+CGREG" lines, whose further fields after the access technology are ignored.
constexpr RegistrationDomain kPacket = RegistrationDomain::Packet;
// Selects the "+CEREG" lines, where the field shown as lac holds a tracking area.
constexpr RegistrationDomain kEps = RegistrationDomain::Eps;

// The registration as one line, so that a mismatch shows every field.
std::string described(const std::optional<pn::answers::Registration>& registration) {
    // A missing registration becomes a plain word, so a row can expect it with the same string
    // comparison as a successful read.
    if (!registration) return "none";
    // Each arg() call fills the lowest numbered placeholders still left, so the calls must keep
    // the order n, stat, lac with ci, AcT. Swapping two of them would print values under the wrong
    // label. The mode n shows as "none" when the line didn't give it, and an access technology
    // that is absent shows as -1.
    return QStringLiteral("n %1 stat %2 lac \"%3\" ci \"%4\" AcT %5")
        .arg(registration->n ? QString::number(*registration->n) : QStringLiteral("none"))
        .arg(registration->stat)
        .arg(registration->lac, registration->ci)
        .arg(registration->accessTechnology)
        .toStdString();
}

// Shared by the read answers and the unsolicited reports, which go to different parsers but yield
// the same Registration type.
struct RegistrationCase {
    QString answer;
    // The domain asked for, which need not be the one in the answer; several rows differ on
    // purpose and expect none or a later line.
    RegistrationDomain domain;
    std::string registration;  // as described()
};

// Prints the answer alone; the expected text already appears in the message of the failed
// comparison. One overload serves both suites, since they share the parameter type.
void PrintTo(const RegistrationCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

// Separate from RegistrationReport because the same text can mean different things to the two
// parsers: "+CREG: 1" is a report but not a read answer, which needs both a mode and a state.
class RegistrationRead : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(RegistrationRead, ReadsTheDomainsReadAnswer) {
    const RegistrationCase& c = GetParam();
    // Comparing the described() text checks presence and all five fields at once, with no need to
    // guard a dereference.
    EXPECT_EQ(described(pn::answers::parseRegistrationRead(c.answer, c.domain)), c.registration);
}

// Modes up to 5 and states up to 255 fit; "6,1" and "0,256" are refused. Blanks within a code are
// dropped before its length counts, so " 1A 2B " gives "1A2B", while "1A 2B 3C 4D 5E 6F" is still
// too long with 12 digits. Letter case is kept. An area without a cell is refused, but both may be
// empty: "3,4,,,,,0,3" gives mode 3, state 4, no codes and AcT -1. A line that doesn't fit is
// skipped, not fatal: after the one with "XYZ", "+CREG: 0,1" is still read.
INSTANTIATE_TEST_SUITE_P(
    Answers, RegistrationRead,
    ::testing::Values(
        // Every presentation mode.
        RegistrationCase{bytes("AT+CREG?\r\r\n+CREG: 0,1\r\n\r\nOK\r\n"), kCircuit,
                         "n 0 stat 1 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{bytes("\r\n+CREG: 1,5\r\n\r\nOK\r\n"), kCircuit,
                         "n 1 stat 5 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5\",2\r\n\r\nOK\r\n"), kCircuit,
                         "n 2 stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
        RegistrationCase{bytes("\r\n+CREG: 2,2,\"1A2B\",\"3D4E\"\r\n\r\nOK\r\n"), kCircuit,
                         "n 2 stat 2 lac \"1A2B\" ci \"3D4E\" AcT -1"},
        RegistrationCase{bytes("\r\n+CREG: 2,0\r\n\r\nOK\r\n"), kCircuit,
                         "n 2 stat 0 lac \"\" ci \"\" AcT -1"},
        // Bare hexadecimal and vendors' spacing.
        RegistrationCase{bytes("\r\n+CREG: 2,1,1a2b,00C3D4E5,7\r\nOK\r\n"), kCircuit,
                         "n 2 stat 1 lac \"1a2b\" ci \"00C3D4E5\" AcT 7"},
        RegistrationCase{bytes("\r\n+CREG:2, 3, \"1A2B\", \"00C3D4E5\"\r\nOK\r\n"), kCircuit,
                         "n 2 stat 3 lac \"1A2B\" ci \"00C3D4E5\" AcT -1"},
        // Blanks inside the quotes, around and among the digits.
        RegistrationCase{bytes("\r\n+CREG: 2,1,\" 1A2B\",\"00C3D4E5 \",2\r\nOK\r\n"), kCircuit,
                         "n 2 stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
        RegistrationCase{bytes("\r\n+CGREG: 2,5, \" 1A 2B \" , \"00 C3 D4 E5\" ,7\r\nOK\r\n"), kPacket,
                         "n 2 stat 5 lac \"1A2B\" ci \"00C3D4E5\" AcT 7"},
        // States past 10 and further fields are read, not refused.
        RegistrationCase{bytes("\r\n+CEREG: 2,11,\"3039\",\"0E6A9B02\",7\r\nOK\r\n"), kEps,
                         "n 2 stat 11 lac \"3039\" ci \"0E6A9B02\" AcT 7"},
        RegistrationCase{bytes("\r\n+CREG: 0,12\r\nOK\r\n"), kCircuit, "n 0 stat 12 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5\",7,\"FF\",0,1\r\nOK\r\n"), kCircuit,
                         "n 2 stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT 7"},
        // Packet: a routing area and, in newer forms, empty fields and causes after it.
        RegistrationCase{bytes("\r\n+CGREG: 2,1,\"1A2B\",\"00C3D4E5\",2,\"BC\"\r\n\r\nOK\r\n"), kPacket,
                         "n 2 stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
        RegistrationCase{bytes("\r\n+CGREG: 0,5\r\nOK\r\n"), kPacket, "n 0 stat 5 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{bytes("\r\n+CGREG: 3,4,,,,,0,3\r\nOK\r\n"), kPacket,
                         "n 3 stat 4 lac \"\" ci \"\" AcT -1"},
        // EPS: a tracking area, and the power saving fields of modes 4 and 5.
        RegistrationCase{bytes("\r\n+CEREG: 2,1,\"3039\",\"0E6A9B02\",7\r\n\r\nOK\r\n"), kEps,
                         "n 2 stat 1 lac \"3039\" ci \"0E6A9B02\" AcT 7"},
        RegistrationCase{
            bytes("\r\n+CEREG: 4,5,\"3039\",\"0E6A9B02\",7,,,\"00100100\",\"01000111\"\r\nOK\r\n"), kEps,
            "n 4 stat 5 lac \"3039\" ci \"0E6A9B02\" AcT 7"},
        RegistrationCase{bytes("\r\n+CEREG: 1,10\r\nOK\r\n"), kEps, "n 1 stat 10 lac \"\" ci \"\" AcT -1"},
        // Unsolicited reports of the same domain, and other domains' lines, are passed over.
        RegistrationCase{bytes("\r\n+CREG: 1\r\n+CREG: 5,\"1A2B\",\"00C3D4E5\",2\r\n+CREG: 2,5,\"1A2B\","
                               "\"00C3D4E5\",2\r\n\r\nOK\r\n"),
                         kCircuit, "n 2 stat 5 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
        RegistrationCase{bytes("\r\n+CREG: 0,1\r\n+CGREG: 0,2\r\n+CEREG: 0,5\r\nOK\r\n"), kPacket,
                         "n 0 stat 2 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{bytes("\r\n^RSSI:12\r\n+CEREG: 0,5\r\n+CMTI: \"SM\",3\r\nOK\r\n"), kEps,
                         "n 0 stat 5 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"XYZ\",\"00C3D4E5\"\r\n+CREG: 0,1\r\nOK\r\n"), kCircuit,
                         "n 0 stat 1 lac \"\" ci \"\" AcT -1"},
        RegistrationCase{answertest::afterManyReports("\r\n+CREG: 0,5\r\nOK\r\n"), kCircuit,
                         "n 0 stat 5 lac \"\" ci \"\" AcT -1"},
        // No read answer.
        RegistrationCase{bytes("\r\n+CREG: 0,1\r\nOK\r\n"), kEps, "none"},
        RegistrationCase{bytes("\r\n+CEREG: 0,1\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 1\r\n+CREG: 1,\"1A2B\",\"00C3D4E5\"\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 6,1\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 0,256\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A 2B 3C 4D 5E 6F\",\"00C3D4E5\"\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A2B\"\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5FFFF\"\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5\",x\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A2B\",\"00C3"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 2,1,\"1A\xe9\x42\",\"00C3D4E5\"\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: 0,\xb9\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CREG: (0-2)\r\nOK\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\n+CME ERROR: 30\r\n"), kCircuit, "none"},
        RegistrationCase{bytes("\r\nOK\r\n"), kCircuit, "none"}, RegistrationCase{bytes(""), kPacket, "none"},
        RegistrationCase{answertest::hugeLine("+CREG: 2,1,\"1A2B\",\"", u'0'), kCircuit, "none"}));

// Uses the same case type with a table of its own, because a report normally starts with the state
// and has no mode.
class RegistrationReport : public ::testing::TestWithParam<RegistrationCase> {};

// The parser expects one line at a time. Line breaks around it are accepted, but two reports in
// one string give none, so a caller has to split the incoming text first.
TEST_P(RegistrationReport, ReadsOneUnsolicitedLine) {
    const RegistrationCase& c = GetParam();
    // Most rows expect "n none": the first number is then the state, and printing the mode shows
    // at once if the parser took it for n.
    EXPECT_EQ(described(pn::answers::parseRegistrationReport(c.answer, c.domain)), c.registration);
}

// The first number may be a state or a repeated mode, and the fields after it decide. "2,1" is
// mode 2 and state 1, since an area needs a cell after it. "1,12,ABCD" can't be mode 1 and state
// 12, because ABCD would then be an area with no cell; so it is state 1, area 12, cell ABCD. In
// "2,1,\"1A2B\",\"00C3D4E5\",2" a state-first reading would leave "00C3D4E5" as the access
// technology, which isn't a number there, so the 2 is the mode. In "2,1A2B,00C3D4E5" the second
// field is no state, so 2 is.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistrationReport,
    ::testing::Values(RegistrationCase{bytes("+CREG: 1"), kCircuit, "n none stat 1 lac \"\" ci \"\" AcT -1"},
                      RegistrationCase{bytes("\r\n+CREG: 5,\"1A2B\",\"00C3D4E5\",2\r\n"), kCircuit,
                                       "n none stat 5 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
                      RegistrationCase{bytes("+CREG: 1,\"1A2B\",\"00C3D4E5\""), kCircuit,
                                       "n none stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT -1"},
                      RegistrationCase{bytes("+CREG:2,1A2B,00C3D4E5"), kCircuit,
                                       "n none stat 2 lac \"1A2B\" ci \"00C3D4E5\" AcT -1"},
                      RegistrationCase{bytes("+CGREG: 1,\"1A2B\",\"00C3D4E5\",2,\"BC\""), kPacket,
                                       "n none stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
                      RegistrationCase{bytes("+CGREG: 4,,,,,0,3"), kPacket,
                                       "n none stat 4 lac \"\" ci \"\" AcT -1"},
                      RegistrationCase{bytes("+CEREG: 1,\"3039\",\"0E6A9B02\",7"), kEps,
                                       "n none stat 1 lac \"3039\" ci \"0E6A9B02\" AcT 7"},
                      RegistrationCase{bytes("+CEREG: 0"), kEps, "n none stat 0 lac \"\" ci \"\" AcT -1"},
                      RegistrationCase{bytes("+CEREG: 11"), kEps, "n none stat 11 lac \"\" ci \"\" AcT -1"},
                      RegistrationCase{bytes("+CREG: 1,\" 1A2B \",\"00C3 D4E5\""), kCircuit,
                                       "n none stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT -1"},
                      // Reports that repeat the presentation mode first, with further fields.
                      RegistrationCase{bytes("+CREG: 2,1"), kCircuit, "n 2 stat 1 lac \"\" ci \"\" AcT -1"},
                      RegistrationCase{bytes("+CREG: 2,1,\"1A2B\",\"00C3D4E5\",2"), kCircuit,
                                       "n 2 stat 1 lac \"1A2B\" ci \"00C3D4E5\" AcT 2"},
                      RegistrationCase{bytes("+CEREG: 2,5,\"3039\",\"0E6A9B02\",7,,,\"00100100\""), kEps,
                                       "n 2 stat 5 lac \"3039\" ci \"0E6A9B02\" AcT 7"},
                      // A bare area code that reads as a state: the cell after it settles it.
                      RegistrationCase{bytes("+CREG: 1,12,ABCD"), kCircuit,
                                       "n none stat 1 lac \"12\" ci \"ABCD\" AcT -1"},
                      // Not an unsolicited report of the domain.
                      RegistrationCase{bytes("+CGREG: 1"), kCircuit, "none"},
                      RegistrationCase{bytes("+CREG: 1"), kEps, "none"},
                      RegistrationCase{bytes("+CREG: 256"), kCircuit, "none"},
                      RegistrationCase{bytes("+CREG: 1,\"1A2B\""), kCircuit, "none"},
                      RegistrationCase{bytes("+CREG: 1,\"1A2B\",\"00C3D4E5\",x"), kCircuit, "none"},
                      RegistrationCase{bytes("+CREG: 1,\"1A2B\",\"00C3"), kCircuit, "none"},
                      RegistrationCase{bytes("+CREG: 1\r\n+CREG: 2"), kCircuit, "none"},  // two lines
                      RegistrationCase{bytes("+CREG: \xb9"), kCircuit, "none"},
                      RegistrationCase{bytes("+CREG:"), kCircuit, "none"},
                      RegistrationCase{bytes("OK"), kCircuit, "none"},
                      RegistrationCase{bytes(""), kCircuit, "none"},
                      RegistrationCase{answertest::hugeLine("+CREG: 1,\"", u'A'), kCircuit, "none"}));

}  // namespace
