// The maintenance update on a port of the modem simulator: what it asks, in
// which order, what it hands back and what it leaves out when a query fails;
// technology decoders, the zone file, cancellation and a silent modem. Also
// the base technology decoding.

#include <gtest/gtest.h>


#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/commands/KVUpdateDeviceCommand.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"

namespace {

using modemtest::SimulatedModem;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// The modem's answer for another operator than the application's own.
constexpr const char* kOtherOperatorHome =
    "operator 99904 \"Vecino Movil\" Vecino\nhome-network 99904\nserving 99904";

// Queues one update on the modem's port, waits for it and lets the main
// thread's turn deliver what it hands over.
std::optional<KVDeviceUpdate> runUpdate(SimulatedModem& modem, KVUpdateDeviceCommand::DecoderFactory decoders = {},
                                        bool updateZone = false) {
    // The callback captures these two locals by reference, which holds because this function waits
    // for the command and then runs the pending deliveries before it returns. Return early and a
    // late delivery would write to a dead stack frame.
    std::optional<KVDeviceUpdate> delivered;
    int deliveries = 0;
    auto update = std::make_shared<KVUpdateDeviceCommand>(
        [&](const KVDeviceUpdate& result) {
            delivered = result;
            ++deliveries;
        },
        std::move(decoders), updateZone);
    // Only EXPECT checks can be used in this helper: a fatal ASSERT returns void, and the function
    // returns an optional. Callers therefore have to ASSERT on the returned value before they read
    // it.
    EXPECT_EQ(update->queuePriority(), KVOperation::kQueuePriorityLow);
    modem.port().queueOperation(update);
    update->waitUntilFinished();
    // The command is already finished here, so an empty value shows that the result is posted to
    // the scheduler and not handed over from the port's own work. A test that forgets runPending
    // would see no result at all.
    EXPECT_FALSE(delivered) << "the result waits for the main thread's turn";
    modem.scheduler().runPending();
    // The upper bound rules out a second delivery. Zero is let through here, and it reaches the
    // caller as an empty optional, which the caller's own ASSERT reports.
    EXPECT_LE(deliveries, 1);
    return delivered;
}

// The operator code read in numeric format is enough for the application's own network: the name
// comes out as "norvane", and the command list at the end has no AT+COPS=3,0 and no second read.
TEST(KVUpdateDeviceCommand, TheOwnOperatorIsNamedWithoutAskingForTheLongName) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem);
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->answered);
    ASSERT_TRUE(update->signal);
    EXPECT_EQ(update->signal->rssi, 20);
    EXPECT_EQ(update->networkSelectionMode, 0);
    // This is the raw number from the operator answer, not a pn:: constant. The base decoding
    // tested at the end of the file maps 2 to UMTS, but without a decoder factory no such mapping
    // takes place.
    EXPECT_EQ(update->networkTech, 2);
    EXPECT_FALSE(update->decodedNetworkTech) << "no decoders were given";
    EXPECT_EQ(update->carrierName, QStringLiteral("norvane"));
    EXPECT_FALSE(update->zoneRaw);
    EXPECT_FALSE(update->zoneFlags);
    // The numeric format is set, then read; the registrations follow.
    EXPECT_EQ(modem.sim().receivedLines(),
              (Lines{"AT+CSQ", "AT+COPS=3,2", "AT+COPS?", "AT+CREG?", "AT+CGREG?", "AT+CEREG?"}));
}

TEST(KVUpdateDeviceCommand, RegistrationAnswersAreHandedOverWhole) {
    SimulatedModem modem("home-network 99902");
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem);
    ASSERT_TRUE(update);
    ASSERT_TRUE(update->networkRegistration);
    ASSERT_TRUE(update->networkRegistrationBasic);
    // Roaming: the operator the modem camps on is not the SIM's home network.
    EXPECT_TRUE(update->networkRegistration->contains(QStringLiteral("+CREG: 0,5")));
    // The text keeps its line ends and its closing OK, so it has to be trimmed before the ending
    // is compared. Finding the OK shows that the whole answer is stored and not just the +CREG
    // line.
    EXPECT_TRUE(update->networkRegistration->trimmed().endsWith(QStringLiteral("OK")));
    EXPECT_TRUE(update->networkRegistrationBasic->contains(QStringLiteral("+CGREG: 0,5")));
    EXPECT_TRUE(update->networkRegistrationBasic->trimmed().endsWith(QStringLiteral("OK")));
    // Run again by hand, the queries answer the very same texts.
    for (auto [query, stored] : {std::pair{"AT+CREG?", *update->networkRegistration},
                                 std::pair{"AT+CGREG?", *update->networkRegistrationBasic}}) {
        // The simulator's registration state has not changed since the update, so the same query
        // has to give a byte-for-byte equal response. Any trimming or parsing added to the stored
        // text would break the comparison.
        const auto command = KVATCommand::create(QString::fromLatin1(query));
        ASSERT_TRUE(modem.port().executeATCommand(command)) << query;
        EXPECT_EQ(command->response(), stored) << query;
    }
}

// The code 99904 is not the application's own, so the update switches to the long format with
// AT+COPS=3,0 and reads the operator a second time. That gives eight commands where the own
// operator needs six.
TEST(KVUpdateDeviceCommand, AnotherOperatorIsNamedByItsLongName) {
    SimulatedModem modem(kOtherOperatorHome);
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->carrierName, QStringLiteral("Vecino Movil"));
    EXPECT_EQ(update->networkSelectionMode, 0);
    EXPECT_EQ(update->networkTech, 2);
    EXPECT_EQ(modem.sim().receivedLines(), (Lines{"AT+CSQ", "AT+COPS=3,2", "AT+COPS?", "AT+COPS=3,0", "AT+COPS?",
                                                  "AT+CREG?", "AT+CGREG?", "AT+CEREG?"}));
}

// A query that fails leaves only its own keys out.
struct FailingQueryCase {
    // The name becomes part of the generated test name, so it must be unique in the suite and made
    // of letters and digits. The flags below say whether a key is present in the result, not what
    // value it has.
    const char* name;
    const char* script;
    bool signal;
    // One flag is enough for both keys, since they come from the same operator answer. The carrier
    // name needs its own flag because it may depend on a further query that can fail alone.
    bool operatorKeys;  // networkSelectionMode and networkTech
    bool carrierName;
    bool registration;
    bool basicRegistration;
    // The two LTE fields have defaults, so the cases about other queries can stop after five
    // flags. Keep new fields at the end, with a default, or the positional initialisers below will
    // shift.
    bool epsRegistration = true;
    // Expected to be true only when the modem shows that it does not know the query: a plain
    // error, COMMAND NOT SUPPORT or +CME ERROR: 4. Busy and a SIM waiting for its PIN also lose
    // the registration, but they leave this false.
    bool epsRefused = false;
};

// Without this, GoogleTest would print the raw bytes of the struct when a case fails. It is found
// by argument-dependent lookup, so it has to stay in the same namespace as the type.
void PrintTo(const FailingQueryCase& c, std::ostream* os) { *os << c.name; }

class KVUpdateDeviceCommandFailures : public ::testing::TestWithParam<FailingQueryCase> {};

// For "longFormat", mode and technology are read before AT+COPS=3,0 is refused, so both stay and
// only the name is lost. For "numericFormatOnly", the refused switch does not stop the read that
// follows it, so nothing is lost.
TEST_P(KVUpdateDeviceCommandFailures, LeaveOnlyTheirKeysOut) {
    const FailingQueryCase& c = GetParam();
    SimulatedModem modem(c.script);
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem);
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->answered) << "an error is an answer";
    EXPECT_EQ(update->signal.has_value(), c.signal);
    EXPECT_EQ(update->networkSelectionMode.has_value(), c.operatorKeys);
    EXPECT_EQ(update->networkTech.has_value(), c.operatorKeys);
    EXPECT_EQ(update->carrierName.has_value(), c.carrierName);
    EXPECT_EQ(update->networkRegistration.has_value(), c.registration);
    EXPECT_EQ(update->networkRegistrationBasic.has_value(), c.basicRegistration);
    EXPECT_EQ(update->epsRegistration.has_value(), c.epsRegistration);
    EXPECT_EQ(update->epsRegistrationRefused, c.epsRefused);
    EXPECT_FALSE(update->decodedNetworkTech);
}

// A rule for AT+COPS covers the switches and the reads alike, while AT+COPS=3,2 hits that one
// switch. In "unreadableSignal" the modem answers OK, but 45 lies above 31, the highest signal
// level in the standard, so the signal is left out as if the query had failed.
INSTANTIATE_TEST_SUITE_P(
    Queries, KVUpdateDeviceCommandFailures,
    ::testing::Values(
        FailingQueryCase{"signal", "on AT+CSQ error", false, true, true, true, true},
        FailingQueryCase{"unreadableSignal", "on AT+CSQ reply \"\\r\\n+CSQ: 45,99\\r\\n\\r\\nOK\\r\\n\"", false,
                         true, true, true, true},
        FailingQueryCase{"everyOperatorQuery", "on AT+COPS error", true, false, false, true, true},
        FailingQueryCase{"numericFormatOnly", "on AT+COPS=3,2 error", true, true, true, true, true},
        FailingQueryCase{"longFormat", "operator 99904 \"Vecino Movil\" Vecino\nhome-network 99904\n"
                                       "serving 99904\non AT+COPS=3,0 error",
                         true, true, false, true, true},
        FailingQueryCase{"circuitRegistration", "on AT+CREG? error", true, true, true, false, true},
        FailingQueryCase{"packetRegistration", "on AT+CGREG? error", true, true, true, true, false},
        // A modem without the LTE query is remembered as such; one that stays silent or busy is not.
        FailingQueryCase{"epsRegistration", "on AT+CEREG? error", true, true, true, true, true, false, true},
        FailingQueryCase{"epsRegistrationNotSupported",
                         "on AT+CEREG? reply \"\\r\\nCOMMAND NOT SUPPORT\\r\\n\"", true, true, true, true,
                         true, false, true},
        FailingQueryCase{"epsRegistrationBusy", "cmee 2\non AT+CEREG? busy 20", true, true, true, true, true, false,
                         false},
        // A SIM still asking for its PIN answers every network query with an error of its own.
        FailingQueryCase{"epsRegistrationWhileTheSimStarts",
                         "on AT+CEREG? reply \"\\r\\n+CME ERROR: SIM PIN required\\r\\n\"", true, true, true,
                         true, true, false, false},
        FailingQueryCase{"epsRegistrationUnsupportedOperation", "on AT+CEREG? reply \"\\r\\n+CME ERROR: 4\\r\\n\"",
                         true, true, true, true, true, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KVUpdateDeviceCommand, AsksNoLteRegistrationWhenTold) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    std::optional<KVDeviceUpdate> delivered;
    auto update = std::make_shared<KVUpdateDeviceCommand>([&](const KVDeviceUpdate& result) { delivered = result; },
                                                          KVUpdateDeviceCommand::DecoderFactory{}, false);
    // This has to be set before the command is queued, because the port may start it at once. It
    // is also why the test builds the command itself: runUpdate queues its command before a caller
    // could reach it.
    update->setAsksEpsRegistration(false);
    modem.port().queueOperation(update);
    update->waitUntilFinished();
    modem.scheduler().runPending();
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(delivered->epsRegistration);
    // A query that was never sent must not count as refused, or a skipped question would look like
    // a modem that lacks it.
    EXPECT_FALSE(delivered->epsRegistrationRefused);
    EXPECT_EQ(modem.sim().receivedLines().back(), "AT+CGREG?");
}

TEST(KVUpdateDeviceCommand, AnUnreadableLongNameAnswerGivesNoName) {
    // Some modems answer the format switch with the operator itself; the
    // read in long format then comes back without an operator line.
    SimulatedModem modem(kOtherOperatorHome);
    ASSERT_TRUE(modem.port().open());
    // The reply to the switch already holds the operator line, with mode 1, format 2, code 99904
    // and technology 7. The update takes its values from there and skips the numeric read, so
    // AT+COPS=3,0 directly follows AT+COPS=3,2 in the list below.
    modem.sim().control("on AT+COPS=3,2 reply \"\\r\\n+COPS: 1,2,\\\"99904\\\",7\\r\\n\\r\\nOK\\r\\n\"");
    // The only operator read left is the one in long format, and it now ends in a bare OK. The
    // name stays out then; the numeric code is not used in its place.
    modem.sim().control("on AT+COPS? reply \"\\r\\nOK\\r\\n\"");
    const auto update = runUpdate(modem);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->networkSelectionMode, 1);
    EXPECT_EQ(update->networkTech, 7);
    EXPECT_FALSE(update->carrierName);
    EXPECT_EQ(modem.sim().receivedLines(),
              (Lines{"AT+CSQ", "AT+COPS=3,2", "AT+COPS=3,0", "AT+COPS?", "AT+CREG?", "AT+CGREG?", "AT+CEREG?"}));
}

// A decoder of a modem family: asks the modem a command of its own on the
// port it is given and names the technology it was told to.
class FamilyDecoder final : public KVDecodeTechnologyCommand {
  public:
    FamilyDecoder(int rawTech, int answer) : KVDecodeTechnologyCommand(rawTech), answer_(answer) {}
    // The query is run in place with main() and not queued. The update that called this decoder
    // still occupies the port, so a query queued behind it could not start until the update ended,
    // while the update would be waiting for this decoder. The port has to be set before main() is
    // called.
    int decodeNetworkTechnology(int rawTech) override {
        const auto own = KVATCommand::create(QStringLiteral("AT+CGMM"));
        own->setModemPort(modemPort());
        own->main();
        askedOnPort = own->isSuccessful();
        // If the modem's own query fails, the base mapping of the raw number is used, so a family
        // decoder still gives a usable technology.
        return askedOnPort ? answer_ : KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    }
    bool askedOnPort = false;

  private:
    int answer_;
};

TEST(KVUpdateDeviceCommand, TheFamilyDecoderRefinesTheTechnologyOnThePort) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    std::vector<int> askedFor;
    // Kept outside the factory so that the test can look at askedOnPort after the update has let
    // go of its decoder.
    std::shared_ptr<FamilyDecoder> decoder;
    const auto update = runUpdate(modem, [&](int rawTech) {
        askedFor.push_back(rawTech);
        decoder = std::make_shared<FamilyDecoder>(rawTech, pn::kTechnologyHSPAPlus);
        return decoder;
    });
    ASSERT_TRUE(update);
    EXPECT_EQ(askedFor, std::vector<int>{2});
    ASSERT_TRUE(decoder);
    EXPECT_TRUE(decoder->askedOnPort);
    EXPECT_EQ(update->decodedNetworkTech, pn::kTechnologyHSPAPlus);
    EXPECT_EQ(update->networkTech, 2) << "the raw technology is handed over too";
    // AT+CGMM stands between the operator read and the registrations: the decoder runs as soon as
    // the raw technology is known, inside the update's own turn on the port.
    EXPECT_EQ(modem.sim().receivedLines(),
              (Lines{"AT+CSQ", "AT+COPS=3,2", "AT+COPS?", "AT+CGMM", "AT+CREG?", "AT+CGREG?", "AT+CEREG?"}));
}

struct DecoderCase {
    const char* name;
    std::optional<int> decoderAnswer;  // none: the factory has no decoder for it
    // What the update should hand over, which can differ from the decoder's answer:
    // kTechnologyUnknown becomes an empty value, just as when the factory returns no decoder. The
    // raw technology is delivered in each of these cases.
    std::optional<int> decoded;
};

void PrintTo(const DecoderCase& c, std::ostream* os) { *os << c.name; }

class KVUpdateDeviceCommandDecoders : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(KVUpdateDeviceCommandDecoders, HandOverOnlyAKnownTechnology) {
    SimulatedModem modem;
    ASSERT_TRUE(modem.port().open());
    const DecoderCase& c = GetParam();
    // The return type is spelled out because the two returns, nullptr and a shared pointer, would
    // not deduce to one type.
    const auto update = runUpdate(modem, [&](int rawTech) -> std::shared_ptr<KVDecodeTechnologyCommand> {
        if (!c.decoderAnswer) return nullptr;
        return std::make_shared<FamilyDecoder>(rawTech, *c.decoderAnswer);
    });
    ASSERT_TRUE(update);
    EXPECT_EQ(update->decodedNetworkTech, c.decoded);
    EXPECT_EQ(update->networkTech, 2);
}

INSTANTIATE_TEST_SUITE_P(Factories, KVUpdateDeviceCommandDecoders,
                         ::testing::Values(DecoderCase{"lte", pn::kTechnologyLTE, pn::kTechnologyLTE},
                                           DecoderCase{"gprs", pn::kTechnologyGPRS, pn::kTechnologyGPRS},
                                           DecoderCase{"unknown", pn::kTechnologyUnknown, std::nullopt},
                                           DecoderCase{"noDecoder", std::nullopt, std::nullopt}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KVUpdateDeviceCommand, TheBaseDecoderAsAFamilyDecoderDecodesTheRawTechnology) {
    // With UMTS taken away and LTE offered, the modem reports 7 in place of its usual 2, so the
    // decoded result cannot be mistaken for the default one.
    SimulatedModem modem("technology umts none\ntechnology lte LTE");
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(
        modem, [](int rawTech) { return std::make_shared<KVDecodeTechnologyCommand>(rawTech); });
    ASSERT_TRUE(update);
    EXPECT_EQ(update->networkTech, 7);
    EXPECT_EQ(update->decodedNetworkTech, pn::kTechnologyLTE);
}

TEST(KVUpdateDeviceCommand, ADecoderThatCannotAskTheModemFallsBackToTheBaseDecoding) {
    SimulatedModem modem("technology umts none\ntechnology lte LTE\non AT+CGMM error");
    ASSERT_TRUE(modem.port().open());
    std::shared_ptr<FamilyDecoder> decoder;
    const auto update = runUpdate(modem, [&](int rawTech) {
        // The decoder would answer HSPA+ if its query worked. Since AT+CGMM fails, the result has
        // to be LTE, the base mapping of 7, which tells the two paths apart.
        decoder = std::make_shared<FamilyDecoder>(rawTech, pn::kTechnologyHSPAPlus);
        return decoder;
    });
    ASSERT_TRUE(update);
    ASSERT_TRUE(decoder);
    EXPECT_FALSE(decoder->askedOnPort);
    EXPECT_EQ(update->networkTech, 7);
    EXPECT_EQ(update->decodedNetworkTech, pn::kTechnologyLTE);
}

// The zone file is the service-provider name: a display-condition byte, then the name.
struct ZoneCase {
    const char* name;
    const char* script;
    // The first byte as two hex digits; raw holds the other 16 bytes as 32 digits. "spn Kyra 2"
    // gives 02, then 4B797261 for the four letters and twelve bytes of FF as filling.
    std::optional<QString> flags;
    std::optional<QString> raw;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class KVUpdateDeviceCommandZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(KVUpdateDeviceCommandZone, IsReadOnlyWhenAskedFor) {
    const ZoneCase& c = GetParam();
    SimulatedModem modem(c.script);
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem, {}, /*updateZone=*/true);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->zoneFlags, c.flags);
    EXPECT_EQ(update->zoneRaw, c.raw);
    EXPECT_EQ(update->carrierName, QStringLiteral("norvane")) << "the rest is read as always";
    const Lines lines = modem.sim().receivedLines();
    ASSERT_FALSE(lines.empty());
    // 28486 is 6F46 in decimal, the file that the "simFile" case writes, and 17 is the length: one
    // condition byte and 16 for the name.
    EXPECT_EQ(lines.back(), "AT+CRSM=176,28486,0,0,17") << "the zone comes last";
}

// In "flagsNotDecimal" the file is read without error, but its first byte A1 is not made of
// decimal digits. Both keys are then left out, even though the name bytes are the same as in
// "simFile".
INSTANTIATE_TEST_SUITE_P(
    Files, KVUpdateDeviceCommandZone,
    ::testing::Values(
        ZoneCase{"spnDirective", "spn Kyra 2", QStringLiteral("02"),
                 QStringLiteral("4B797261FFFFFFFFFFFFFFFFFFFFFFFF")},
        ZoneCase{"simFile", "sim-file 7F20/6F46 01313233343536FFFFFFFFFFFFFFFFFFFF", QStringLiteral("01"),
                 QStringLiteral("313233343536FFFFFFFFFFFFFFFFFFFF")},
        ZoneCase{"flagsNotDecimal", "sim-file 7F20/6F46 A1313233343536FFFFFFFFFFFFFFFFFFFF", std::nullopt,
                 std::nullopt},
        ZoneCase{"unreadable", "on AT+CRSM error", std::nullopt, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KVUpdateDeviceCommand, TheZoneIsNotAskedForUnlessWanted) {
    // The SIM does have a provider name here, so the empty zone keys come from the flag and not
    // from a missing file.
    SimulatedModem modem("spn Kyra 2");
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem, {}, /*updateZone=*/false);
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->zoneRaw);
    EXPECT_FALSE(update->zoneFlags);
    for (const std::string& line : modem.sim().receivedLines()) EXPECT_EQ(line.find("CRSM"), std::string::npos);
}

// When the first query gets no answer, the update gives up instead of waiting out a timeout for
// each remaining one. The zone is asked for on purpose, to show that it is skipped too. The result
// is still delivered, with answered false, whereas an error reply counts as an answer.
TEST(KVUpdateDeviceCommand, ASilentModemIsAskedOnlyForItsSignal) {
    SimulatedModem modem("on * silence");
    ASSERT_TRUE(modem.port().open());
    const auto update = runUpdate(modem, {}, /*updateZone=*/true);
    ASSERT_TRUE(update) << "silence is reported too";
    EXPECT_FALSE(update->answered);
    EXPECT_FALSE(update->signal);
    EXPECT_FALSE(update->networkSelectionMode);
    EXPECT_FALSE(update->networkTech);
    EXPECT_FALSE(update->carrierName);
    EXPECT_FALSE(update->networkRegistration);
    EXPECT_FALSE(update->networkRegistrationBasic);
    EXPECT_FALSE(update->zoneRaw);
    EXPECT_EQ(modem.sim().receivedLines(), Lines{"AT+CSQ"});
}

TEST(KVUpdateDeviceCommand, CancelledBeforeItRunsSendsAndDeliversNothing) {
    SimulatedModem modem(modemtest::ManualClock{}, "on AT+CGMI delay 200");
    ASSERT_TRUE(modem.port().open());
    // A user's command holds the port until the modem's clock moves, while
    // the update waits in the queue.
    const auto first = KVATCommand::create(QStringLiteral("AT+CGMI"));
    first->setTimeout(10);
    // Waiting here would block the test, because the answer comes only once this same thread
    // advances the clock further down.
    ASSERT_TRUE(modem.port().executeATCommand(first, /*waitUntilFinish=*/false));
    int deliveries = 0;
    auto update = std::make_shared<KVUpdateDeviceCommand>([&](const KVDeviceUpdate&) { ++deliveries; },
                                                          KVUpdateDeviceCommand::DecoderFactory{}, true);
    modem.port().queueOperation(update);
    update->cancel();
    // The clock may move only after the modem has received the command. Advanced earlier, the 200
    // ms could pass before the delay had begun, and the answer would never fall due.
    ASSERT_TRUE(modem.sim().waitForReceivedLines(1, 10s));
    modem.sim().advance(200ms);
    update->waitUntilFinished();
    first->waitUntilFinished();
    modem.scheduler().runPending();
    EXPECT_TRUE(first->isSuccessful());
    EXPECT_EQ(deliveries, 0);
    EXPECT_FALSE(update->isExecuting());
    EXPECT_EQ(modem.sim().receivedLines(), Lines{"AT+CGMI"});
}

TEST(KVUpdateDeviceCommand, CancelledWhileItRunsAsksNothingMoreAndDeliversNothing) {
    SimulatedModem modem(modemtest::ManualClock{}, "on AT+CSQ delay 300");
    ASSERT_TRUE(modem.port().open());
    int deliveries = 0;
    auto update = std::make_shared<KVUpdateDeviceCommand>([&](const KVDeviceUpdate&) { ++deliveries; },
                                                          KVUpdateDeviceCommand::DecoderFactory{}, true);
    modem.port().queueOperation(update);
    // The signal query is out; its answer waits for the modem's clock.
    ASSERT_TRUE(modem.sim().waitForReceivedLines(1, 10s));
    ASSERT_TRUE(update->isExecuting());
    // The cancel comes before the clock moves, so the signal answer arrives at a command that is
    // already cancelled. It has to finish without sending AT+COPS=3,2 and without posting a
    // result.
    update->cancel();
    modem.sim().advance(300ms);
    update->waitUntilFinished();
    modem.scheduler().runPending();
    EXPECT_EQ(deliveries, 0);
    EXPECT_EQ(modem.sim().receivedLines(), Lines{"AT+CSQ"}) << "nothing asked after the cancel";
}

// Unlike a silent modem, which yields an empty result, a missing port yields no callback at all.
// start() runs the command on this thread, so the checks can follow at once.
TEST(KVUpdateDeviceCommand, WithoutAPortItDoesNothing) {
    int deliveries = 0;
    KVUpdateDeviceCommand update([&](const KVDeviceUpdate&) { ++deliveries; }, {}, false);
    update.start();
    EXPECT_TRUE(update.isFinished());
    EXPECT_EQ(deliveries, 0);
}

// The base decoding of the access technology of an operator answer.
struct RawTechnologyCase {
    // The number as the modem reports it. It is signed and unchecked, so the table can also pass
    // -1 and 99, which must decode to unknown and not fail.
    int raw;
    int decoded;
};

class KVDecodeTechnologyCommandBase : public ::testing::TestWithParam<RawTechnologyCase> {};

TEST_P(KVDecodeTechnologyCommandBase, DecodesTheStandardValues) {
    KVDecodeTechnologyCommand decoder(GetParam().raw);
    EXPECT_EQ(decoder.decodedTechnology(), pn::kTechnologyUnknown) << "nothing before it runs";
    // The base decoding is pure mapping and needs no port, so start() completes here directly. The
    // raw value stays readable afterwards, unchanged by the decoding.
    decoder.start();
    EXPECT_EQ(decoder.decodedTechnology(), GetParam().decoded);
    EXPECT_EQ(decoder.rawTech(), GetParam().raw);
}

// 0 and 1 both give GPRS, 2 to 7 each have a technology of their own, and from 8 on the values
// tested are unknown. A newly supported value needs its row here changed along with the mapping.
INSTANTIATE_TEST_SUITE_P(
    AccessTechnologies, KVDecodeTechnologyCommandBase,
    ::testing::Values(RawTechnologyCase{0, pn::kTechnologyGPRS}, RawTechnologyCase{1, pn::kTechnologyGPRS},
                      RawTechnologyCase{2, pn::kTechnologyUMTS}, RawTechnologyCase{3, pn::kTechnologyEDGE},
                      RawTechnologyCase{4, pn::kTechnologyHSDPA}, RawTechnologyCase{5, pn::kTechnologyHSUPA},
                      RawTechnologyCase{6, pn::kTechnologyHSPA}, RawTechnologyCase{7, pn::kTechnologyLTE},
                      RawTechnologyCase{8, pn::kTechnologyUnknown}, RawTechnologyCase{9, pn::kTechnologyUnknown},
                      RawTechnologyCase{-1, pn::kTechnologyUnknown},
                      RawTechnologyCase{99, pn::kTechnologyUnknown}));

}  // namespace
