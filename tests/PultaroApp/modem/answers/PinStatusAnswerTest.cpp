// The SIM's state from "AT+CPIN?" and the errors of the SIM and PIN procedures.
#include <gtest/gtest.h>

#include "AnswerTestSupport.h"
#include "PultaroApp/modem/answers/PinStatusAnswer.h"

namespace {

using answertest::afterManyReports;
using answertest::bytes;
using pn::answers::SimRequest;

// One answer with the request it is sorted under and the code text that goes with it. The two are
// checked separately because different codes share SimRequest::Other, for example "SIM PIN2" and
// "PH-SIM PIN", and only the code tells them apart.
struct PinStatusCase {
    QString answer;
    std::optional<SimRequest> request;  // none: no status is read
    // Rows without a status leave this at its default; the test returns before comparing it.
    const char* code = "";
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PinStatusCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const PinStatusCase& c, std::ostream* os) { answertest::printAnswer(c.answer, os); }

// Holds no state; it just binds the parameter type, and its name has to match the one in TEST_P
// and in the instantiation.
class PinStatusReading : public ::testing::TestWithParam<PinStatusCase> {};

TEST_P(PinStatusReading, ReadsTheFirstStatusLine) {
    const PinStatusCase& c = GetParam();
    const auto status = pn::answers::parsePinStatus(c.answer);
    // Compares presence first, so a status that is wrongly read and one that is wrongly missed
    // both fail here. After the return below, both optionals hold a value and can be dereferenced.
    ASSERT_EQ(status.has_value(), c.request.has_value());
    if (!status) return;
    EXPECT_EQ(status->request, *c.request);
    // The code is the normalised text, not the raw field: "+cpin:   sim pin  " and "\" SIM PIN \""
    // both yield "SIM PIN", with blanks and quotes removed and letters in upper case.
    EXPECT_EQ(status->code, QString::fromLatin1(c.code));
}

// A code counts as known only if the whole value matches, so the cut off "SIM P" is Other and not
// a SIM PIN request. No status at all comes from an empty value, a missing colon, a longer command
// name such as "+CPINX", a tab or a byte outside ASCII, and quotes that are unclosed, empty or
// doubled inside. When "SIM PIN" is followed by "READY", the first one wins.
INSTANTIATE_TEST_SUITE_P(
    Answers, PinStatusReading,
    ::testing::Values(
        PinStatusCase{bytes("AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n"), SimRequest::Ready, "READY"},
        PinStatusCase{bytes("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"), SimRequest::SimPin, "SIM PIN"},
        PinStatusCase{bytes("\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n"), SimRequest::SimPuk, "SIM PUK"},
        PinStatusCase{bytes("\r\n+CPIN: PH-NET PIN\r\n\r\nOK\r\n"), SimRequest::NetworkPin, "PH-NET PIN"},
        // Codes that only begin or end like the ones above are others.
        PinStatusCase{bytes("\r\n+CPIN: SIM PIN2\r\n\r\nOK\r\n"), SimRequest::Other, "SIM PIN2"},
        PinStatusCase{bytes("\r\n+CPIN: SIM PUK2\r\n\r\nOK\r\n"), SimRequest::Other, "SIM PUK2"},
        PinStatusCase{bytes("\r\n+CPIN: PH-SIM PIN\r\n\r\nOK\r\n"), SimRequest::Other, "PH-SIM PIN"},
        PinStatusCase{bytes("\r\n+CPIN: SIM P\r\n"), SimRequest::Other, "SIM P"},  // cut off
        // Vendors' spacing and case.
        PinStatusCase{bytes("+CPIN:READY\r\nOK"), SimRequest::Ready, "READY"},
        PinStatusCase{bytes("\r\n+cpin:   sim pin  \r\nOK"), SimRequest::SimPin, "SIM PIN"},
        // Quoted codes: the quotes go, the whole-value rule stays.
        PinStatusCase{bytes("\r\n+CPIN: \"SIM PIN\"\r\n\r\nOK\r\n"), SimRequest::SimPin, "SIM PIN"},
        PinStatusCase{bytes("\r\n+CPIN: \"SIM PUK\"\r\n\r\nOK\r\n"), SimRequest::SimPuk, "SIM PUK"},
        PinStatusCase{bytes("+CPIN:\"READY\"\r\nOK"), SimRequest::Ready, "READY"},
        PinStatusCase{bytes("\r\n+CPIN: \"SIM PIN2\"\r\nOK"), SimRequest::Other, "SIM PIN2"},
        PinStatusCase{bytes("\r\n+CPIN: \" SIM PIN \"\r\nOK"), SimRequest::SimPin, "SIM PIN"},
        // Unsolicited reports around it; only the first status counts.
        PinStatusCase{bytes("\r\n^RSSI:12\r\n+CREG: 1\r\n+CPIN: READY\r\n+CMTI: \"SM\",1\r\nOK\r\n"),
                      SimRequest::Ready, "READY"},
        PinStatusCase{bytes("\r\n+CPIN: SIM PIN\r\n+CPIN: READY\r\nOK\r\n"), SimRequest::SimPin, "SIM PIN"},
        PinStatusCase{afterManyReports("\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n"), SimRequest::SimPuk, "SIM PUK"},
        // No status.
        PinStatusCase{bytes("\r\n+CME ERROR: SIM not inserted\r\n"), std::nullopt},
        PinStatusCase{bytes("\r\n+CME ERROR: 10\r\n"), std::nullopt},
        PinStatusCase{bytes("\r\nOK\r\n"), std::nullopt}, PinStatusCase{bytes(""), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN:\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN READY\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPINX: READY\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN: \xffREADY\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN: SIM\tPIN\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN: \"SIM PIN\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN: \"\"\r\nOK"), std::nullopt},
        PinStatusCase{bytes("\r\n+CPIN: \"SIM\" PIN\"\r\nOK"), std::nullopt},
        PinStatusCase{answertest::hugeLine("+CPIN: ", QChar(0xe9)), std::nullopt}));

// One answer with the result expected from each of the three recognisers. At most one flag is true
// in a row, so a row also checks that the other two recognisers stay silent.
struct ErrorCase {
    const char* answer;
    // True for "SIM not inserted" (10), "SIM failure" (13) and also "operation not allowed" (3).
    bool simUnusable;
    // True for "incorrect password" and its number 16.
    bool incorrectPassword;
    // True for "SIM PUK required" and its number 12. It concerns the error line; the status
    // "+CPIN: SIM PUK" is read by parsePinStatus instead.
    bool pukRequired;
};

// The answer is a plain C string here, so it goes through bytes() first, as it does in the test
// body.
void PrintTo(const ErrorCase& c, std::ostream* os) { answertest::printAnswer(bytes(c.answer), os); }

class PinErrorRecognition : public ::testing::TestWithParam<ErrorCase> {};

// The modem may report an error as words or as a number, and both forms have to lead to the same
// flag. The three functions get the same QString and don't depend on one another's results, so
// their order doesn't matter.
TEST_P(PinErrorRecognition, RecognisesTheErrorInWordsAndAsItsNumber) {
    const ErrorCase& c = GetParam();
    const QString answer = bytes(c.answer);
    EXPECT_EQ(pn::answers::isSimUnusableError(answer), c.simUnusable);
    EXPECT_EQ(pn::answers::mentionsIncorrectPassword(answer), c.incorrectPassword);
    EXPECT_EQ(pn::answers::mentionsPukRequired(answer), c.pukRequired);
}

// The codes are compared as a whole and without regard to case. 130, 30 and 1 share digits with
// 13, 3 and 10, and 160 and 112 with 16 and 12, yet none of them may match; neither may "SIM not
// inserted yet". The prefix matters too: 10 after "+CMS ERROR:" is a different cause from 10 after
// "+CME ERROR:". A plain "ERROR" gives no cause, so all three flags stay false.
INSTANTIATE_TEST_SUITE_P(
    Answers, PinErrorRecognition,
    ::testing::Values(ErrorCase{"\r\n+CME ERROR: SIM not inserted\r\n", true, false, false},
                      ErrorCase{"AT+CPIN?\r\r\n+CME ERROR: 10\r\n", true, false, false},
                      ErrorCase{"\r\n+CME ERROR: SIM failure\r\n", true, false, false},
                      ErrorCase{"\r\n+CME ERROR: 13\r\n", true, false, false},
                      ErrorCase{"\r\n+CME ERROR: operation not allowed\r\n", true, false, false},
                      ErrorCase{"\r\n+CME ERROR: 3\r\n", true, false, false},
                      ErrorCase{"\r\n+cme error: sim NOT inserted\r\n", true, false, false},
                      ErrorCase{"\r\n+CME ERROR:10\r\n", true, false, false},
                      ErrorCase{"\r\n^RSSI:12\r\n+CME ERROR: 10\r\n+CREG: 0\r\n", true, false, false},
                      // Only a whole code counts.
                      ErrorCase{"\r\n+CME ERROR: 130\r\n", false, false, false},
                      ErrorCase{"\r\n+CME ERROR: 30\r\n", false, false, false},
                      ErrorCase{"\r\n+CME ERROR: 1\r\n", false, false, false},
                      ErrorCase{"\r\n+CME ERROR: SIM not inserted yet\r\n", false, false, false},
                      ErrorCase{"\r\n+CME ERROR: SIM not inserted\xff\r\n", false, false, false},
                      // Message service errors number their causes differently.
                      ErrorCase{"\r\n+CMS ERROR: 10\r\n", false, false, false},
                      ErrorCase{"\r\nERROR\r\n", false, false, false},
                      ErrorCase{"\r\nOK\r\n", false, false, false}, ErrorCase{"", false, false, false},
                      ErrorCase{"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", false, false, false},
                      ErrorCase{"\r\n+CME ERROR: incorrect password\r\n", false, true, false},
                      ErrorCase{"\r\n+CME ERROR: INCORRECT PASSWORD\r\n", false, true, false},
                      ErrorCase{"\r\n+CME ERROR: 16\r\n", false, true, false},
                      ErrorCase{"\r\n+CME ERROR: 160\r\n", false, false, false},
                      ErrorCase{"\r\n+CME ERROR: SIM PUK required\r\n", false, false, true},
                      ErrorCase{"\r\n+cme error: sim puk REQUIRED\r\n", false, false, true},
                      ErrorCase{"\r\n+CME ERROR: 12\r\n", false, false, true},
                      ErrorCase{"\r\n+CME ERROR: 112\r\n", false, false, false}));

// The size of an answer must not hide an error that comes after other reports. The last check is
// the opposite case: an overlong value starting with 1 must not be cut down to 10 or 13, which
// would wrongly report the SIM as unusable.
TEST(PinErrorsInHugeAnswers, AreFoundAtTheEnd) {
    EXPECT_TRUE(pn::answers::isSimUnusableError(afterManyReports("\r\n+CME ERROR: 10\r\n")));
    EXPECT_TRUE(pn::answers::mentionsPukRequired(afterManyReports("\r\n+CME ERROR: 12\r\n")));
    EXPECT_FALSE(pn::answers::isSimUnusableError(answertest::hugeLine("+CME ERROR: ", u'1')));
}

}  // namespace
