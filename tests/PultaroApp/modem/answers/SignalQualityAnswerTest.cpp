// The received signal from "AT+CSQ", its bars and its strength in dBm.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"

namespace {

using answertest::bytes;

// An answer and the two numbers expected from it, or nullopt when no line in it is usable.
struct QualityCase {
    QString answer;
    // The strength comes first and the error rate second, in the order of the "+CSQ" line. 99 is
    // an ordinary value here and doesn't turn the result into nullopt.
    std::optional<std::pair<int, int>> rssiAndBer;
};

// Prints the modem's answer for a failing row; it has to stay in the namespace of QualityCase for
// GoogleTest to find it.
void PrintTo(const QualityCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

class SignalQualityReading : public ::testing::TestWithParam<QualityCase> {};

// A line out of range doesn't end the search: after "+CSQ: 32,99" the parser goes on and returns
// 15 and 3 from the next line.
TEST_P(SignalQualityReading, ReadsTheFirstLineInRange) {
    const auto quality = pn::answers::parseSignalQuality(GetParam().answer);
    // Stops on a mismatch in presence, so the comparison below dereferences two optionals that
    // both hold a value.
    ASSERT_EQ(quality.has_value(), GetParam().rssiAndBer.has_value());
    if (!quality) return;
    EXPECT_EQ(std::make_pair(quality->rssi, quality->ber), *GetParam().rssiAndBer);
}

// The strength may be 0 to 31 or 99 and the error rate 0 to 7 or 99, which is why 32, 98, 100 and
// an error rate of 8 are refused. Exactly two fields are needed; unlike in the registration
// answers, a third one makes the line unreadable.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignalQualityReading,
    ::testing::Values(QualityCase{bytes("AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n"), std::pair{20, 99}},
                      QualityCase{bytes("\r\n+CSQ:20,99\r\n\r\nOK\r\n"), std::pair{20, 99}},
                      QualityCase{bytes("\r\n+CSQ: 20, 99\r\n\r\nOK\r\n"), std::pair{20, 99}},
                      QualityCase{bytes("\r\n+CSQ: 99,99\r\n\r\nOK\r\n"), std::pair{99, 99}},
                      QualityCase{bytes("\r\n+CSQ: 31,0\r\n\r\nOK\r\n"), std::pair{31, 0}},
                      QualityCase{bytes("\r\n+CSQ: 0,99\r\n\r\nOK\r\n"), std::pair{0, 99}},
                      QualityCase{bytes("\r\n+CSQ: 12,7\r\n\r\nOK\r\n"), std::pair{12, 7}},
                      QualityCase{
                          bytes("\r\n^RSSI:12\r\n+CREG: 1\r\n+CSQ: 12,99\r\n+CMTI: \"SM\",2\r\nOK\r\n"),
                          std::pair{12, 99}},
                      QualityCase{bytes("\r\n+CSQ: 32,99\r\n+CSQ: 15,3\r\nOK\r\n"), std::pair{15, 3}},
                      QualityCase{answertest::afterManyReports("\r\n+CSQ: 9,99\r\nOK\r\n"), std::pair{9, 99}},
                      // Out of range or malformed.
                      QualityCase{bytes("\r\n+CSQ: 32,99\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 98,99\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 100,99\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 20,8\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: -1,99\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 20\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 20,99,1\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: ,99\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 2\xb9,99\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: (0-31,99),(0-7,99)\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\n+CSQ: 20,"), std::nullopt},  // cut off
                      QualityCase{bytes("\r\n^RSSI:12\r\nOK\r\n"), std::nullopt},
                      QualityCase{bytes("\r\nERROR\r\n"), std::nullopt}, QualityCase{bytes(""), std::nullopt},
                      QualityCase{answertest::hugeLine("+CSQ: 20,", u'9'), std::nullopt}));

struct BarsCase {
    int rssi;
    int bars;
};

void PrintTo(const BarsCase& c, std::ostream* os) { *os << "rssi " << c.rssi; }

class SignalBars : public ::testing::TestWithParam<BarsCase> {};

// Takes the raw strength from the "+CSQ" line, not the value in dBm.
TEST_P(SignalBars, StepAtTheThresholds) {
    EXPECT_EQ(pn::answers::signalBars(GetParam().rssi), GetParam().bars);
}

// The rows sit on both sides of each step: 0 to 1 gives one bar, 2 to 8 two, 9 to 13 three, 14 to
// 21 four and 22 to 31 five. The unknown value 99 gives no bars, whereas 0 is a measured signal
// and still gives one.
INSTANTIATE_TEST_SUITE_P(Rssi, SignalBars,
                         ::testing::Values(BarsCase{99, 0}, BarsCase{0, 1}, BarsCase{1, 1}, BarsCase{2, 2},
                                           BarsCase{8, 2}, BarsCase{9, 3}, BarsCase{13, 3}, BarsCase{14, 4},
                                           BarsCase{21, 4}, BarsCase{22, 5}, BarsCase{31, 5}));

// The strength is -113 plus twice the raw value: 20 gives -113 + 40 = -73, and 31 gives -113 + 62
// = -51.
TEST(SignalStrength, IsTwoDbmPerStepFromMinus113) {
    EXPECT_EQ(pn::answers::signalStrengthDbm(0), -113);
    EXPECT_EQ(pn::answers::signalStrengthDbm(1), -111);
    EXPECT_EQ(pn::answers::signalStrengthDbm(20), -73);
    EXPECT_EQ(pn::answers::signalStrengthDbm(31), -51);
    // These must give nullopt, since the formula alone would turn 99 into a plausible looking
    // number, -113 + 198 = 85.
    for (int unknown : {99, 32, -1})
        EXPECT_EQ(pn::answers::signalStrengthDbm(unknown), std::nullopt) << unknown;
}

}  // namespace
