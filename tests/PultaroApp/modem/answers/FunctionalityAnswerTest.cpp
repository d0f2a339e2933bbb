// The functionality level from "AT+CFUN?" and which levels have the radio off.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/FunctionalityAnswer.h"

namespace {

using answertest::bytes;

struct LevelCase {
    QString answer;
    // Empty when no line holds a level in range; 0 is a real level and must not stand for that.
    std::optional<int> level;
};

// Has to stay in the namespace of LevelCase for googletest to find it; the 100 KB answers are cut
// short here.
void PrintTo(const LevelCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

class FunctionalityReading : public ::testing::TestWithParam<LevelCase> {};

TEST_P(FunctionalityReading, ReadsTheFirstLevelInRange) {
    EXPECT_EQ(pn::answers::parseFunctionality(GetParam().answer), GetParam().level);
}

// Levels run from 0 to 127, and a line out of range does not end the search: 128 followed by 4
// gives 4. 4294967297 is 2^32 + 1, which would wrap to the valid level 1 if it were cut to 32
// bits, so it must be refused as too large. A byte such as 0xFF after the digit spoils the whole
// field.
INSTANTIATE_TEST_SUITE_P(
    Answers, FunctionalityReading,
    ::testing::Values(LevelCase{bytes("AT+CFUN?\r\r\n+CFUN: 1\r\n\r\nOK\r\n"), 1},
                      LevelCase{bytes("\r\n+CFUN: 0\r\n\r\nOK\r\n"), 0},
                      LevelCase{bytes("\r\n+CFUN:4\r\n\r\nOK\r\n"), 4},
                      LevelCase{bytes("\r\n+CFUN: 127\r\nOK\r\n"), 127},
                      LevelCase{bytes("\r\n+CFUN: 1,0\r\nOK\r\n"), 1},  // with the reset field
                      LevelCase{bytes("\r\n^RSSI:12\r\n+CFUN: 7\r\n+CREG: 0\r\nOK\r\n"), 7},
                      LevelCase{bytes("\r\n+CFUN: 128\r\n+CFUN: 4\r\nOK\r\n"), 4},
                      LevelCase{answertest::afterManyReports("\r\n+CFUN: 4\r\nOK\r\n"), 4},
                      // No level.
                      LevelCase{bytes("\r\n+CFUN: 128\r\nOK\r\n"), std::nullopt},
                      LevelCase{bytes("\r\n+CFUN: -1\r\nOK\r\n"), std::nullopt},
                      LevelCase{bytes("\r\n+CFUN: 4294967297\r\nOK\r\n"), std::nullopt},
                      LevelCase{bytes("\r\n+CFUN: (0,1,4),(0-1)\r\nOK\r\n"), std::nullopt},
                      LevelCase{bytes("\r\n+CFUN: \r\nOK\r\n"), std::nullopt},
                      LevelCase{bytes("\r\n+CFUN: 1\xff\r\nOK\r\n"), std::nullopt},
                      LevelCase{bytes("\r\n+CME ERROR: 10\r\n"), std::nullopt},
                      LevelCase{bytes("\r\nOK\r\n"), std::nullopt}, LevelCase{bytes(""), std::nullopt},
                      LevelCase{answertest::hugeLine("+CFUN: ", u'1'), std::nullopt}));

// A level with the radio off is not simply a low one: 1 lies between the two and has it on.
TEST(FunctionalityLevels, HaveTheRadioOffAtZeroAndFour) {
    for (int level : {0, 4}) EXPECT_TRUE(pn::answers::isRadioOffFunctionality(level)) << level;
    // The level is streamed into the message because the loop shares one line, which alone would
    // not tell which value failed.
    for (int level : {1, 5, 7, 127}) EXPECT_FALSE(pn::answers::isRadioOffFunctionality(level)) << level;
}

}  // namespace
