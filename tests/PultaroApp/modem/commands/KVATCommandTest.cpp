// AT command operations: judging, SIM-busy retries, named captures, the
// completion, and composite commands, run against the modem simulator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <thread>

#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"
#include "PultaroApp/modem/port/ATLogString.h"
#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/commands/KVCompositeATCommand.h"

namespace {

using namespace modemtest;
using Commands = KVATCommandBasicCommands;

// Matches whole lines exactly, case included, so a line with other arguments or in lower case is
// not counted. The cast turns the signed result of std::count into the unsigned type that the
// expected try counts use.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Used for failure messages and parameter names, where raw CR and LF from a modem answer would
// break up the test output.
std::string escaped(const char* text) { return ATLogString(QByteArray(text)); }

// Without a pattern the command gets a null QString as its regex. Such a command can succeed and
// keep its raw response while adding nothing to the parsed answers, which the composite merge test
// relies on.
std::shared_ptr<KVATCommand> command(const char* text, const QString& parsing = {}) {
    auto made = KVATCommand::create(QString::fromLatin1(text));
    made->setResponseParsingRegex(parsing);
    return made;
}

// A pattern capturing an identification answer's text as `name`.
QString identityPattern(const char* prefix, const char* name) {
    // For "CGMI" and "manufacturer" this gives (\+CGMI)*[.\r\n]*(?<manufacturer>(.)*)[.\n\r]*OK.
    // The header group may repeat zero times, so an answer with or without "+CGMI" fits. Inside
    // the square brackets the dot is a literal full stop, not a wildcard.
    return QStringLiteral(R"re((\+%1)*[.\r\n]*(?<%2>(.)*)[.\n\r]*OK)re")
        .arg(QLatin1String(prefix), QLatin1String(name));
}

// The comparison is exact, so neither the line end nor the following OK may leak into the capture.
// The flatten flag is left alone here, which shows that by default a single match gives a plain
// map and not a list.
TEST(KVATCommand, ReadsThePinStatusCaptureToTheEndOfItsLine) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    auto pin = command("AT+CPIN?", QStringLiteral(R"re(\s*\+CPIN:\s*(?<pinstatus>.*))re"));
    ASSERT_TRUE(modem.port().executeATCommand(pin));
    EXPECT_EQ(pin->parsedResponse(), (QVariantMap{{"pinstatus", "READY"}}));
    EXPECT_FALSE(pin->multipleResponses());
}

// The three verdicts are checked separately. An empty answer or a bare prompt gets false for all
// of them, so "not successful" must not be read as "the modem reported an error".
struct JudgingCase {
    const char* answer;
    bool successful;
    bool simBusy;
    bool unknownCommand = false;  // the modem does not know the command
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const JudgingCase& c, std::ostream* os) { *os << escaped(c.answer); }

class KVATCommandJudging : public ::testing::TestWithParam<JudgingCase> {};

// The judging functions work on the text alone, so no modem or command object is needed here.
TEST_P(KVATCommandJudging, JudgesTheAnswer) {
    const QString answer = QString::fromLatin1(GetParam().answer);
    EXPECT_EQ(pn::ATIsSuccessfulResponse(answer), GetParam().successful);
    EXPECT_EQ(pn::ATIsSimBusyResponse(answer), GetParam().simBusy);
    EXPECT_EQ(pn::ATIsUnknownCommandResponse(answer), GetParam().unknownCommand);
}

// The rows come in near pairs that fix the limits of each match. "ok" passes but "NOT OK" fails,
// so OK must fill its line, in either case. An error line after an OK still makes the answer a
// failure. Code 14 is busy while 140 is not, so the number is compared whole and not by prefix. A
// bare ERROR counts as an unknown command, as do codes 4 and 100, but 3, 30 and 40 do not.
INSTANTIATE_TEST_SUITE_P(Answers, KVATCommandJudging,
                         ::testing::Values(JudgingCase{"AT\r\r\nOK\r\n", true, false},
                                           JudgingCase{"\r\n+CSQ: 9,99\r\n\r\nok\r\n", true, false},
                                           JudgingCase{"\r\nOK", true, false},
                                           JudgingCase{"\r\nERROR\r\n", false, false, true},
                                           JudgingCase{"", false, false}, JudgingCase{"\r\n> ", false, false},
                                           JudgingCase{"\r\n+CSQ: 9,99\r\nNOT OK\r\n", false, false},
                                           JudgingCase{"\r\nOK\r\n\r\n+CME ERROR: 3\r\n", false, false},
                                           JudgingCase{"\r\n+CME ERROR: SIM busy\r\n", false, true},
                                           JudgingCase{"\r\n+cme error: sim BUSY\r\n", false, true},
                                           JudgingCase{"\r\n+CME ERROR: 14\r\n", false, true},
                                           JudgingCase{"\r\n+CME ERROR: 140\r\n", false, false},
                                           JudgingCase{"\r\n+CME ERROR: 10\r\n", false, false},
                                           // A SIM that still asks for its PIN: the command itself exists.
                                           JudgingCase{"\r\n+CME ERROR: SIM PIN required\r\n", false, false},
                                           JudgingCase{"\r\n+CME ERROR: 11\r\n", false, false},
                                           JudgingCase{"\r\n+CME ERROR: 30\r\n", false, false},
                                           JudgingCase{"\r\nCOMMAND NOT SUPPORT\r\n", false, false, true},
                                           JudgingCase{"\r\n+CME ERROR: 4\r\n", false, false, true},
                                           JudgingCase{"\r\n+CME ERROR: operation not supported\r\n", false,
                                                       false, true},
                                           JudgingCase{"\r\n+CME ERROR: 100\r\n", false, false, true},
                                           JudgingCase{"\r\n+CME ERROR: 40\r\n", false, false}));

// Whether the modem said anything of its own besides the echo of the line.
struct HasAnswerCase {
    const char* answer;
    const char* commandLine;
    bool answered;
};

void PrintTo(const HasAnswerCase& c, std::ostream* os) { *os << escaped(c.answer) << " to " << c.commandLine; }

class ATHasAnswerCases : public ::testing::TestWithParam<HasAnswerCase> {};

TEST_P(ATHasAnswerCases, TellsAnAnswerFromSilence) {
    // fromLatin1 maps each byte to one character, so the 0xff byte in one of the rows reaches the
    // function as a character of its own. Decoding it as UTF-8 would change it.
    EXPECT_EQ(pn::ATHasAnswer(QString::fromLatin1(GetParam().answer), QString::fromLatin1(GetParam().commandLine)),
              GetParam().answered);
}

// The echo is compared without regard to case and to a trailing CR on the command line, and white
// space alone is silence. Everything else counts as an answer: an error, a half-received line, a
// lone "0", a stray byte after the echo, or the echo of a different command. With an empty command
// line there is no echo to strip, so OK is an answer and empty text is not.
INSTANTIATE_TEST_SUITE_P(
    Answers, ATHasAnswerCases,
    ::testing::Values(HasAnswerCase{"AT+CSQ\r\r\n+CSQ: 12,99\r\n\r\nOK\r\n", "AT+CSQ", true},
                      HasAnswerCase{"\r\n+CSQ: 12,99\r\n\r\nOK\r\n", "AT+CSQ", true},
                      HasAnswerCase{"\r\n+CSQ: 12,99", "AT+CSQ", true},
                      HasAnswerCase{"AT+CSQ\r\r\nERROR\r\n", "AT+CSQ", true},
                      HasAnswerCase{"\r\n+CME ERROR: SIM busy\r\n", "AT+CSQ", true},
                      HasAnswerCase{"0\r", "AT+CSQ", true},
                      HasAnswerCase{"AT+CGMI\r\r\nOK\r\n", "AT+CSQ", true},
                      HasAnswerCase{"AT+CSQ\r\xff", "AT+CSQ", true},
                      HasAnswerCase{"\r\nOK\r\n", "", true},
                      HasAnswerCase{"", "AT+CSQ", false},
                      HasAnswerCase{"AT+CSQ\r", "AT+CSQ", false},
                      HasAnswerCase{"at+csq\r\n", "AT+CSQ", false},
                      HasAnswerCase{"AT+CSQ\r", "AT+CSQ\r", false},
                      HasAnswerCase{" \r\n \r\n\t", "AT+CSQ", false},
                      HasAnswerCase{"", "", false}));

// The modem script holds one instruction per line, which is why the rows join theirs with \n.
struct RetryCase {
    const char* script;
    // Counts the tries after the first one: with 3 retries a SIM that stays busy is asked 4 times.
    int retries;
    std::size_t tries;
    // Pauses lie between tries, so there is one fewer than there are tries. They start at 400 ms
    // and grow by 200 ms, giving 400, 600, 800 for four tries.
    std::vector<platform::Duration> pauses;
    bool successful;
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << escaped(c.script); }

class KVATCommandRetries : public ::testing::TestWithParam<RetryCase> {};

// The result, the number of lines sent and the recorded pauses are checked together. A correct
// final result alone would not show a superfluous try or a wrong wait.
TEST_P(KVATCommandRetries, TriesAgainOnlyWhileTheSimIsBusy) {
    const RetryCase& c = GetParam();
    SimulatedModem modem(c.script);
    ASSERT_TRUE(modem.port().open());
    auto pin = Commands::updatePinStatusCommand();
    pin->setRetries(c.retries);
    EXPECT_EQ(modem.port().executeATCommand(pin), c.successful);
    EXPECT_EQ(countOf(modem.sim().receivedLines(), "AT+CPIN?"), c.tries);
    EXPECT_EQ(modem.scheduler().pauses(), c.pauses);
}

// In the first row the modem is busy for two tries and ready on the third: 3 sends, pauses of 400
// and 600 ms, success. Where the retries are not used up, the remaining ones are dropped as soon
// as an answer is not busy, be it a success or another error.
INSTANTIATE_TEST_SUITE_P(
    Answers, KVATCommandRetries,
    ::testing::Values(
        // Busy in words, then ready.
        RetryCase{"cmee 2\non AT+CPIN? busy 2", 10, 3, {400ms, 600ms}, true},
        // Busy as the number 14.
        RetryCase{"cmee 1\non AT+CPIN? busy 1", 10, 2, {400ms}, true},
        // Still busy when the tries run out.
        RetryCase{"cmee 2\non AT+CPIN? busy 1000", 3, 4, {400ms, 600ms, 800ms}, false},
        // Another error ends at once.
        RetryCase{"cmee 1\nsim absent", 10, 1, {}, false},
        // The busy answer arrives in pieces: it is read to the end of its line before it is judged.
        RetryCase{"cmee 2\non AT+CPIN? busy 1\non AT+CPIN? chunks 4 25", 10, 2, {400ms}, true},
        RetryCase{"cmee 1\non AT+CPIN? busy 1\non AT+CPIN? chunks 3 25", 10, 2, {400ms}, true}));

struct FailureCase {
    const char* script;
    const char* line;
    // Compared with the trimmed response, so it has no line end of its own. The leading CR LF
    // makes sure the error stands at the start of a line and is not the tail of a longer one.
    const char* lastLine;  // the whole error line was read
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << escaped(c.script) << " " << c.line; }

class KVATCommandFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(KVATCommandFailures, EndTheReadAsSoonAsTheErrorLineIsIn) {
    const FailureCase& c = GetParam();
    SimulatedModem modem(c.script);
    ASSERT_TRUE(modem.port().open());
    auto failing = command(c.line);
    // The time-out has to stay above the 4000 ms limit checked below. Otherwise a read that simply
    // waited until it ran out would pass as one that stopped at the error line.
    failing->setTimeout(5);
    const Stopwatch clock;
    EXPECT_FALSE(modem.port().executeATCommand(failing));
    EXPECT_LT(clock.elapsed(), 4000ms) << "not the whole time-out";
    // The response is optional, so this must stop the test before the next lines dereference it.
    ASSERT_TRUE(failing->response());
    EXPECT_TRUE(failing->response()->trimmed().endsWith(QString::fromLatin1(c.lastLine)))
        << escaped(failing->response()->toLatin1().constData());
    EXPECT_TRUE(modem.scheduler().pauses().empty()) << "no further try";
}

// The cmee setting picks the form of the error: 0 gives a bare ERROR, 1 a number, 2 words. Reads
// must end on +CMS ERROR as well as +CME ERROR, also when the line arrives in pieces. In the last
// row the backslashes are doubled so that the script holds the escapes as text; the simulator
// turns them into the real CR and LF.
INSTANTIATE_TEST_SUITE_P(Answers, KVATCommandFailures,
                         ::testing::Values(FailureCase{"cmee 0", "AT+XBAD", "\r\nERROR"},
                                           FailureCase{"cmee 1", "AT+XBAD", "\r\n+CME ERROR: 4"},
                                           FailureCase{"cmee 2\nsim absent", "AT+CMGL=4",
                                                       "\r\n+CMS ERROR: SIM not inserted"},
                                           FailureCase{"cmee 1\nsim absent\non AT+CMGL chunks 3 20",
                                                       "AT+CMGL=4", "\r\n+CMS ERROR: 310"},
                                           // One maker's final answer to a command it lacks.
                                           FailureCase{"on AT+XBAD reply \"\\r\\nCOMMAND NOT SUPPORT\\r\\n\"",
                                                       "AT+XBAD", "\r\nCOMMAND NOT SUPPORT"}));

// The command is run by calling main() directly, so the port has to be set by hand first. The
// plain AT afterwards shows that the port is still usable, and as it is the sole line received,
// the cancelled command wrote nothing.
TEST(KVATCommand, CancelledBeforeItsFirstTrySendsNothing) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    auto cancelled = Commands::sendGetIMSICommand();
    cancelled->setModemPort(&modem.port());
    cancelled->cancel();
    cancelled->main();
    EXPECT_FALSE(cancelled->isSuccessful());
    EXPECT_TRUE(modem.port().executeATCommand(command("AT")));
    EXPECT_EQ(modem.sim().receivedLines(), std::vector<std::string>{"AT"});
}

struct CaptureCase {
    const char* pattern;
    const char* answer;
    bool flatten;
    // Two empty results differ: std::nullopt means that the pattern did not match or is invalid,
    // while an empty map means that it matched but has no named captures.
    std::optional<QVariantMap> parsed;
    bool multiple;
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.pattern; }

class KVATCommandCaptures : public ::testing::TestWithParam<CaptureCase> {};

// Extraction needs neither a port nor a run, so a bare command object is enough.
// multipleResponses() is read after the extraction because that call decides its value.
TEST_P(KVATCommandCaptures, TakesNamedCapturesOfEveryMatch) {
    const CaptureCase& c = GetParam();
    KVATCommand parser;
    parser.setFlatternUniqueResponses(c.flatten);
    EXPECT_EQ(parser.extractAllMatchesOfRegex(QString::fromLatin1(c.pattern), QString::fromLatin1(c.answer)),
              c.parsed);
    EXPECT_EQ(parser.multipleResponses(), c.multiple);
}

// The text begins with CR LF, so "+CPBR" is never at its very start. The row whose pattern begins
// with ^ therefore matches only if ^ also applies after a line break.
const char* const kThreeEntries =
    "\r\n+CPBR: 1,\"111\"\r\n+CPBR: 2,\"222\"\r\n+CPBR: 3,\"333\"\r\n\r\nOK\r\n";

// Captures are delivered as text, so the index is turned into a string too; an integer here would
// state the wrong type.
QVariantMap entry(int index, const char* number) {
    return {{"index", QString::number(index)}, {"number", number}};
}

// Three matches give a list under "responses". A single match gives a plain map when flattening is
// on, and a list of one, still reported as multiple, when it is off. An optional group that takes
// no part is left out: for 4,"444" the name group finds no "x", so just index remains. The re
// delimiter of the raw strings is needed because some patterns contain )" themselves.
INSTANTIATE_TEST_SUITE_P(
    Patterns, KVATCommandCaptures,
    ::testing::Values(CaptureCase{R"re(\+CPBR: (?<index>\d+),"(?<number>\d+)")re", kThreeEntries, true,
                                  QVariantMap{{"responses", QVariantList{entry(1, "111"), entry(2, "222"),
                                                                         entry(3, "333")}}},
                                  true},
                      CaptureCase{R"re(^\+CPBR: (?<index>1),"(?<number>\d+)")re", kThreeEntries, true,
                                  entry(1, "111"), false},
                      CaptureCase{R"re(\+CPBR: (?<index>1),"(?<number>\d+)")re", kThreeEntries, false,
                                  QVariantMap{{"responses", QVariantList{entry(1, "111")}}}, true},
                      CaptureCase{R"re(\+CPBR: 9)re", kThreeEntries, true, std::nullopt, false},
                      CaptureCase{R"re(\+CPBR: 2)re", kThreeEntries, true, QVariantMap{}, false},
                      CaptureCase{R"re(\+CPBR: (?<index>\d+),(?<name>"x")?)re", "+CPBR: 4,\"444\"", true,
                                  QVariantMap{{"index", "4"}}, false},
                      CaptureCase{R"re(unclosed (?<group>)re", kThreeEntries, true, std::nullopt, false}));

TEST(KVATCommand, CompletesOnTheMainThreadWithTheCallersUserInfo) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    auto signal = Commands::sendUpdateSignalLevelCommand();
    signal->setUserInfo(QVariantMap{{"write-encoding", 15}});
    std::optional<QVariantMap> delivered;
    std::thread::id deliveredOn;
    // The lambda captures signal by reference. The command holds this lambda, so a copy of the
    // shared pointer inside it would make the command keep itself alive. The captured locals must
    // outlive runPending(), which is where the lambda is called.
    signal->setFinalization([&](KVATCommand& done, const QVariantMap& completion) {
        EXPECT_EQ(&done, signal.get());
        delivered = completion;
        deliveredOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(modem.port().executeATCommand(signal));
    // executeATCommand() returns with the result already known, but the completion is just queued.
    // Callers must not expect its effects until the scheduler has had its turn.
    EXPECT_FALSE(delivered) << "not before the main thread's next turn";
    modem.scheduler().runPending();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    // Despite its name, errorCode is true for a success and false for a failure. The caller's user
    // info shares the same map with errorCode and response.
    EXPECT_EQ(*delivered,
              (QVariantMap{{"write-encoding", 15}, {"errorCode", true}, {"response", *signal->response()}}));
    EXPECT_TRUE(signal->response()->contains(QStringLiteral("+CSQ: ")));
}

TEST(KVATCommand, FailedCommandCompletesWithAnEmptyResponseWhenNothingCame) {
    // Echo is switched off because an echoed command line would otherwise be read as response
    // text, and the response would not be empty.
    SimulatedModem modem("on AT+CIMI silence\necho off");
    ASSERT_TRUE(modem.port().open());
    auto imsi = Commands::sendGetIMSICommand();
    std::optional<QVariantMap> delivered;
    imsi->setFinalization([&](KVATCommand&, const QVariantMap& completion) { delivered = completion; });
    EXPECT_FALSE(modem.port().executeATCommand(imsi));
    modem.scheduler().runPending();
    // The response key is present with an empty string even though nothing was read, so a handler
    // can look it up without a special case. Comparing the optional itself also fails if no
    // completion was delivered.
    EXPECT_EQ(delivered, (QVariantMap{{"errorCode", false}, {"response", QString()}}));
    EXPECT_FALSE(imsi->parsedResponse());
}

TEST(KVATCommand, RunWithoutAPortCompletesAsAFailure) {
    int argc = 1;
    char name[] = "modem_command_test";
    char* argv[] = {name, nullptr};
    // With no port there is no simulator scheduler either, and the completion travels through Qt's
    // event queue. That needs an application object, and creating it here makes this thread the
    // main one. Qt keeps references to argc and argv, so both must outlive it.
    QCoreApplication application(argc, argv);
    auto pin = Commands::updatePinStatusCommand();
    pin->setUserInfo(QVariantMap{{"write-encoding", 15}});
    std::optional<QVariantMap> delivered;
    std::thread::id deliveredOn;
    pin->setFinalization([&](KVATCommand&, const QVariantMap& completion) {
        delivered = completion;
        deliveredOn = std::this_thread::get_id();
    });
    // Starting on another thread proves that the completion is moved to the main thread and not
    // merely called in place. The join comes before the checks, so the state is read without a
    // race.
    std::thread worker([&] { pin->start(); });
    worker.join();
    EXPECT_TRUE(pin->isFinished());
    EXPECT_FALSE(pin->isSuccessful());
    EXPECT_FALSE(delivered) << "not before the main thread's next turn";
    // No event loop is running in this test, so the queued completion has to be dispatched by
    // hand.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(*delivered,
              (QVariantMap{{"write-encoding", 15}, {"errorCode", false}, {"response", QString()}}));
}

struct CompositeCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    int criteria;
    bool force;
    std::vector<const char*> lines;
    // The lines the modem must receive, in order. It is shorter than the list of commands when the
    // criterion stops the run early.
    std::vector<std::string> sent;
    bool successful;
    const char* response;  // part of the composite's response; null for none
};

void PrintTo(const CompositeCase& c, std::ostream* os) { *os << c.name; }

class KVCompositeCriteria : public ::testing::TestWithParam<CompositeCase> {};

// The exact list of received lines is what shows where the run stopped; the result alone could not
// tell a skipped command from one that ran.
TEST_P(KVCompositeCriteria, StopsByItsCriterion) {
    const CompositeCase& c = GetParam();
    SimulatedModem modem("cmee 2");
    ASSERT_TRUE(modem.port().open());
    std::vector<std::shared_ptr<KVATCommand>> parts;
    for (const char* line : c.lines) parts.push_back(command(line));
    auto composite = KVCompositeATCommand::create(parts, c.criteria, c.force);
    EXPECT_EQ(modem.port().executeATCommand(composite), c.successful);
    EXPECT_EQ(modem.sim().receivedLines(), c.sent);
    if (c.response) {
        ASSERT_TRUE(composite->response());
        EXPECT_TRUE(composite->response()->contains(QString::fromLatin1(c.response)));
    } else {
        EXPECT_FALSE(composite->response());
    }
}

// With force both commands run although the first succeeds, and the result is that of the last, a
// failure. The response still holds the maker's name from the first command, so a failed composite
// can carry the text of a part that succeeded. When no part succeeds there is no response at all,
// and an empty list counts as a failure without sending anything.
INSTANTIATE_TEST_SUITE_P(
    Criteria, KVCompositeCriteria,
    ::testing::Values(
        CompositeCase{"FirstSuccessStops",
                      KVCompositeATCommand::kStopAtFirstSuccess,
                      false,
                      {"AT+CGMI", "AT+XBAD", "AT+CGMM"},
                      {"AT+CGMI"},
                      true,
                      "Pultaro"},
        CompositeCase{"FailureGoesOnToASuccess",
                      KVCompositeATCommand::kStopAtFirstSuccess,
                      false,
                      {"AT+XBAD", "AT+CGMI"},
                      {"AT+XBAD", "AT+CGMI"},
                      true,
                      "Pultaro"},
        CompositeCase{"FirstFailureStops",
                      KVCompositeATCommand::kStopAtFirstFailure,
                      false,
                      {"AT+CGMI", "AT+XBAD", "AT+CGMM"},
                      {"AT+CGMI", "AT+XBAD"},
                      false,
                      "Pultaro"},
        CompositeCase{"ForcedRunsAllAndTakesTheLast",
                      KVCompositeATCommand::kStopAtFirstSuccess,
                      true,
                      {"AT+CGMI", "AT+XBAD"},
                      {"AT+CGMI", "AT+XBAD"},
                      false,
                      "Pultaro"},
        CompositeCase{"NothingSucceeds",
                      KVCompositeATCommand::kStopAtFirstFailure,
                      true,
                      {"AT+XBAD"},
                      {"AT+XBAD"},
                      false,
                      nullptr},
        CompositeCase{"EmptyList", KVCompositeATCommand::kStopAtFirstFailure, false, {}, {}, false, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KVCompositeATCommand, MergesTheParsedAnswersOfItsSuccessfulCommands) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    auto vendor = command("AT+CGMI", identityPattern("CGMI", "manufacturer"));
    auto model = command("AT+CGMM", identityPattern("CGMM", "model"));
    model->setUserInfo(QVariantMap{{"asked", "model"}});
    // The AT in the middle has no pattern. It succeeds and lets the run go on, but adds no entry,
    // so three commands give two parsed answers, in the order of the commands.
    auto both = KVCompositeATCommand::create({vendor, command("AT"), model},
                                             KVCompositeATCommand::kStopAtFirstFailure, false);
    ASSERT_TRUE(modem.port().executeATCommand(both));
    EXPECT_TRUE(both->multipleResponses());
    const QVariantList responses = both->parsedResponse()->value("responses").toList();
    // Must stop the test on a wrong size, since the lines below index the list.
    ASSERT_EQ(responses.size(), 2);
    EXPECT_EQ(responses[0].toMap().value("manufacturer"), "Pultaro");
    EXPECT_EQ(responses[1].toMap().value("asked"), "model") << "user info joins the parsed answer";
    EXPECT_TRUE(responses[1].toMap().contains("model"));
}

// The first modem lives in its own block, so it is gone before the failing one is set up.
TEST(KVCompositeATCommand, ReadsStoredMessagesAndStopsAtAFailingListing) {
    {
        SimulatedModem empty;
        ASSERT_TRUE(empty.port().open());
        auto read = Commands::readPDUSCommand();
        EXPECT_TRUE(empty.port().executeATCommand(read));
        // An empty store is a success without a parsed answer, so callers have to check the
        // optional and not just the result.
        EXPECT_FALSE(read->parsedResponse());
        // Nothing is deleted by the listing: messages go by index once taken.
        EXPECT_EQ(empty.sim().receivedLines(), (std::vector<std::string>{"at+cmgl=0", "at+cmgl=1"}));
    }
    SimulatedModem failing("cmee 1\nsim absent");
    ASSERT_TRUE(failing.port().open());
    auto read = Commands::readPDUSCommand();
    const Stopwatch clock;
    EXPECT_FALSE(failing.port().executeATCommand(read));
    // The limit lies well below the 15 s read, so a listing that waited for its time-out would
    // fail here.
    EXPECT_LT(clock.elapsed(), 8000ms) << "the +CMS ERROR answer ends the listing's 15 s read";
    // The second listing, at+cmgl=1, is missing because the error on the first one ends the
    // composite.
    EXPECT_EQ(failing.sim().receivedLines(), std::vector<std::string>{"at+cmgl=0"});
}

}  // namespace
