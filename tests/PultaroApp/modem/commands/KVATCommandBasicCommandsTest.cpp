// The command catalogue: each factory's exact line and settings with a sample
// answer its typed parser reads, refused arguments, masking, and a few
// commands run against the modem simulator.
#include <gtest/gtest.h>

#include <functional>

#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"
#include "PultaroApp/modem/port/ATLogString.h"
#include "PultaroApp/modem/commands/ATPatternCache.h"
#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/answers/FacilityLockAnswer.h"
#include "PultaroApp/modem/answers/FunctionalityAnswer.h"
#include "PultaroApp/modem/answers/HomeZoneAnswer.h"
#include "PultaroApp/modem/answers/IdentityAnswers.h"
#include "PultaroApp/modem/answers/OperatorAnswer.h"
#include "PultaroApp/modem/answers/OperatorListAnswer.h"
#include "PultaroApp/modem/answers/PhonebookAnswer.h"
#include "PultaroApp/modem/answers/PinStatusAnswer.h"
#include "PultaroApp/modem/answers/RegistrationAnswer.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"
#include "PultaroApp/modem/answers/UssdAnswer.h"
#include "platform/pattern/PatternFunctions.h"

namespace {

using namespace modemtest;
using Commands = KVATCommandBasicCommands;

// Rows that name no terminator expect this one, and the parts of the composites are compared with
// it as well.
const QString kBasic = KVATCommand::kBasicATTerminatorRegex;

// A sample answer to a row's command as a modem gives it, and what the
// typed parser the device reads that answer with must take out of it.
struct Reading {
    // Null goes together with an empty reads function, for the rows written with {} that have no
    // answer to check.
    const char* answer = nullptr;
    std::function<bool(const QString& answer)> reads;
};

// The expected text, timeout and retries are written out in each row rather than taken from the
// factories, so a changed default in a factory shows up as a failed row.
struct CatalogueCase {
    const char* name;
    // The row holds a function instead of a finished command, so the command is built when its
    // test runs and not when the table is registered.
    std::function<std::shared_ptr<KVATCommand>()> make;
    QString text;
    int timeout;
    int retries;
    Reading reading;
    QString terminator = kBasic;
    bool capturesRead = false;  // the device reads the captures of the command's pattern
};

class KVATCommandCatalogue : public ::testing::TestWithParam<CatalogueCase> {};

// The same row checks both directions: the line that goes out with its settings, and the sample
// answer that comes back through the typed parser. A change to a command that alters its answer
// format therefore needs its reading changed in the same row.
TEST_P(KVATCommandCatalogue, BuildsTheExactCommandWhoseAnswerItsParserReads) {
    const CatalogueCase& c = GetParam();
    const std::shared_ptr<KVATCommand> command = c.make();
    // A factory can return null for arguments it refuses, so this guards the dereferences below.
    ASSERT_TRUE(command);
    EXPECT_EQ(command->commandString(), c.text);
    EXPECT_EQ(command->timeout(), c.timeout);
    EXPECT_EQ(command->retries(), c.retries);
    // The terminator decides when an answer counts as complete. Commands with a network answer
    // after the OK need another one than the basic terminator, which is why the USSD rows name
    // theirs.
    EXPECT_EQ(command->terminationRegex(), c.terminator);
    // The equality works both ways: a row without capturesRead fails if its command has a parsing
    // pattern, and the row that sets it fails if the pattern is gone.
    EXPECT_EQ(command->responseParsingRegex().isEmpty(), !c.capturesRead)
        << "a pattern runs on the answer only where something reads its captures";
    // An empty std::function throws when it is called, so rows without a reading have to be
    // skipped; their answer pointer is null too.
    if (c.reading.reads) EXPECT_TRUE(c.reading.reads(QString::fromLatin1(c.reading.answer))) << c.reading.answer;
}

void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

namespace answers = pn::answers;

const Reading kPinStatus{"AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", [](const QString& answer) {
                             // The sample begins with the echo of the command, which holds "+CPIN"
                             // as well, so the parser has to find the answer line behind it.
                             const auto status = answers::parsePinStatus(answer);
                             return status && status->code == "SIM PIN";
                         }};

// The parsers for the identity commands share one signature, so a plain function pointer is
// enough. The lambda keeps only the pointers to answer and value, which is fine for string
// literals because they live as long as the program; a temporary buffer passed here would be gone
// by the time the test runs.
Reading identity(const char* answer, std::optional<QString> (*parse)(const QString&), const char* value) {
    // A parser that finds nothing returns nullopt, which compares unequal to any string, so no
    // separate check for a missing value is needed.
    return {answer, [parse, value](const QString& text) { return parse(text) == QString::fromLatin1(value); }};
}

// Generic access: the selected file's response data, then 0x90 0x00.
const Reading kCsim{"\r\n+CSIM: 8,\"62039000\"\r\n\r\nOK\r\n", [](const QString& answer) {
                        const auto sim = answers::parseGenericSimAccess(answer);
                        // The 8 in the sample counts hex digits: 6203 is the data and the last
                        // four digits, 9000, are the two status words. The data must come back
                        // without them.
                        return sim && sim->sw1 == 0x90 && sim->data == QByteArray::fromHex("6203");
                    }};

// The OK comes before the +CUSD line here, because the modem accepts the request first and the
// network answers later. The parser has to look past that OK.
const Reading kUssd{"\r\nOK\r\n\r\n+CUSD: 0,\"Saldo 5\",15\r\n", [](const QString& answer) {
                        const auto ussd = answers::parseUssdResponse(answer);
                        return ussd && ussd->status == 0 && ussd->text == "Saldo 5" && ussd->dcs == 15;
                    }};

// data is written as hex and compared as bytes, so the case of its digits does not matter. The
// status has to be a success as well, because a failed read can carry the same data.
Reading restrictedRead(const char* answer, const char* data) {
    return {answer, [data](const QString& text) {
                const auto sim = answers::parseSimAccess(text);
                return sim && sim->isSuccess() && sim->data == QByteArray::fromHex(data);
            }};
}

// The zone record is read through the command's captures.
const Reading kCurrentZone{
    "\r\n+CRSM: 144,0,\"01416C7068610AFFFFFFFFFFFFFFFFFFFF\"\r\n\r\nOK\r\n", [](const QString& answer) {
        // The pattern comes from the command itself, so this reading breaks when the capture names
        // or the pattern no longer fit what currentZoneFromRecord needs.
        const QString pattern = Commands::sendUpdateCurrentZone()->responseParsingRegex();
        const auto captures = pn::ATExtractAllMatches(pattern, answer, true).parsed;
        // Without a match there are no captures, and the row fails here instead of passing empty
        // values on.
        if (!captures) return false;
        // The sample record starts with 01, goes on with 416C7068610A and is filled up with FF.
        // The zone must come out as just the middle part, without the first octet and the filling.
        const answers::CurrentZone zone = answers::currentZoneFromRecord(
            captures->value("current_zone_raw").toString(), captures->value("flags").toString());
        return zone.isHomeZone && zone.zone == "416C7068610A";
    }};

// The three registration rows differ in the name of their answer line, +CREG, +CGREG or +CEREG,
// and domain tells the parser which of them to read. The status is the second number: "2,5" gives
// 5 and "0,1" gives 1.
Reading registration(const char* answer, answers::RegistrationDomain domain, int stat) {
    return {answer, [domain, stat](const QString& text) {
                const auto read = answers::parseRegistrationRead(text, domain);
                return read && read->stat == stat;
            }};
}

// The last argument turns each row's name into the name of its test, so names must be unique and
// made of letters and digits. In the ussdPacked row, encoding 4 packs "*100#" into aa180c3602: "*"
// is 0x2A, and the lowest bit of "1", 0x31, fills the top bit of the first octet, giving 0xAA. The
// coding scheme in the line stays 15 either way.
INSTANTIATE_TEST_SUITE_P(
    Factories, KVATCommandCatalogue,
    ::testing::Values(
        CatalogueCase{"updatePinStatus", [] { return Commands::updatePinStatusCommand(); }, "AT+CPIN?", 20, 10,
                      kPinStatus},
        CatalogueCase{
            "sendPin", [] { return Commands::sendPinCommandWithCode("1234"); }, "AT+CPIN=1234", 1, 10, {}},
        CatalogueCase{"enablePin",
                      [] { return Commands::sendEnablePinCommand("1234"); },
                      "AT+CLCK=\"SC\",1,\"1234\"",
                      1,
                      10,
                      {}},
        CatalogueCase{"disablePin",
                      [] { return Commands::sendDisablePinCommand("12345678"); },
                      "AT+CLCK=\"SC\",0,\"12345678\"",
                      1,
                      10,
                      {}},
        CatalogueCase{"changePin",
                      [] { return Commands::sendChangeOldPinCommand("1234", "98765"); },
                      "AT+CPWD=\"SC\",\"1234\",\"98765\"",
                      1,
                      10,
                      {}},
        CatalogueCase{"pinEnabledStatus", [] { return Commands::updatePinEnabledStatusCommand(); },
                      "AT+CLCK=\"SC\",2", 1, 10,
                      Reading{"\r\n+CLCK: 1\r\n\r\nOK\r\n",
                              [](const QString& answer) { return answers::parseFacilityLockStatus(answer) == true; }}},
        CatalogueCase{"puk",
                      [] { return Commands::sendPukCommandWithCode("12345678", "4321"); },
                      "AT+CPIN=\"12345678\",\"4321\"",
                      1,
                      10,
                      {}},
        CatalogueCase{"radioOn", [] { return Commands::sendEnableRadioCommand(); }, "AT+CFUN=1", 1, 10, {}},
        CatalogueCase{
            "radioOff", [] { return Commands::sendDisableRadioCommand(); }, "AT+CFUN=0", 10, 10, {}},
        CatalogueCase{"automaticCarrier",
                      [] { return Commands::sendchangeToCarrierCommand(std::nullopt); },
                      "AT+COPS=0",
                      50,
                      10,
                      {}},
        CatalogueCase{"manualCarrier",
                      [] {
                          // The technology becomes the fourth field of the line. The next row
                          // leaves it out of the map, and then the field and its comma must be
                          // missing as well, not sent as an empty value.
                          return Commands::sendchangeToCarrierCommand(
                              QVariantMap{{"numericId", "99901"}, {"technology", 2}});
                      },
                      "AT+COPS=1,2,\"99901\",2",
                      50,
                      10,
                      {}},
        CatalogueCase{"manualCarrierWithoutTechnology",
                      [] { return Commands::sendchangeToCarrierCommand(QVariantMap{{"numericId", "99901"}}); },
                      "AT+COPS=1,2,\"99901\"",
                      50,
                      10,
                      {}},
        CatalogueCase{"imsi", [] { return Commands::sendGetIMSICommand(); }, "AT+CIMI", 1, 10,
                      identity("AT+CIMI\r\r\n999010123456789\r\n\r\nOK\r\n", answers::parseImsi, "999010123456789")},
        CatalogueCase{"signal", [] { return Commands::sendUpdateSignalLevelCommand(); }, "AT+CSQ", 1, 10,
                      Reading{"\r\n+CSQ: 17,99\r\n\r\nOK\r\n",
                              [](const QString& answer) {
                                  // "17,99" has to be split in this order: the first number is the
                                  // signal strength and the second the error rate, both returned
                                  // as the modem sent them.
                                  const auto quality = answers::parseSignalQuality(answer);
                                  return quality && quality->rssi == 17 && quality->ber == 99;
                              }}},
        CatalogueCase{"networkInfo",
                      [] { return Commands::sendUpdateNetworkInfoCommand(); },
                      "AT+COPS=3,2",
                      20,
                      10,
                      {}},
        CatalogueCase{"networkInfoV2",
                      [] { return Commands::sendUpdateNetworkInfoCommandv2(); },
                      "AT+COPS=3,0",
                      1,
                      10,
                      {}},
        CatalogueCase{"networkInfoBasic", [] { return Commands::sendUpdateNetworkInfoBasicCommand(); }, "AT+COPS?",
                      1, 10,
                      Reading{"\r\n+COPS: 0,2,\"99901\",7\r\n\r\nOK\r\n",
                              [](const QString& answer) {
                                  // The fields of "0,2,"99901",7" are mode, format, operator and
                                  // access technology. The format is checked because it tells
                                  // whether the operator field holds a name or, as with 2, a
                                  // numeric code.
                                  const auto selection = answers::parseOperatorSelection(answer);
                                  return selection && selection->format == 2 && selection->oper == "99901" &&
                                         selection->accessTechnology == 7;
                              }}},
        CatalogueCase{"registration", [] { return Commands::sendUpdateNetworkRegistrationCommand(); }, "AT+CREG?",
                      1, 10,
                      registration("\r\n+CREG: 2,5,\"00A1\",\"1B2C\"\r\n\r\nOK\r\n",
                                   answers::RegistrationDomain::Circuit, 5)},
        CatalogueCase{"registrationBasic", [] { return Commands::sendUpdateNetworkRegistrationBasicCommand(); },
                      "AT+CGREG?", 1, 10,
                      registration("\r\n+CGREG: 0,1\r\n\r\nOK\r\n", answers::RegistrationDomain::Packet, 1)},
        CatalogueCase{"registrationEps", [] { return Commands::sendUpdateEpsRegistrationCommand(); }, "AT+CEREG?",
                      1, 10, registration("\r\n+CEREG: 0,1\r\n\r\nOK\r\n", answers::RegistrationDomain::Eps, 1)},
        CatalogueCase{"radioStatus", [] { return Commands::sendUpdateRadioStatusCommand(); }, "AT+CFUN?", 1, 10,
                      Reading{"\r\n+CFUN: 1\r\n\r\nOK\r\n",
                              [](const QString& answer) { return answers::parseFunctionality(answer) == 1; }}},
        CatalogueCase{"model", [] { return Commands::sendGetDeviceModelCommand(); }, "AT+CGMM", 1, 10,
                      identity("AT+CGMM\r\r\nMS2372\r\n\r\nOK\r\n", answers::parseModel, "MS2372")},
        CatalogueCase{"vendor", [] { return Commands::sendGetDeviceVendorCommand(); }, "AT+CGMI", 1, 10,
                      identity("\r\n+CGMI: Norvane Devices\r\n\r\nOK\r\n", answers::parseManufacturer,
                               "Norvane Devices")},
        CatalogueCase{"firmware", [] { return Commands::sendGetDeviceFirmwareCommand(); }, "AT+CGMR", 1, 10,
                      identity("\r\n21.110.99.00.00\r\n\r\nOK\r\n", answers::parseRevision, "21.110.99.00.00")},
        CatalogueCase{"imei", [] { return Commands::sendGetDeviceIMEICommand(); }, "AT+GSN", 1, 10,
                      identity("\r\n356938035643809\r\n\r\nOK\r\n", answers::parseImei, "356938035643809")},
        // The length counts the APDU's digits, whatever the APDU.
        CatalogueCase{"simSelect", [] { return Commands::sendReadSimFile_Select("00A40804047F436F02"); },
                      "AT+CSIM=18,\"00A40804047F436F02\"", 1, 10, kCsim},
        CatalogueCase{"simSelectShorter", [] { return Commands::sendReadSimFile_Select("00A40004023F00"); },
                      "AT+CSIM=14,\"00A40004023F00\"", 1, 10, kCsim},
        CatalogueCase{"simRead", [] { return Commands::sendReadSimFile_Read("00B0000009"); },
                      "AT+CSIM=10,\"00B0000009\"", 1, 10, kCsim},
        CatalogueCase{"prepayUKSelect",
                      [] { return Commands::send_Select_ReadSimFilePrePayUKCommand(); },
                      "AT+CSIM=18,\"00A40804047F106F40\"",
                      1,
                      10,
                      {}},
        CatalogueCase{"prepayUKRead",
                      [] { return Commands::send_Read_ReadSimFilePrePayUKCommand(); },
                      "AT+CSIM=10,\"00B2010400\"",
                      1,
                      10,
                      {}},
        CatalogueCase{"ussd",
                      [] { return Commands::sendUSSDCommandWithCode("*100#"); },
                      "AT+CUSD=1,\"*100#\",15",
                      10,
                      1,
                      kUssd,
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"ussd15",
                      [] { return Commands::sendUSSDCommandWithCode("*100#", 15); },
                      "AT+CUSD=1,\"*100#\",15",
                      10,
                      1,
                      kUssd,
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"ussdPacked",
                      [] { return Commands::sendUSSDCommandWithCode("*100#", 4); },
                      "AT+CUSD=1,\"aa180c3602\",15",
                      10,
                      1,
                      kUssd,
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"mobilityActivate",
                      [] { return Commands::sendactivateMobilityPlanSession(); },
                      "AT+CUSD=1,\"*127*0*0#\",15",
                      60,
                      0,
                      {},
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"mobilityStatus",
                      [] { return Commands::sendrequestMobilityPlanSessionStatus(); },
                      "AT+CUSD=1,\"*127*0*7#\",15",
                      60,
                      0,
                      {},
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"mobilityKey",
                      [] { return Commands::sendRequestMobilityPlanSessionKey(); },
                      "AT+CUSD=1,\"*127*0*5#\",15",
                      60,
                      1,
                      {},
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"mobilityKeyPacked",
                      [] { return Commands::sendRequestMobilityPlanSessionKey(true); },
                      "AT+CUSD=1,\"aa98eca682a96a23\",15",
                      60,
                      1,
                      {},
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"searchCarriers", [] { return Commands::searchCarriers(); }, "AT+COPS=?", 120, 0,
                      Reading{"\r\n+COPS: (2,\"Norvane\",\"Norv\",\"99901\",7),(1,\"Other Net\",\"Other\",\"99902\")"
                              ",,(0-4),(0-2)\r\n\r\nOK\r\n",
                              [](const QString& answer) {
                                  // The groups (0-4) and (0-2) behind the empty field list
                                  // supported modes and formats and must not be counted as
                                  // operators, so the size is exactly 2. The second operator has
                                  // no fifth field, which the parser reports as -1 rather than as
                                  // technology 0, a value a modem can really send.
                                  const auto operators = answers::parseOperatorList(answer);
                                  return operators && operators->size() == 2 && operators->at(0).stat == 2 &&
                                         operators->at(0).shortName == "Norv" &&
                                         operators->at(0).accessTechnology == 7 &&
                                         operators->at(1).numeric == "99902" &&
                                         operators->at(1).accessTechnology == -1;
                              }}},
        CatalogueCase{"currentZone", [] { return Commands::sendUpdateCurrentZone(); }, "AT+CRSM=176,28486,0,0,17",
                      60, 0, kCurrentZone, kBasic, true},
        CatalogueCase{"daxContract", [] { return Commands::readDAXContractInfo(); }, "AT+CRSM=176,28478,0,0,1", 60,
                      0, restrictedRead("\r\n+CRSM: 144,0,\"10\"\r\n\r\nOK\r\n", "10")},
        CatalogueCase{"multiZone", [] { return Commands::sendMultiZoneEnabledSim(); }, "AT+CRSM=176,28472,0,0,5",
                      60, 0, restrictedRead("\r\n+CRSM: 144,0,\"4000000001\"\r\n\r\nOK\r\n", "4000000001")},
        CatalogueCase{"uicc", [] { return Commands::sendGetUICCNumber(); }, "AT+CRSM=176,12258,0,0,10", 20, 0,
                      restrictedRead("\r\n+CRSM: 144,0,\"98101430121181157002\"\r\n\r\nOK\r\n",
                                     "98101430121181157002")},
        CatalogueCase{
            "phonebookToSim", [] { return Commands::sendSetPhonebookToSim(); }, "AT+CPBS=\"SM\"", 5, 0, {}},
        CatalogueCase{"phonebookRange", [] { return Commands::sendGetPhonebookContacts(); }, "AT+CPBR=?", 5, 0,
                      Reading{"\r\n+CPBR: (1-250),40,14\r\n\r\nOK\r\n",
                              [](const QString& answer) {
                                  // Only the index range is checked; 40 and 14 follow it in the
                                  // answer. The entries row below uses the same bounds, 1 and 250,
                                  // as its arguments.
                                  const auto range = answers::parsePhonebookRange(answer);
                                  return range && range->first == 1 && range->last == 250;
                              }}},
        CatalogueCase{"phonebookEntries",
                      [] { return Commands::sendGetPhonebookContact(1, 250); },
                      "AT+CPBR=1,250",
                      5,
                      0,
                      {}},
        CatalogueCase{"characterSet",
                      [] { return Commands::sendSetCodificacionTo("UCS2"); },
                      "AT+CSCS=\"UCS2\"",
                      5,
                      0,
                      {}},
        CatalogueCase{"simMemory",
                      [] { return Commands::sendInitializeSIMMemory(); },
                      "AT+CPMS=\"SM\",\"SM\",\"SM\"",
                      5,
                      0,
                      {}},
        CatalogueCase{"balanceCZ",
                      [] { return Commands::sendRequestBalanceServiceCZ(); },
                      "AT+CUSD=1,\"*104*#\",15",
                      60,
                      0,
                      {},
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"rechargeCZ",
                      [] { return Commands::sendRequestRechargeServiceCZ("12345678901234"); },
                      "AT+CUSD=1,\"*102*12345678901234#\",15",
                      60,
                      0,
                      {},
                      Commands::kUssdTerminatorRegex},
        CatalogueCase{"deleteMessage", [] { return Commands::deleteMessageCommand(7); }, "at+cmgd=7", 15, 4, {}},
        CatalogueCase{"prepayPostpay", [] { return Commands::sendPrepayPostpayCR(); }, "AT+CRSM=176,28478,0,0,1",
                      60, 0, restrictedRead("\r\n+CRSM: 144,0,\"01\"\r\n\r\nOK\r\n", "01")}),
    [](const auto& test) { return std::string(test.param.name); });

// The expected settings of one command within a composite; the order of a list of these is the
// order of sending.
struct PartCase {
    QString text;
    int timeout;
    int retries;
    QString terminator;
};

// The function has to return void because ASSERT_EQ leaves it with a plain return. That ends only
// this helper, so the calling test carries on after a wrong number of parts.
void expectParts(const KVCompositeATCommand& composite, const std::vector<PartCase>& parts) {
    // Both lists are indexed together below, so different sizes must stop the loop before it
    // starts.
    ASSERT_EQ(composite.commands().size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const KVATCommand& part = *composite.commands()[i];
        // The index is printed with each mismatch, since the parts carry no name.
        EXPECT_EQ(part.commandString(), parts[i].text) << i;
        EXPECT_EQ(part.timeout(), parts[i].timeout) << i;
        EXPECT_EQ(part.retries(), parts[i].retries) << i;
        EXPECT_EQ(part.terminationRegex(), parts[i].terminator) << i;
    }
}

TEST(KVATCommandCatalogue, BuildsTheSmsComposites) {
    auto service = Commands::sendInitializeSMSService();
    // The criteria and the forced execution are checked together because both decide how far a
    // composite runs: this one is forced, whereas the reading and sending composites stop at the
    // first failure and are not.
    EXPECT_EQ(service->criteria(), KVCompositeATCommand::kStopAtFirstSuccess);
    EXPECT_TRUE(service->forceExecution());
    // A composite has no command line of its own, only those of its parts, so it returns this
    // fixed placeholder.
    EXPECT_EQ(service->commandString(), "<composite>");
    expectParts(*service, {{"AT+CSMS=0", 5, 0, kBasic}, {"AT+CMGF=0", 5, 0, kBasic},
                           {"AT+CNMI=0,0,0,0,0", 5, 0, kBasic}});

    auto read = Commands::readPDUSCommand();
    // Both listings belong to one read, so a failure of the first ends the composite before the
    // second is sent.
    EXPECT_EQ(read->criteria(), KVCompositeATCommand::kStopAtFirstFailure);
    EXPECT_FALSE(read->forceExecution());
    expectParts(*read, {{"at+cmgl=0", 15, 4, kBasic}, {"at+cmgl=1", 15, 4, kBasic}});
}

TEST(KVATCommandCatalogue, CountsTheSmsLengthAfterTheServiceCentrePart) {
    // 23 octets each: without a service-centre part, and with one of seven octets.
    const std::vector<std::pair<QString, int>> cases = {
        {"0011000B919999999999F90000AA0A4E6F727661746F6E", 22},
        {"07919999999999F911000B919999999999F90000AA014E", 15},
    };
    // The first octet of a PDU gives the length of the service-centre part, and AT+CMGS counts
    // neither that part nor the octet itself. With 00 the count is 23 - 1 = 22; with 07 it is 23 -
    // 1 - 7 = 15.
    for (const auto& [pdu, length] : cases) {
        // This holds the samples to 46 digits, that is 23 octets, on which the two expected
        // lengths rest.
        ASSERT_EQ(pdu.size(), 46);
        auto send = Commands::sendPDUCommandWithContent(pdu);
        ASSERT_TRUE(send) << pdu.toStdString();
        // The PDU may only follow once the modem has shown its prompt. If the first part fails,
        // writing the PDU would put message data where the modem expects a command.
        EXPECT_EQ(send->criteria(), KVCompositeATCommand::kStopAtFirstFailure);
        EXPECT_FALSE(send->forceExecution());
        // The first part succeeds on the prompt and not on an OK, because the modem sends no final
        // result until it has the message.
        EXPECT_EQ(send->commands().front()->successRegex(), Commands::kSmsPromptRegex);
        // Ctrl-Z, 0x1A, goes out together with the PDU and tells the modem that the message is
        // complete. Only then does the final result come, so the second part is back to the basic
        // terminator.
        expectParts(*send, {{QStringLiteral("at+cmgs=%1").arg(length), 15, 4, Commands::kSmsPromptTerminatorRegex},
                            {pdu + QChar(0x1A), 15, 4, kBasic}});
    }
}

TEST(KVATCommandCatalogue, UssdReadingEndsOnceTheNetworkAnswerIsIn) {
    const platform::Pattern terminator = pn::ATCachedPattern(Commands::kUssdTerminatorRegex);
    // An answer is whole once both the OK and a finished +CUSD line are in, whichever comes first.
    // OK alone is only the modem accepting the request, and a +CUSD line alone still has its OK to
    // come; stopping there would leave the rest to the next command. Errors end the reading at
    // once, since no network answer follows them. Bare hex has no closing quote, so only its line
    // end shows that it is complete.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"AT+CUSD=1,\"*100#\",15\r\r\nOK\r\n", false},
        {"\r\nOK\r\n\r\n+CUSD: 0,\"Saldo", false},
        {"\r\nOK\r\n\r\n+CUSD: 0,\"Saldo 5\",15\r\n", true},
        {"\r\nOK\r\n\r\n+CUSD: 1,\"1. Saldo\r\n2. Bonos\",15\r\n", true},
        {"\r\nOK\r\n\r\n+CUSD: 4\r\n", true},
        {"\r\n+CUSD: 0,\"Saldo 5\",15\r\n", false},
        {"\r\n+CUSD: 0,\"Saldo 5\",15\r\n\r\nOK\r\n", true},
        {"\r\nERROR\r\n", true},
        {"\r\n+CME ERROR: no network service\r\n", true},
        {"\r\nCOMMAND NOT SUPPORT\r\n", true},
        // A USB stick's bare packed hex, without a coding scheme.
        {"\r\nOK\r\n\r\n+CUSD: 0,D3E614\r\n", true},
        {"\r\n+CUSD: 0,D3E614,15\r\n\r\nOK\r\n", true},
        {"\r\nOK\r\n\r\n+CUSD: 0,D3E6", false},
    };
    for (const auto& [answer, whole] : cases) {
        EXPECT_EQ(platform::matchesPattern(QString::fromLatin1(answer), terminator), whole) << answer;
    }
    // The prompt has no line end, so the pattern must accept "> " at the end of what was read. It
    // must also accept errors, or a refused AT+CMGS would keep waiting for a prompt until the
    // timeout. The echo alone is not enough to go on.
    const platform::Pattern prompt = pn::ATCachedPattern(Commands::kSmsPromptTerminatorRegex);
    EXPECT_TRUE(platform::matchesPattern(QStringLiteral("at+cmgs=22\r\r\n> "), prompt));
    EXPECT_TRUE(platform::matchesPattern(QStringLiteral("\r\n+CMS ERROR: 304\r\n"), prompt));
    EXPECT_TRUE(platform::matchesPattern(QStringLiteral("\r\nCOMMAND NOT SUPPORT\r\n"), prompt));
    EXPECT_FALSE(platform::matchesPattern(QStringLiteral("at+cmgs=22\r"), prompt));
}

TEST(KVATCommandCatalogue, UssdCarriesItsWriteEncoding) {
    // The encoding travels in userInfo because the command line does not show it: both encodings
    // send coding scheme 15. Without an argument the default is 15, plain text.
    EXPECT_EQ(Commands::sendUSSDCommandWithCode("*100#")->userInfo(), (QVariantMap{{"write-encoding", 15}}));
    EXPECT_EQ(Commands::sendUSSDCommandWithCode("*100#", 4)->userInfo(),
              (QVariantMap{{"write-encoding", 4}}));
    Error error;
    // Only 15 and 4 are shown to give a command; 8 has to be refused with an error instead of
    // falling back to one of them.
    EXPECT_FALSE(Commands::sendUSSDCommandWithCode("*100#", 8, &error)) << "no command for another encoding";
    EXPECT_EQ(error.code, Commands::kInvalidArgumentErrorCode);
}

// The factories return pointers to different types, single commands and composites, so each row
// reduces its result to a bool with !! and one signature fits them all.
struct RefusalCase {
    const char* name;
    std::function<bool(Error*)> make;  // true when a command came out
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class KVATCommandRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Two things must hold for a refusal: no command comes out, and the error is filled with domain,
// code and a description. Checking the error alone would miss a factory that reports a problem but
// still returns a usable command.
TEST_P(KVATCommandRefusals, RefusesArgumentsThatDoNotBelongInACommandLine) {
    Error error;
    EXPECT_FALSE(GetParam().make(&error));
    EXPECT_EQ(error.domain, Error::kKOVAErrorDomain);
    EXPECT_EQ(error.code, Commands::kInvalidArgumentErrorCode);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // The second call runs the same refusal without an error object, so a factory that writes
    // through the pointer unchecked would crash here.
    EXPECT_FALSE(GetParam().make(nullptr)) << "the error is optional";
}

// Several rows carry characters that would change the meaning of the line: a carriage return would
// end it and start a second command, a quote would close the argument early, and Ctrl-Z would end
// a message. Others break a length rule: the PDU 0791999999 announces seven octets of
// service-centre part, but only four follow the first octet.
INSTANTIATE_TEST_SUITE_P(
    Arguments, KVATCommandRefusals,
    ::testing::Values(
        RefusalCase{"pinTooShort", [](Error* e) { return !!Commands::sendPinCommandWithCode("123", e); }},
        RefusalCase{"pinTooLong",
                    [](Error* e) { return !!Commands::sendPinCommandWithCode("123456789", e); }},
        RefusalCase{"pinWithQuote", [](Error* e) { return !!Commands::sendEnablePinCommand("12\"4", e); }},
        RefusalCase{"pinWithCarriageReturn",
                    [](Error* e) { return !!Commands::sendDisablePinCommand("1234\rAT+CFUN=0", e); }},
        RefusalCase{
            "pinNotAscii",
            [](Error* e) { return !!Commands::sendPinCommandWithCode(QString::fromUtf8("١٢٣٤"), e); }},
        RefusalCase{"newPinBad",
                    [](Error* e) { return !!Commands::sendChangeOldPinCommand("1234", "12a4", e); }},
        RefusalCase{"pukTooShort",
                    [](Error* e) { return !!Commands::sendPukCommandWithCode("1234567", "1234", e); }},
        RefusalCase{"pukNewPinBad",
                    [](Error* e) { return !!Commands::sendPukCommandWithCode("12345678", "1", e); }},
        RefusalCase{"ussdLetters",
                    [](Error* e) { return !!Commands::sendUSSDCommandWithCode("*100#\"", e); }},
        RefusalCase{"ussdEmpty", [](Error* e) { return !!Commands::sendUSSDCommandWithCode("", 4, e); }},
        RefusalCase{
            "voucherCtrlZ",
            [](Error* e) { return !!Commands::sendRequestRechargeServiceCZ(QStringLiteral("12\x1a"), e); }},
        RefusalCase{
            "carrierWithLineFeed",
            [](Error* e) {
                // The line feed stands between digits, so a check that only trims the ends or
                // looks at the first characters would let it through.
                return !!Commands::sendchangeToCarrierCommand(QVariantMap{{"numericId", "999\n01"}}, e);
            }},
        RefusalCase{"characterSetWithQuote",
                    [](Error* e) { return !!Commands::sendSetCodificacionTo("UCS2\";+CFUN=0", e); }},
        RefusalCase{"apduNotHex", [](Error* e) { return !!Commands::sendReadSimFile_Select("00A4\"", e); }},
        RefusalCase{"apduOdd", [](Error* e) { return !!Commands::sendReadSimFile_Read("00B", e); }},
        RefusalCase{"pduWithCtrlZ",
                    [](Error* e) { return !!Commands::sendPDUCommandWithContent("0011\x1a", e); }},
        RefusalCase{"pduShorterThanItsServiceCentre",
                    [](Error* e) { return !!Commands::sendPDUCommandWithContent("0791999999", e); }},
        RefusalCase{"pduLongerThanAMessage",
                    [](Error* e) {
                        // 165 octets after an empty service-centre part: one more than a SUBMIT can hold.
                        return !!Commands::sendPDUCommandWithContent("00" + QString(330, u'A'), e);
                    }},
        RefusalCase{"carrierNotDigits",
                    [](Error* e) {
                        return !!Commands::sendchangeToCarrierCommand(QVariantMap{{"numericId", "9990A"}}, e);
                    }},
        RefusalCase{"carrierTooShort",
                    [](Error* e) {
                        // Four digits are one short of the smallest code, three for the country
                        // and two for the network.
                        return !!Commands::sendchangeToCarrierCommand(QVariantMap{{"numericId", "9990"}}, e);
                    }},
        RefusalCase{"messageIndexNegative", [](Error* e) { return !!Commands::deleteMessageCommand(-1, e); }}),
    [](const auto& test) { return std::string(test.param.name); });

// A numeric operator code is the MCC (3 digits) and the MNC (2 or 3), and some
// modems list a seventh digit: a selection takes back what the scan lists.
TEST(KVATCommandCatalogue, ACarrierIsChosenByAnyCodeTheScanLists) {
    // The three entries have codes of five, six and seven digits, one for each length a selection
    // has to accept.
    const auto scanned = pn::answers::parseOperatorList(QStringLiteral(
        "+COPS: (1,\"Net A\",\"A\",\"99901\",2),(1,\"Net B\",\"B\",\"310410\",7),(1,\"Claro AR\",\"Claro\","
        "\"7220310\",2)\r\nOK\r\n"));
    ASSERT_TRUE(scanned);
    // The count is asserted because the loop below would pass without checking anything if the
    // list were empty.
    ASSERT_EQ(scanned->size(), 3);
    for (const auto& entry : *scanned) {
        // The code goes in as the parser returned it, with no technology in the map, so the
        // expected line ends after the quoted code.
        const auto command = Commands::sendchangeToCarrierCommand(QVariantMap{{"numericId", entry.numeric}});
        ASSERT_TRUE(command) << entry.numeric.toStdString();
        EXPECT_EQ(command->commandString(), QStringLiteral("AT+COPS=1,2,\"%1\"").arg(entry.numeric));
    }
    // Four and eight digits lie just outside the accepted lengths of five to seven. The last entry
    // is made of Arabic-Indic digits, which Unicode classes as digits too, so the check has to
    // compare with ASCII 0 to 9.
    for (const char* refused : {"9990", "72203101", "9990A", "", "99 901", "٩٩٩٠١"}) {
        // A new error for each code, so that a value left by the previous round cannot satisfy the
        // check of this one.
        Error error;
        EXPECT_FALSE(Commands::sendchangeToCarrierCommand(QVariantMap{{"numericId", QString::fromUtf8(refused)}},
                                                          &error))
            << refused;
        EXPECT_EQ(error.code, Commands::kInvalidArgumentErrorCode) << refused;
    }
}

struct MaskingCase {
    const char* name;
    std::function<std::shared_ptr<KVATCommand>()> make;
    const char* shown;  // the command line as logs show it
};

class KVATCommandMasking : public ::testing::TestWithParam<MaskingCase> {};

// Two separate paths into the logs are checked: the command's own loggable string, and the bytes
// written to the port, which are masked with the list from secrets(). A factory that masks the
// first but leaves its PIN out of the list fails at the second.
TEST_P(KVATCommandMasking, MasksPinsAndPuksInWhatLogsShow) {
    const std::shared_ptr<KVATCommand> command = GetParam().make();
    ASSERT_TRUE(command);
    const std::string shown = GetParam().shown;
    EXPECT_EQ(command->loggableCommandString().toStdString(), shown);
    // The port writes the line with a carriage return at its end. ATLogString makes that visible
    // as a backslash and an r, which is why the expected text gets two extra characters.
    const QByteArray written = command->commandString().toLatin1() + '\r';
    EXPECT_EQ(ATLogString(written, command->secrets()), shown + "\\r");
}

// Rows where one secret contains the other guard the order of masking. With "1234" replaced first,
// "12345678" would turn into "****5678" and show half of the new PIN; with "3456" first, the PUK
// would keep its first and last two digits. The mask is four stars whatever the length, so it does
// not give the length away.
INSTANTIATE_TEST_SUITE_P(
    Commands, KVATCommandMasking,
    ::testing::Values(
        MaskingCase{"pin", [] { return Commands::sendPinCommandWithCode("2468"); }, "AT+CPIN=****"},
        MaskingCase{"enablePin", [] { return Commands::sendEnablePinCommand("2468"); },
                    "AT+CLCK=\"SC\",1,\"****\""},
        MaskingCase{"changePin", [] { return Commands::sendChangeOldPinCommand("2468", "1357"); },
                    "AT+CPWD=\"SC\",\"****\",\"****\""},
        MaskingCase{"changeToPinStartingWithTheOld",
                    [] { return Commands::sendChangeOldPinCommand("1234", "12345678"); },
                    "AT+CPWD=\"SC\",\"****\",\"****\""},
        MaskingCase{"changeToPinEndingWithTheOld",
                    [] { return Commands::sendChangeOldPinCommand("5678", "12345678"); },
                    "AT+CPWD=\"SC\",\"****\",\"****\""},
        MaskingCase{"puk", [] { return Commands::sendPukCommandWithCode("87654321", "1357"); },
                    "AT+CPIN=\"****\",\"****\""},
        MaskingCase{"pukHoldingTheNewPin",
                    [] { return Commands::sendPukCommandWithCode("12345678", "3456"); },
                    "AT+CPIN=\"****\",\"****\""},
        MaskingCase{"noSecret", [] { return Commands::sendGetIMSICommand(); }, "AT+CIMI"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KVATCommandMasking, LeavesNoPartOfOverlappingSecrets) {
    // The two secrets share "34": masking either one first would break up the other and leave two
    // of its digits. All covered characters have to be found first and then replaced as one
    // stretch.
    EXPECT_EQ(pn::ATMaskSecrets("pin 123456 end", {"1234", "3456"}).toStdString(), "pin **** end");
    // "11" occurs at the first and at the second position, and the two overlap. A search that
    // continues behind each match would find only the first and leave "****1".
    EXPECT_EQ(pn::ATMaskSecrets("111", {"11"}).toStdString(), "****");
    // Matches that do not touch get a mask each. The empty secret has to be skipped, as an empty
    // string matches at every position.
    EXPECT_EQ(pn::ATMaskSecrets("2468 and 2468", {"2468", ""}).toStdString(), "**** and ****");
    EXPECT_EQ(ATLogString("x12345678y", {"1234", "12345678"}), "x****y");
}

// A command without a response gives an empty string, so the parsers can be called without a check
// of their own at each place.
QString answerOf(const KVATCommand& command) { return command.response().value_or(QString()); }

// The steps build on each other: the query sees the lock, the wrong PIN leaves it in place, the
// right one opens it, and the later queries need the opened SIM. They cannot be reordered.
TEST(KVATCommandCatalogue, UnlocksAndQueriesTheSimulatedModem) {
    // The script sets the PIN, switches the lock on and asks for error texts in words. The PIN
    // here must stay the same as the one sent below.
    SimulatedModem modem("pin 2468\npin-lock on\ncmee 2");
    ASSERT_TRUE(modem.port().open());
    auto status = Commands::updatePinStatusCommand();
    ASSERT_TRUE(modem.port().executeATCommand(status));
    EXPECT_EQ(answers::parsePinStatus(answerOf(*status))->code, "SIM PIN");
    // A wrong PIN must come back as a failed command, and the port must stay usable, since the
    // right PIN follows on the same connection.
    EXPECT_FALSE(modem.port().executeATCommand(Commands::sendPinCommandWithCode("1111")));
    EXPECT_TRUE(modem.port().executeATCommand(Commands::sendPinCommandWithCode("2468")));
    // The response is kept in the command object, so the second query uses a new one and cannot
    // read the answer of the first.
    auto again = Commands::updatePinStatusCommand();
    ASSERT_TRUE(modem.port().executeATCommand(again));
    EXPECT_EQ(answers::parsePinStatus(answerOf(*again))->request, answers::SimRequest::Ready);
    auto lock = Commands::updatePinEnabledStatusCommand();
    ASSERT_TRUE(modem.port().executeATCommand(lock));
    // Entering the PIN opens the SIM for this session but does not switch the lock off, so the
    // facility still reads as enabled.
    EXPECT_EQ(answers::parseFacilityLockStatus(answerOf(*lock)), true);
    auto imei = Commands::sendGetDeviceIMEICommand();
    ASSERT_TRUE(modem.port().executeATCommand(imei));
    // An unreadable IMEI becomes an empty string with size 0, so the check fails instead of
    // dereferencing nothing.
    EXPECT_EQ(answers::parseImei(answerOf(*imei)).value_or(QString()).size(), 15);
}

TEST(KVATCommandCatalogue, ListsEveryCarrierOfTheSearch) {
    // In the raw string the \r\n and \" sequences stay as written, backslashes included, and it is
    // the simulator that turns them into characters when it reads the script.
    SimulatedModem modem(
        R"(on AT+COPS=? reply "\r\n+COPS: (2,\"Norvane\",\"Norvane\",\"99901\",2),(1,\"Other Net\",\"Other\",\"99902\",0),(3,\"Barred-Net\",\"B_N\",\"99903\",0),,(0-4),(0-2)\r\n\r\nOK\r\n")");
    ASSERT_TRUE(modem.port().open());
    auto search = Commands::searchCarriers();
    ASSERT_TRUE(modem.port().executeATCommand(search));
    const auto carriers = answers::parseOperatorList(answerOf(*search));
    ASSERT_TRUE(carriers);
    // The answer has five groups in brackets, but the last two, behind the empty field, are ranges
    // and not operators.
    ASSERT_EQ(carriers->size(), 3);
    EXPECT_EQ(carriers->at(0).stat, 2);
    EXPECT_EQ(carriers->at(0).longName, "Norvane");
    EXPECT_EQ(carriers->at(0).numeric, "99901");
    EXPECT_EQ(carriers->at(0).accessTechnology, 2);
    // The hyphen and the underscore in the third entry must survive, and an operator with status 3
    // has to be listed like the others rather than filtered out by the parser.
    EXPECT_EQ(carriers->at(2).longName, "Barred-Net");
    EXPECT_EQ(carriers->at(2).shortName, "B_N");
}

}  // namespace
