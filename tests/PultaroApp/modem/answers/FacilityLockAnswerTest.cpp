// A facility lock's state from "AT+CLCK=<fac>,2", one line or one per class.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/FacilityLockAnswer.h"

namespace {

using answertest::bytes;

struct LockCase {
    // The whole answer as it comes off the port, echo and line ends included, since the parser has
    // to find its own lines in it.
    QString answer;
    // Empty means that no line gave a status, which is kept apart from false: an unreadable answer
    // must not pass for a lock that is off.
    std::optional<bool> locked;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LockCase.
void PrintTo(const LockCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

class FacilityLockReading : public ::testing::TestWithParam<LockCase> {};

TEST_P(FacilityLockReading, IsOnWhenAnyClassHasItOn) {
    // Comparing the optionals themselves makes a missing status fail against false, and the other
    // way round.
    EXPECT_EQ(pn::answers::parseFacilityLockStatus(GetParam().answer), GetParam().locked);
}

// One class with the lock on is enough, wherever its line stands: 0,1 then 0,2 then 1,4 gives
// true. The status is the whole first field, so "10" is not read as 1. The byte 0xB9 becomes a
// superscript one, which has a digit value in Unicode but is no status.
INSTANTIATE_TEST_SUITE_P(
    Answers, FacilityLockReading,
    ::testing::Values(LockCase{bytes("AT+CLCK=\"SC\",2\r\r\n+CLCK: 1\r\n\r\nOK\r\n"), true},
                      LockCase{bytes("\r\n+CLCK: 0\r\n\r\nOK\r\n"), false},
                      LockCase{bytes("\r\n+CLCK:1\r\nOK\r\n"), true},
                      LockCase{bytes("\r\n+CLCK: 1,7\r\n\r\nOK\r\n"), true},
                      // One line per class.
                      LockCase{bytes("\r\n+CLCK: 0,1\r\n+CLCK: 0,2\r\n+CLCK: 1,4\r\n\r\nOK\r\n"), true},
                      LockCase{bytes("\r\n+CLCK: 1,1\r\n+CLCK: 0,2\r\n+CLCK: 0,4\r\n\r\nOK\r\n"), true},
                      LockCase{bytes("\r\n+CLCK: 0,1\r\n+CLCK: 0,2\r\n+CLCK: 0,4\r\n\r\nOK\r\n"), false},
                      // Lines without a status of 0 or 1 are passed over.
                      LockCase{bytes("\r\n+CLCK: 2\r\n+CLCK: 0\r\nOK\r\n"), false},
                      LockCase{bytes("\r\n+CREG: 1\r\n+CLCK: 0\r\n^RSSI:12\r\nOK\r\n"), false},
                      LockCase{answertest::afterManyReports("\r\n+CLCK: 1\r\n\r\nOK\r\n"), true},
                      // No status.
                      LockCase{bytes("\r\n+CLCK: 2\r\nOK\r\n"), std::nullopt},
                      LockCase{bytes("\r\n+CLCK: 10\r\nOK\r\n"), std::nullopt},
                      LockCase{bytes("\r\n+CLCK: \r\nOK\r\n"), std::nullopt},
                      LockCase{bytes("\r\n+CLCK: x\r\nOK\r\n"), std::nullopt},
                      LockCase{bytes("\r\n+CLCK: \xb9\r\nOK\r\n"), std::nullopt},
                      LockCase{bytes("\r\n+CLCK: (\"SC\",\"PN\")\r\nOK\r\n"), std::nullopt},
                      LockCase{bytes("\r\n+CME ERROR: SIM PIN required\r\n"), std::nullopt},
                      LockCase{bytes("\r\nOK\r\n"), std::nullopt}, LockCase{bytes(""), std::nullopt},
                      LockCase{answertest::hugeLine("+CLCK: ", u'1'), std::nullopt}));

}  // namespace
