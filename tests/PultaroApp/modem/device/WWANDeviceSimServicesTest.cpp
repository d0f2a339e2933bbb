// The modem device's SIM services against a whole simulated USB modem:
// contract type, own number, home zone, SIM phonebook, USSD (text, UCS2 and
// packed), SMS set-up, reading and sending, and the operator scan and
// selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/answers/PhonebookAnswer.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;
using modemtest::waitFor;

// Checks a modem device class end to end by scripting a simulated modem, calling the device and
// comparing both its answers and the exact AT command lines it wrote. Control strings set the
// SIM's contents or make chosen commands fail. Most tests first go through activated(), which
// opens the modem and drops the start-up traffic, because newLines() hands out what was sent since
// its last call. USSD requests, PDU sends and operator scans answer through callbacks, so those
// tests wait on a flag or value before they check anything. Time limits show that a read ends on
// the expected line and not on its time-out.
bool sent(const std::vector<std::string>& lines, const std::string& command) {
    return std::find(lines.begin(), lines.end(), command) != lines.end();
}

// The comparison is case-sensitive, and the device writes USSD commands in capitals but message
// commands in small letters. A prefix in the wrong case counts 0, which would make a check for
// "nothing sent" pass for no reason.
std::size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

// The answer of one USSD request.
std::optional<QString> ussd(SimulatedDevice& modem, const QString& code) {
    // A separate flag is needed because an empty optional is itself a valid answer: it is what a
    // failed request delivers.
    bool answered = false;
    std::optional<QString> answer;
    modem.device().sendUSSD(code, [&](const std::optional<QString>& a) {
        answer = a;
        answered = true;
    });
    EXPECT_TRUE(waitFor(modem, [&] { return answered; }));
    return answer;
}

// Returns the modem it was given, so a test can chain .device() onto it. Reading the lines here
// throws away the start-up commands; without that, the exact lists and counts in the tests would
// include them.
SimulatedDevice& activated(SimulatedDevice& modem) {
    modem.activate();
    modem.newLines();
    return modem;
}

TEST(WWANDeviceSimServices, DaxContractFromTheGroupIdentifier) {
    // File 6F3E holds the group identifier. Its value 10 must read as prepaid here, and the FF of
    // an unscripted SIM as postpaid.
    SimulatedDevice prepaid("sim-file 7F20/6F3E 10");
    activated(prepaid).device().updateContractInfo(KVWWANDevice::kContractZoneDAX, {});
    EXPECT_TRUE(prepaid.device().isPrepaid());

    SimulatedDevice postpaid;  // the group identifier reads FF
    activated(postpaid).device().updateContractInfo(KVWWANDevice::kContractZoneDAX, {});
    EXPECT_FALSE(postpaid.device().isPrepaid());
}

TEST(WWANDeviceSimServices, UkContractFromTheFirstFileThatReads) {
    SimulatedDevice postpaid("sim-file 7F43/6F02 03");
    KVWWANDevice& device = activated(postpaid).device();
    // DE + 40 stands for a zone without a contract rule. False is also the postpaid result, so the
    // later look at the sent lines is what shows that the UK call really selected a file.
    device.updateContractInfo(KVWWANDevice::kContractZoneDE + 40, {});
    EXPECT_FALSE(device.isPrepaid()) << "another zone reads nothing";
    device.updateContractInfo(KVWWANDevice::kContractZoneUK, {});
    EXPECT_FALSE(device.isPrepaid());
    // The 18 counts hex digits, which is nine octets: the SELECT header 00 A4 08 04, the length
    // 04, then the path 7F43 6F02.
    EXPECT_TRUE(sent(postpaid.newLines(), "AT+CSIM=18,\"00A40804047F436F02\""));

    // Without the first file the service table (8E: bit 0 clear) says prepaid.
    SimulatedDevice prepaid;
    activated(prepaid).device().updateContractInfo(KVWWANDevice::kContractZoneUK, {});
    EXPECT_TRUE(prepaid.device().isPrepaid());
    const auto lines = prepaid.newLines();
    EXPECT_TRUE(sent(lines, "AT+CSIM=18,\"00A40804047F206F38\""));
    const auto pauses = prepaid.scheduler().pauses();
    // Counts by value, so pauses of another length in the scheduler's record do not matter.
    // Falling through to the service table must cost exactly two file pauses.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), KVWWANDevice::kContractFilePause), 2);
}

TEST(WWANDeviceSimServices, GermanContractMatchesTheImsi) {
    SimulatedDevice modem("imsi 262071234567890");
    KVWWANDevice& device = activated(modem).device();
    // The text after "match-imsi:" is a pattern anchored at the start. 262071234567890 begins with
    // 26207, so the SIM is prepaid; the next pattern, 26201, differs in the fifth digit and gives
    // postpaid.
    device.updateContractInfo(KVWWANDevice::kContractZoneDE, QStringLiteral("match-imsi:^26207"));
    EXPECT_TRUE(device.isPrepaid());
    device.updateContractInfo(KVWWANDevice::kContractZoneDE, QStringLiteral("match-imsi:^26201"));
    EXPECT_FALSE(device.isPrepaid());
    // Makes the device prepaid again first. Otherwise the false after "contract" could simply be
    // left over from the pattern that did not match.
    device.updateContractInfo(KVWWANDevice::kContractZoneDE, QStringLiteral("match-imsi:^26207"));
    device.updateContractInfo(KVWWANDevice::kContractZoneDE, QStringLiteral("contract"));
    EXPECT_FALSE(device.isPrepaid()) << "another method is postpaid";
}

TEST(WWANDeviceSimServices, OwnNumberFromTheNumberFile) {
    struct Case {
        const char* script;
        QString number;
    };
    // The empty script relies on the simulator's own default number. The other cases cover an
    // international number that must keep its plus sign, a very short one, and an empty record,
    // which reads as an empty string.
    for (const Case& c : {Case{"", "07123456789"}, Case{"msisdn +34600111223", "+34600111223"},
                          Case{"msisdn 123", "123"}, Case{"msisdn none", ""}}) {
        SCOPED_TRACE(c.script);
        SimulatedDevice modem(c.script);
        EXPECT_EQ(activated(modem).device().readMSISDNFromSIM(), c.number);
    }
}

TEST(WWANDeviceSimServices, OwnNumberOfASimThatRefusesTheFile) {
    SimulatedDevice modem;
    activated(modem);
    // The command itself succeeds here, with OK, but the card's status word 6A82 says that the
    // file was not found. That must give no value at all, while a command that ends in an error,
    // as in the second half, gives an empty string. Callers can tell the two apart.
    modem.sim().control("on AT+CSIM=18 reply \"\\r\\n+CSIM: 4,\\\"6A82\\\"\\r\\n\\r\\nOK\\r\\n\"");
    EXPECT_EQ(modem.device().readMSISDNFromSIM(), std::nullopt);
    // Both rules match the same command, so the first is removed before the second is set.
    modem.sim().control("clear-rules");
    modem.sim().control("on AT+CSIM=18 error");
    EXPECT_EQ(modem.device().readMSISDNFromSIM(), QString());
}

TEST(WWANDeviceSimServices, CardNumberAsStored) {
    SimulatedDevice modem("iccid 8999901000000000019");
    const auto number = activated(modem).device().getUICCNumber();
    ASSERT_TRUE(number);
    // The card stores two digits per octet with the low half first, and the number is returned in
    // that form. 89 99 90 10 becomes 98 99 09 01, and the odd nineteenth digit 9 is filled up with
    // F to F9.
    EXPECT_EQ(*number, QStringLiteral("989909010000000010F9"));
}

TEST(WWANDeviceSimServices, HomeZone) {
    SimulatedDevice modem("sim-file 7F20/6F38 4000000001\nsim-file 7F20/6F46 013132FFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    KVWWANDevice& device = activated(modem).device();
    // -1 is the state before the SIM has been asked. The next call does the asking, so the order
    // of these two checks matters.
    EXPECT_EQ(device.multizoneEnabled(), -1);
    EXPECT_TRUE(device.isMultiZoneEnabledSim());
    device.updateCurrentZone();
    EXPECT_TRUE(device.isHomeZone());
    // The first octet, 01, marks the home zone. The name after it stays in hex, 3132, and the FF
    // filler is cut off.
    EXPECT_EQ(device.currentZone(), QStringLiteral("3132"));

    modem.sim().control("sim-file 7F20/6F46 003132FFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    device.updateCurrentZone();
    EXPECT_FALSE(device.isHomeZone());
    // With a first octet of 00 the zone name must be emptied although the file still holds 3132,
    // so nothing of the previous reading stays behind.
    EXPECT_EQ(device.currentZone(), QString());

    SimulatedDevice single;  // the service table's multi-zone bits are clear
    EXPECT_FALSE(activated(single).device().isMultiZoneEnabledSim());
}

TEST(WWANDeviceSimServices, PhonebookImportInUcs2PutsTheCharacterSetBack) {
    SimulatedDevice modem("phonebook 1 +34600111222 Ana\nphonebook 4 600222333 \"José\"");
    KVWWANDevice& device = activated(modem).device();
    ASSERT_TRUE(device.initDeviceForContactImport());
    auto lines = modem.newLines();
    EXPECT_TRUE(sent(lines, "AT+CPBS=\"SM\""));
    EXPECT_TRUE(sent(lines, "AT+CSCS=\"UCS2\""));

    const auto range = device.getSIMContacts();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->value("min").toInt(), 1);
    EXPECT_EQ(range->value("max").toInt(), 50);
    const auto raw = device.getSIMContact(1, 50);
    ASSERT_TRUE(raw);
    // The raw answer is still in the character set the import switched to, so the parser has to be
    // told that it is UCS2.
    const auto entries = pn::answers::parsePhonebookEntries(*raw, pn::answers::PhonebookCharset::Ucs2);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].number, QStringLiteral("+34600111222"));
    EXPECT_EQ(entries[0].name, QStringLiteral("Ana"));
    // The second entry sits in slot 4. The index is the slot on the SIM, not the position in the
    // list, and slots that are empty leave no entry.
    EXPECT_EQ(entries[1].index, 4);
    EXPECT_EQ(entries[1].name, QStringLiteral("José"));

    EXPECT_TRUE(device.endContactImport());
    lines = modem.newLines();
    // Stops the test here if nothing was sent, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // The restoring command must be the last one sent. The set from before the import is not fixed
    // here; it just may not be UCS2.
    EXPECT_TRUE(lines.back().starts_with("AT+CSCS=\"") && lines.back() != "AT+CSCS=\"UCS2\"") << lines.back();
    // In the character set of before, USSD codes read as text again.
    modem.sim().control("ussd *100# \"Saldo 5 EUR\"");
    EXPECT_EQ(ussd(modem, "*100#"), QStringLiteral("Saldo 5 EUR"));
}

TEST(WWANDeviceSimServices, PhonebookFailures) {
    SimulatedDevice modem;
    KVWWANDevice& device = activated(modem).device();
    modem.sim().control("on AT+CPBR=? error");
    EXPECT_FALSE(device.getSIMContacts());
    EXPECT_FALSE(device.getSIMContact(60, 70)) << "beyond the phonebook";
    // A range whose first index lies above its last must fail as well.
    EXPECT_FALSE(device.getSIMContact(5, 2));
    modem.sim().control("on AT+CPBS error");
    EXPECT_FALSE(device.initDeviceForContactImport());
}

TEST(WWANDeviceSimServices, UssdAnswersAsTextAndUcs2WithoutWaitingOutTheTimeOut) {
    // A dcs of 72 is 0x48, the coding scheme for UCS2, so the second answer arrives in another
    // encoding than the first.
    SimulatedDevice modem("ussd *100# \"Saldo 5 EUR\"\nussd *101# \"Balance 10 €\" dcs=72");
    activated(modem);
    const modemtest::Stopwatch watch;
    EXPECT_EQ(ussd(modem, "*100#"), QStringLiteral("Saldo 5 EUR"));
    EXPECT_EQ(modem.device().ussdWriteEncoding(), KVWWANDevice::kUSSDWriteText);
    EXPECT_EQ(ussd(modem, "*101#"), QStringLiteral("Balance 10 €"));
    // The write encoding follows the answers: it was text after *100# and changes to UCS2 once an
    // answer has come in UCS2.
    EXPECT_EQ(modem.device().ussdWriteEncoding(), KVWWANDevice::kUSSDWriteUcs2);
    EXPECT_EQ(ussd(modem, "*102#"), std::nullopt) << "an unknown code: +CUSD: 4 without text";
    EXPECT_LT(watch.elapsed(), 5s) << "each read ends with the +CUSD line";
    EXPECT_FALSE(modem.device().shouldUseGSM7USSD());
}

TEST(WWANDeviceSimServices, UssdAnswerBeforeTheFinalResult) {
    SimulatedDevice modem;
    activated(modem);
    // Two things differ from the usual exchange: the +CUSD line comes before OK, and its quoted
    // text contains a line break. The read may therefore stop neither at the first line end nor at
    // OK without having kept the text.
    modem.sim().control("on AT+CUSD reply \"\\r\\n+CUSD: 0,\\\"1. Saldo\\r\\n2. Bonos\\\",15\\r\\n\\r\\nOK\\r\\n\"");
    const modemtest::Stopwatch watch;
    EXPECT_EQ(ussd(modem, "*100#"), QStringLiteral("1. Saldo\r\n2. Bonos"));
    EXPECT_LT(watch.elapsed(), 5s);
}

TEST(WWANDeviceSimServices, UssdPackedHexAnsweringATextRequestIsDecoded) {
    // A USB stick's bare packed hex without a coding scheme, and quoted packed hex with one.
    for (const char* answer : {"\\r\\nOK\\r\\n\\r\\n+CUSD: 0,D3309BFC06D540C5AA14\\r\\n",
                               "\\r\\nOK\\r\\n\\r\\n+CUSD: 0,\\\"D3309BFC06D540C5AA14\\\",15\\r\\n"}) {
        SimulatedDevice modem;
        activated(modem);
        modem.sim().control(std::string("on AT+CUSD reply \"") + answer + "\"");
        const modemtest::Stopwatch watch;
        // Eleven characters of seven bits make 77 bits, which fit in ten octets or 20 hex digits.
        // The first octet, D3, gives 53 in its low seven bits, which is "S"; its top bit belongs
        // to the next character.
        EXPECT_EQ(ussd(modem, "*100#"), QStringLiteral("Saldo 5 EUR")) << answer;
        EXPECT_LT(watch.elapsed(), 5s) << "the bare answer ends the read";
        // A packed answer does not change how codes are sent: the modem accepted the text request,
        // so text remains in use.
        EXPECT_EQ(modem.device().ussdWriteEncoding(), KVWWANDevice::kUSSDWriteText);
    }
}

TEST(WWANDeviceSimServices, UssdGoesPackedAfterTheModemRefusesText) {
    SimulatedDevice modem("ussd *100# \"Saldo 5 EUR\"\nussd *101# \"Hola\"", "halden");
    activated(modem);
    EXPECT_EQ(ussd(modem, "*100#"), QStringLiteral("Saldo 5 EUR"));
    EXPECT_TRUE(modem.device().shouldUseGSM7USSD());
    EXPECT_EQ(modem.device().ussdWriteEncoding(), KVWWANDevice::kUSSDWritePacked);
    auto lines = modem.newLines();
    // The refused attempt is counted too. The caller gets one answer and does not notice the
    // second try.
    EXPECT_EQ(countStartingWith(lines, "AT+CUSD="), 2u) << "text, refused, then packed";
    EXPECT_TRUE(sent(lines, "AT+CUSD=1,\"*100#\",15"));

    EXPECT_EQ(ussd(modem, "*101#"), QStringLiteral("Hola"));
    lines = modem.newLines();
    // The first request taught the device to pack, and the lines were read since then, so a single
    // command here proves that no text attempt was repeated.
    EXPECT_EQ(countStartingWith(lines, "AT+CUSD="), 1u) << "packed at once";
    EXPECT_FALSE(sent(lines, "AT+CUSD=1,\"*101#\",15"));
}

TEST(WWANDeviceSimServices, UssdCodesThatMayNotBeSent) {
    SimulatedDevice modem;
    activated(modem);
    // A quote would close the command's parameter early, a line end would end the command, and 1A
    // is Ctrl-Z, which ends text input on a modem. An empty code is refused as well.
    for (const QString& code : {QStringLiteral("*100#\""), QStringLiteral("*100#\r"), QStringLiteral("*1\n0#"),
                                QStringLiteral("*100#\x1a"), QString()}) {
        Error error;
        bool answered = false;
        // Starts with a value, so that an empty answer afterwards can only come from the callback.
        std::optional<QString> answer = QStringLiteral("unset");
        EXPECT_FALSE(modem.device().sendUSSD(code, [&](const std::optional<QString>& a) {
            answer = a;
            answered = true;
        }, &error));
        EXPECT_EQ(error.code, KVATCommandBasicCommands::kInvalidArgumentErrorCode);
        // The callback runs even though sendUSSD returned false, so a caller that waits for it is
        // not left hanging.
        EXPECT_TRUE(waitFor(modem, [&] { return answered; }));
        EXPECT_EQ(answer, std::nullopt);
    }
    EXPECT_EQ(countStartingWith(modem.newLines(), "AT+CUSD"), 0u);
}

TEST(WWANDeviceSimServices, OperatorUssdService) {
    SimulatedDevice modem("ussd *104*# \"Kredit 120 CZK\"\nussd *127*0*5# \"Key 1\" dcs=72");
    activated(modem);
    QStringList answers;
    modem.device().requestBalanceServiceCZ([&](const QString& a) { answers << a; });
    // Waiting for each answer before the next request keeps a single request under way and fixes
    // the order of the list.
    ASSERT_TRUE(waitFor(modem, [&] { return answers.size() == 1; }));
    modem.device().requestMobilityPlanSessionKey([&](const QString& a) { answers << a; });
    ASSERT_TRUE(waitFor(modem, [&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (QStringList{"Kredit 120 CZK", "Key 1"}));
    Error error;
    EXPECT_FALSE(modem.device().requestRechargeServiceCZ("12\"34", [&](const QString& a) { answers << a; }, &error));
    ASSERT_TRUE(waitFor(modem, [&] { return answers.size() == 3; }));
    // These service callbacks take a plain string, so a refused argument arrives as an empty one.
    EXPECT_EQ(answers.last(), QString());
}

// A modem that takes only packed codes: the operator's requests go packed
// after the first refusal, and at once once a plain request found that out.
TEST(WWANDeviceSimServices, OperatorUssdServicesGoPackedToAModemThatRefusesText) {
    SimulatedDevice modem("ussd *127*0*5# \"Key 1\"\nussd *127*0*7# \"Active\"\nussd *100# \"Saldo\"", "halden");
    activated(modem);
    QStringList answers;
    modem.device().requestMobilityPlanSessionKey([&](const QString& a) { answers << a; });
    ASSERT_TRUE(waitFor(modem, [&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.last(), QStringLiteral("Key 1"));
    EXPECT_TRUE(modem.device().shouldUseGSM7USSD());
    auto lines = modem.newLines();
    EXPECT_EQ(countStartingWith(lines, "AT+CUSD="), 2u) << "text, refused, then packed";

    modem.device().requestMobilityPlanSessionStatus([&](const QString& a) { answers << a; });
    ASSERT_TRUE(waitFor(modem, [&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.last(), QStringLiteral("Active"));
    lines = modem.newLines();
    EXPECT_EQ(countStartingWith(lines, "AT+CUSD="), 1u) << "packed at once";
    EXPECT_FALSE(sent(lines, "AT+CUSD=1,\"*127*0*7#\",15"));

    // A second modem starts without anything learned. Its plain request must find out that text is
    // refused, and the operator's request must then profit from it.
    SimulatedDevice fresh("ussd *100# \"Saldo\"\nussd *104*# \"Kredit 120 CZK\"", "halden");
    activated(fresh);
    EXPECT_EQ(ussd(fresh, "*100#"), QStringLiteral("Saldo"));
    // Drops the text and packed attempts of the plain request; the count of one below covers the
    // balance request alone.
    fresh.newLines();
    QString balance;
    fresh.device().requestBalanceServiceCZ([&](const QString& a) { balance = a; });
    ASSERT_TRUE(waitFor(fresh, [&] { return !balance.isEmpty(); }));
    EXPECT_EQ(balance, QStringLiteral("Kredit 120 CZK"));
    EXPECT_EQ(countStartingWith(fresh.newLines(), "AT+CUSD="), 1u);
}

// "Hello" to 999999999 without a service-centre part: 19 octets.
const QString kSubmit = QStringLiteral("0011000B919999999999F90000AA05C8329BFD06");
// A stored DELIVER of "Hello" with a seven-octet service-centre part, and one of "abc".
const char* const kHello = "07919999999999F9040B919999999999F900002110121100000005C8329BFD06";
// The leading 00 means that there is no service-centre part, where kHello starts with 07. The end
// reads 03 for three characters, then 61F118, which is "abc" packed.
const char* const kAbc = "000405812143F50000211012110000000361F118";

TEST(WWANDeviceSimServices, SmsSetUp) {
    SimulatedDevice modem;
    KVWWANDevice& device = activated(modem).device();
    device.initializeSMSDevice();
    const auto lines = modem.newLines();
    // Comparing the whole list fixes the order and rules out extra commands. CMGF=0 selects PDU
    // mode, and the zeros of CNMI turn off new-message reports, so messages are fetched by listing
    // them.
    EXPECT_EQ(lines, (std::vector<std::string>{"AT+CSMS=0", "AT+CMGF=0", "AT+CNMI=0,0,0,0,0"}));
    EXPECT_TRUE(device.initializeSIMMemory());
    modem.sim().control("on AT+CPMS error");
    EXPECT_FALSE(device.initializeSIMMemory());
}

TEST(WWANDeviceSimServices, ReadsTheStoredMessagesAndDeletesOnlyThoseItTook) {
    SimulatedDevice modem(std::string("sms SM unread ") + kHello + "\nsms SM read " + kAbc);
    KVWWANDevice& device = activated(modem).device();
    device.initializeSMSDevice();
    modem.newLines();
    // A message the listing gives cut short is not taken.
    modem.sim().control("on at+cmgl=1 inject \"\\r\\n+CMGL: 9,1,,24\\r\\n07919999\\r\\n\" times=1");
    const QStringList pdus = device.readPDUS();
    // The size is checked besides the contents, because a message returned twice would pass the
    // two checks that follow.
    EXPECT_EQ(pdus.size(), 2);
    EXPECT_TRUE(pdus.contains(QString::fromLatin1(kHello)));
    EXPECT_TRUE(pdus.contains(QString::fromLatin1(kAbc)));
    const auto lines = modem.newLines();
    EXPECT_TRUE(sent(lines, "at+cmgl=0"));
    EXPECT_TRUE(sent(lines, "at+cmgl=1"));
    EXPECT_EQ(countStartingWith(lines, "at+cmgd="), 2u);
    EXPECT_FALSE(sent(lines, "at+cmgd=9"));
    // The second parameter 1 would delete every read message in the store, including the one that
    // was cut short. Deleting index by index leaves that one on the SIM.
    EXPECT_FALSE(sent(lines, "at+cmgd=0,1"));
    EXPECT_TRUE(device.readPDUS().isEmpty()) << "both were deleted";
}

TEST(WWANDeviceSimServices, MessagesStayWhenTheyAreNotTaken) {
    SimulatedDevice modem(std::string("sms SM read ") + kAbc);
    KVWWANDevice& device = activated(modem).device();
    device.initializeSMSDevice();
    // The callback decides about deletion only: returning false keeps the messages on the SIM, yet
    // the list is still returned. Without a callback, as in the next read, they are deleted.
    EXPECT_EQ(device.readPDUS([](const QStringList&) { return false; }), QStringList{QString::fromLatin1(kAbc)});
    EXPECT_EQ(countStartingWith(modem.newLines(), "at+cmgd"), 0u);
    EXPECT_EQ(device.readPDUS(), QStringList{QString::fromLatin1(kAbc)});
    EXPECT_TRUE(device.readPDUS().isEmpty());
}

TEST(WWANDeviceSimServices, SendsAPduAndRefusesOneTooLong) {
    SimulatedDevice modem;
    KVWWANDevice& device = activated(modem).device();
    device.initializeSMSDevice();
    modem.newLines();
    std::optional<QVariantMap> result;
    const modemtest::Stopwatch watch;
    ASSERT_TRUE(device.sendPDU(kSubmit, [&](const QVariantMap& r) { result = r; }, {{"pduID", "x-1"}}));
    ASSERT_TRUE(waitFor(modem, [&] { return result.has_value(); }));
    EXPECT_EQ(result->value("pduID"), "x-1");
    // Mind the sense of errorCode: it is true when the message was sent and false when it failed.
    EXPECT_TRUE(result->value("errorCode").toBool());
    EXPECT_TRUE(result->value("response").toString().contains("+CMGS:"));
    EXPECT_LT(watch.elapsed(), 10s) << "the prompt ends the first read";
    // The length leaves out the service-centre part. kSubmit has 20 octets, and without its
    // leading 00 there are 19.
    EXPECT_TRUE(sent(modem.newLines(), "at+cmgs=19"));

    // A refusal carries the modem's own words.
    ASSERT_EQ(modem.sim().control("on AT+CMGS reply \"\\r\\n+CMS ERROR: 500\\r\\n\" times=1"), "ok");
    // Cleared before each send, or the wait would end at once on the previous result.
    result.reset();
    ASSERT_TRUE(device.sendPDU(kSubmit, [&](const QVariantMap& r) { result = r; }));
    ASSERT_TRUE(waitFor(modem, [&] { return result.has_value(); }));
    EXPECT_FALSE(result->value("errorCode").toBool());
    const QString refusal = result->value("response").toString();
    EXPECT_TRUE(refusal.contains("+CMS ERROR: 500")) << refusal.toStdString();
    modem.newLines();

    result.reset();
    Error error;
    // 330 hex digits are 165 octets after the 00, one more than the 164 a submitted message can
    // have at most. It must be refused before any command goes out, and the callback still reports
    // the failure.
    EXPECT_FALSE(device.sendPDU("00" + QString(330, u'A'), [&](const QVariantMap& r) { result = r; }, {}, &error));
    EXPECT_EQ(error.code, KVATCommandBasicCommands::kInvalidArgumentErrorCode);
    ASSERT_TRUE(waitFor(modem, [&] { return result.has_value(); }));
    EXPECT_FALSE(result->value("errorCode").toBool());
    EXPECT_EQ(countStartingWith(modem.newLines(), "at+cmgs"), 0u);
}

TEST(WWANDeviceSimServices, APduRefusedAtItsAnnouncementIsNeverTyped) {
    SimulatedDevice modem;
    KVWWANDevice& device = activated(modem).device();
    device.initializeSMSDevice();
    ASSERT_EQ(modem.sim().control(R"(on AT+CMGS reply "\r\n+CMS ERROR: 500\r\n" times=1)"), "ok");
    modem.newLines();
    std::optional<QVariantMap> result;
    const modemtest::Stopwatch watch;
    ASSERT_TRUE(device.sendPDU(kSubmit, [&](const QVariantMap& r) { result = r; }));
    ASSERT_TRUE(waitFor(modem, [&] { return result.has_value(); }));
    EXPECT_FALSE(result->value("errorCode").toBool());
    EXPECT_LT(watch.elapsed(), 10s) << "the refusal ends the send, no time-out";
    const auto lines = modem.newLines();
    EXPECT_TRUE(sent(lines, "at+cmgs=19"));
    // Searches inside each line and does not compare whole lines, so the PDU is also found with
    // other characters around it. Typed after a refusal, it would reach a modem that is waiting
    // for commands.
    for (const std::string& line : lines) EXPECT_EQ(line.find(kSubmit.toStdString()), std::string::npos) << line;
}

TEST(WWANDeviceSimServices, OperatorScanWithAnswerInPieces) {
    SimulatedDevice modem("operator 99904 \"AT&T Test+\" \"AT&T\"");
    activated(modem);
    // Delivers the answer in fragments, so the list must be put together before it is parsed. The
    // scripted name also contains a plus sign and an ampersand, which must survive.
    modem.sim().control("on AT+COPS=? chunks 7 3");
    std::optional<QList<pn::answers::OperatorListEntry>> operators;
    bool finished = false;
    modem.device().searchCarriersWhenFinishedSendSelector(
        [&](KVATCommand& command, const std::optional<QList<pn::answers::OperatorListEntry>>& list) {
            EXPECT_TRUE(command.isSuccessful());
            operators = list;
            finished = true;
        });
    ASSERT_TRUE(waitFor(modem, [&] { return finished; }));
    // finished only tells that the callback ran. The list is optional and has to be checked before
    // it is used.
    ASSERT_TRUE(operators);
    QStringList names;
    for (const auto& entry : *operators) names << entry.numeric + " " + entry.longName;
    EXPECT_TRUE(names.contains("99901 Norvane")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("99904 AT&T Test+")) << names.join(", ").toStdString();
}

TEST(WWANDeviceSimServices, OperatorScanReadsNamesInTheModemsCharacterSet) {
    SimulatedDevice modem("operator 99906 \"¡Señal €\" Senal");
    KVWWANDevice& device = activated(modem).device();
    auto scannedName = [&] {
        std::optional<QString> name;
        bool finished = false;
        device.searchCarriersWhenFinishedSendSelector(
            [&](KVATCommand&, const std::optional<QList<pn::answers::OperatorListEntry>>& list) {
                // A scan without a list is treated as an empty one, so the name stays unset and
                // the caller's comparison fails cleanly.
                for (const auto& entry : list.value_or(QList<pn::answers::OperatorListEntry>{})) {
                    if (entry.numeric == "99906") name = entry.longName;
                }
                finished = true;
            });
        EXPECT_TRUE(waitFor(modem, [&] { return finished; }));
        return name;
    };
    // A contact import that ended badly leaves the modem in UCS2.
    ASSERT_TRUE(device.initDeviceForContactImport());
    EXPECT_EQ(scannedName(), QStringLiteral("¡Señal €"));
    // Put back to GSM: "¡" travels as "@", "ñ" as "}", "€" as an escape.
    modem.sim().control("on AT+CSCS? reply \"\\r\\n+CSCS: \\\"GSM\\\"\\r\\n\\r\\nOK\\r\\n\" times=1");
    ASSERT_TRUE(device.initDeviceForContactImport());
    ASSERT_TRUE(device.endContactImport());
    EXPECT_TRUE(sent(modem.newLines(), "AT+CSCS=\"GSM\""));
    EXPECT_EQ(scannedName(), QStringLiteral("¡Señal €"));
}

TEST(WWANDeviceSimServices, OperatorSelection) {
    SimulatedDevice modem;
    KVWWANDevice& device = activated(modem).device();
    EXPECT_TRUE(device.sendchangeToCarrierCommand(QVariantMap{{"numericId", "99902"}, {"technology", 2}}));
    EXPECT_TRUE(device.sendchangeToCarrierCommand(std::nullopt));
    Error error;
    // The quote inside the identifier would end the parameter and add another one. The list below
    // shows that no third command was sent.
    EXPECT_FALSE(device.sendchangeToCarrierCommand(QVariantMap{{"numericId", "99902\",0"}}, &error));
    EXPECT_EQ(error.code, KVATCommandBasicCommands::kInvalidArgumentErrorCode);
    const auto lines = modem.newLines();
    // 1 selects an operator by hand, the first 2 says that the name is numeric, and the last 2 is
    // the requested technology. Without a selection, COPS=0 returns to automatic choice.
    EXPECT_EQ(lines, (std::vector<std::string>{"AT+COPS=1,2,\"99902\",2", "AT+COPS=0"}));
}

TEST(WWANDeviceSimServices, RequestsOfAClosedModemFailAtOnce) {
    SimulatedDevice modem;  // never activated: the port stays closed
    bool answered = false;
    modem.device().sendUSSD("*100#", [&](const std::optional<QString>& a) {
        EXPECT_FALSE(a);
        answered = true;
    });
    ASSERT_TRUE(waitFor(modem, [&] { return answered; }));
    EXPECT_TRUE(modem.device().readPDUS().isEmpty());
    // A closed port gives an empty string, the same as a command that ended in an error, and not
    // the missing value that stands for a file the card does not have.
    EXPECT_EQ(modem.device().readMSISDNFromSIM(), QString());
}

}  // namespace
