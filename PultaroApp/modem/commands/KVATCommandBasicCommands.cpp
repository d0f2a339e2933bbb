/*
 * Builds AT command lines and wraps them in command objects with fitting time-outs, retry counts
 * and patterns; nothing is sent from here. Factories that check an argument call accepted() first
 * and return null on a refusal, then make() sets up the command, and secret() or a USSD terminator
 * is added where needed. The functions keep no state, but the modem does: the operator name
 * format, the selected SIM file, the phonebook and the message storage set by one command govern
 * later ones. Callers therefore have to queue such commands in the right order.
 */
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"

#include "PultaroApp/foundation/strings/Gsm7Text.h"
#include "PultaroApp/modem/commands/ATArgumentChecks.h"
#include "logcore/LCLogMacros.h"

namespace {

using Command = KVATCommandBasicCommands::Command;
using Composite = KVATCommandBasicCommands::Composite;

// Upper bound for the length that at+cmgs announces; the service-centre part is not counted in it.
constexpr int kMaxTpduOctets = 164;
constexpr int kHighestMessageIndex = 65535;

// A configured command; a retries or time-out of -1 keeps the default.
Command make(const QString& text, int timeout, int retries, const QString& parsing = {}) {
    // Zero is a real setting, not a default: 0 retries means the line is sent once, even if the
    // SIM is busy.
    Command command = KVATCommand::create(text);
    if (timeout >= 0) command->setTimeout(timeout);
    if (retries >= 0) command->setRetries(retries);
    command->setResponseParsingRegex(parsing);
    return command;
}

// The secrets are given as bare text, without the quotes the command line may put around them, so
// the same values can be masked in quoted and unquoted parameters.
Command secret(Command command, QStringList secrets) {
    command->setSecrets(std::move(secrets));
    return command;
}

// True when every check passed; otherwise logs and reports the first refusal.
bool accepted(std::initializer_list<QString> reasons, Error* error) {
    // An empty reason stands for a passed check. All checks have already run when the list is
    // built; the order decides only which refusal is reported, so with a bad old PIN and a bad new
    // one the old PIN's reason is given.
    for (const QString& reason : reasons) {
        if (reason.isEmpty()) continue;
        LC_LOG_VERBOSE("AT command refused: %s", qPrintable(reason));
        if (error) {
            *error = Error{Error::kKOVAErrorDomain,
                           KVATCommandBasicCommands::kInvalidArgumentErrorCode,
                           {{Error::kLocalizedDescriptionKey, reason}}};
        }
        return false;
    }
    return true;
}

// Nothing is escaped: the text lands in the command line as it is, so argument checks have to come
// before this call.
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Read until the network's answer is in, within the time-out.
Command ussd(const QString& code, bool packed) {
    Command command =
        make(QStringLiteral("AT+CUSD=1,%1,15").arg(quoted(packed ? pn::hexGSM7String(code) : code)), 60, 0);
    // The basic terminator would end the read at "OK", which can arrive well before the network's
    // "+CUSD:" line.
    command->setTerminationRegex(KVATCommandBasicCommands::kUssdTerminatorRegex);
    // Records how the code was written, and the completion carries it to the finalization. A later
    // setUserInfo() replaces the whole map, so a caller adding keys must keep this one if it is
    // needed.
    command->setUserInfo(QVariantMap{{KVATCommandBasicCommands::kWriteEncodingKey, packed ? 4 : 15}});
    return command;
}

}  // namespace

Command KVATCommandBasicCommands::updatePinStatusCommand() {
    // Ten retries allow eleven tries. The pauses between them grow from 400 to 2200 ms and add up
    // to 13 s, on top of the reading time, while a starting SIM reports busy.
    return make(QStringLiteral("AT+CPIN?"), 20, 10);
}

Command KVATCommandBasicCommands::sendPinCommandWithCode(const QString& pin, Error* error) {
    if (!accepted({pn::ATCheckPin(pin)}, error)) return nullptr;
    // The retries do not use up the SIM's PIN attempts on a wrong PIN: main() sends the line again
    // only after a "SIM busy" answer, and a wrong PIN gets a different error.
    return secret(make(QStringLiteral("AT+CPIN=%1").arg(pin), 1, 10), {pin});
}

Command KVATCommandBasicCommands::sendEnablePinCommand(const QString& pin, Error* error) {
    if (!accepted({pn::ATCheckPin(pin)}, error)) return nullptr;
    // In AT+CLCK the number after "SC" is the mode: 1 turns the PIN request on, 0 turns it off and
    // 2 asks for its state. Only the query goes without the PIN.
    return secret(make(QStringLiteral("AT+CLCK=\"SC\",1,%1").arg(quoted(pin)), 1, 10), {pin});
}

Command KVATCommandBasicCommands::sendDisablePinCommand(const QString& pin, Error* error) {
    if (!accepted({pn::ATCheckPin(pin)}, error)) return nullptr;
    return secret(make(QStringLiteral("AT+CLCK=\"SC\",0,%1").arg(quoted(pin)), 1, 10), {pin});
}

Command KVATCommandBasicCommands::sendChangeOldPinCommand(const QString& oldPin, const QString& newPin,
                                                          Error* error) {
    if (!accepted({pn::ATCheckPin(oldPin), pn::ATCheckPin(newPin)}, error)) return nullptr;
    // Both PINs are registered, since the old one stays valid if the change fails.
    return secret(make(QStringLiteral("AT+CPWD=\"SC\",%1,%2").arg(quoted(oldPin), quoted(newPin)), 1, 10),
                  {oldPin, newPin});
}

Command KVATCommandBasicCommands::updatePinEnabledStatusCommand() {
    return make(QStringLiteral("AT+CLCK=\"SC\",2"), 1, 10);
}

Command KVATCommandBasicCommands::sendPukCommandWithCode(const QString& puk, const QString& newPin,
                                                         Error* error) {
    if (!accepted({pn::ATCheckPuk(puk), pn::ATCheckPin(newPin)}, error)) return nullptr;
    // With two parameters AT+CPIN takes the PUK first and the new PIN second; the order must not
    // be swapped, as a wrong PUK counts against the SIM's few attempts.
    return secret(make(QStringLiteral("AT+CPIN=%1,%2").arg(quoted(puk), quoted(newPin)), 1, 10),
                  {puk, newPin});
}

Command KVATCommandBasicCommands::sendEnableRadioCommand() {
    return make(QStringLiteral("AT+CFUN=1"), 1, 10);
}

Command KVATCommandBasicCommands::sendDisableRadioCommand() {
    return make(QStringLiteral("AT+CFUN=0"), 10, 10);
}

Command KVATCommandBasicCommands::sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier,
                                                             Error* error) {
    // No carrier at all means automatic selection. A carrier without a numeric id is a different
    // case: toString() yields empty text, and that goes to the check below.
    if (!carrier) return make(QStringLiteral("AT+COPS=0"), 50, 10);
    const QString numericId = carrier->value(kCarrierFieldNumericId).toString();
    if (!accepted({pn::ATCheckOperatorNumber(numericId)}, error)) return nullptr;
    // An operator listed without its access technology is chosen without one.
    bool hasTechnology = false;
    // The conversion flag is needed because 0 is a valid technology (GSM), while a missing entry
    // also converts to 0. For "00101" with technology 0 the line ends in "00101",0; with no
    // technology it ends after the id.
    const int technology = carrier->value(kCarrierFieldTechnology).toInt(&hasTechnology);
    if (!hasTechnology || technology < 0)
        return make(QStringLiteral("AT+COPS=1,2,%1").arg(quoted(numericId)), 50, 10);
    return make(QStringLiteral("AT+COPS=1,2,%1,%2").arg(quoted(numericId)).arg(technology), 50, 10);
}

Command KVATCommandBasicCommands::sendGetIMSICommand() { return make(QStringLiteral("AT+CIMI"), 1, 10); }

Command KVATCommandBasicCommands::sendUpdateSignalLevelCommand() {
    return make(QStringLiteral("AT+CSQ"), 1, 10);
}

Command KVATCommandBasicCommands::sendUpdateNetworkInfoCommand() {
    // Mode 3 only sets the format in which AT+COPS? names the operator, here numeric, and leaves
    // the registration alone.
    return make(QStringLiteral("AT+COPS=3,2"), 20, 10);
}

Command KVATCommandBasicCommands::sendUpdateNetworkInfoCommandv2() {
    // Format 0 is the long operator name. Whichever of the two format commands ran last decides
    // what sendUpdateNetworkInfoBasicCommand() gets back.
    return make(QStringLiteral("AT+COPS=3,0"), 1, 10);
}

Command KVATCommandBasicCommands::sendUpdateNetworkInfoBasicCommand() {
    return make(QStringLiteral("AT+COPS?"), 1, 10);
}

Command KVATCommandBasicCommands::sendUpdateNetworkRegistrationCommand() {
    // AT+CREG? covers circuit-switched registration, AT+CGREG? packet service and AT+CEREG? LTE; a
    // modem may be registered in one and not in another.
    return make(QStringLiteral("AT+CREG?"), 1, 10);
}

Command KVATCommandBasicCommands::sendUpdateNetworkRegistrationBasicCommand() {
    return make(QStringLiteral("AT+CGREG?"), 1, 10);
}

Command KVATCommandBasicCommands::sendUpdateEpsRegistrationCommand() {
    return make(QStringLiteral("AT+CEREG?"), 1, 10);
}

Command KVATCommandBasicCommands::sendUpdateRadioStatusCommand() {
    return make(QStringLiteral("AT+CFUN?"), 1, 10);
}

// The modem scans the radio bands before it answers, which can take minutes, hence the long
// time-out and no second try.
Command KVATCommandBasicCommands::searchCarriers() { return make(QStringLiteral("AT+COPS=?"), 120, 0); }

Command KVATCommandBasicCommands::sendGetDeviceModelCommand() {
    return make(QStringLiteral("AT+CGMM"), 1, 10);
}

Command KVATCommandBasicCommands::sendGetDeviceVendorCommand() {
    return make(QStringLiteral("AT+CGMI"), 1, 10);
}

Command KVATCommandBasicCommands::sendGetDeviceFirmwareCommand() {
    return make(QStringLiteral("AT+CGMR"), 1, 10);
}

Command KVATCommandBasicCommands::sendGetDeviceIMEICommand() { return make(QStringLiteral("AT+GSN"), 1, 10); }

Command KVATCommandBasicCommands::sendReadSimFile_Select(const QString& apdu, Error* error) {
    // Whole octets are required because the length sent with the APDU is taken straight from its
    // digit count.
    if (!accepted({pn::ATCheckHexOctets(apdu)}, error)) return nullptr;
    // The length counts the APDU's hexadecimal digits (18 for a SELECT by path of two files).
    return make(QStringLiteral("AT+CSIM=%1,%2").arg(apdu.size()).arg(quoted(apdu)), 1, 10);
}

Command KVATCommandBasicCommands::sendReadSimFile_Read(const QString& apdu, Error* error) {
    if (!accepted({pn::ATCheckHexOctets(apdu)}, error)) return nullptr;
    return make(QStringLiteral("AT+CSIM=%1,%2").arg(apdu.size()).arg(quoted(apdu)), 1, 10);
}

Command KVATCommandBasicCommands::send_Select_ReadSimFilePrePayUKCommand() {
    // SELECT by path from the master file: 7F10, then 6F40 (the MSISDN file).
    const QString apdu = QStringLiteral("00A40804047F106F40");
    return make(QStringLiteral("AT+CSIM=%1,%2").arg(apdu.size()).arg(quoted(apdu)), 1, 10);
}

// READ RECORD works on the currently selected file, so the matching SELECT command has to run
// first, with no other file selected in between. The fixed length 10 is the digit count of the
// APDU and must change along with it.
Command KVATCommandBasicCommands::send_Read_ReadSimFilePrePayUKCommand() {
    // READ RECORD 1, absolute mode.
    return make(QStringLiteral("AT+CSIM=10,%1").arg(quoted(QStringLiteral("00B2010400"))), 1, 10);
}

// Parsing happens only on success. An answer such as +CRSM: 144,0,"01414243" followed by OK gives
// flags "01" and current_zone_raw "414243". The first two digits must be decimal, otherwise the
// pattern finds nothing and there is no parsed response.
Command KVATCommandBasicCommands::sendUpdateCurrentZone() {
    // The device reads the record's "flags" and "current_zone_raw" captures.
    return make(
        QStringLiteral("AT+CRSM=176,28486,0,0,17"), 60, 0,
        QStringLiteral(R"re(\+CRSM: [0-9]*,[0-9]*,"(?<flags>[0-9][0-9])(?<current_zone_raw>[0-9ABCDEF]*)")re"
                       R"re([\r\n]*OK)re"));
}

Command KVATCommandBasicCommands::readDAXContractInfo() {
    return make(QStringLiteral("AT+CRSM=176,28478,0,0,1"), 60, 0);
}

Command KVATCommandBasicCommands::sendMultiZoneEnabledSim() {
    return make(QStringLiteral("AT+CRSM=176,28472,0,0,5"), 60, 0);
}

Command KVATCommandBasicCommands::sendGetUICCNumber() {
    return make(QStringLiteral("AT+CRSM=176,12258,0,0,10"), 20, 0);
}

// Sends the same line as readDAXContractInfo(), with the same time-out; the two differ only in
// name.
Command KVATCommandBasicCommands::sendPrepayPostpayCR() {
    return make(QStringLiteral("AT+CRSM=176,28478,0,0,1"), 60, 0);
}

Command KVATCommandBasicCommands::sendUSSDCommandWithCode(const QString& code, Error* error) {
    return sendUSSDCommandWithCode(code, -1, error);
}

Command KVATCommandBasicCommands::sendUSSDCommandWithCode(const QString& code, int encoding, Error* error) {
    if (encoding != -1 && encoding != 15 && encoding != 4) {
        // Called only for its logging and error filling; the reason is never empty, so the result
        // is known to be false.
        accepted({QStringLiteral("USSD encoding %1 is not supported").arg(encoding)}, error);
        return nullptr;
    }
    // The check sees the code as typed, before any packing turns it into hexadecimal digits.
    if (!accepted({pn::ATCheckUssdCode(code)}, error)) return nullptr;
    const bool packed = encoding == 4;
    // Unlike ussd(), this allows 10 s for the answer and one more try on a busy SIM, instead of 60
    // s and none.
    Command command =
        make(QStringLiteral("AT+CUSD=1,%1,15").arg(quoted(packed ? pn::hexGSM7String(code) : code)), 10, 1);
    command->setTerminationRegex(kUssdTerminatorRegex);
    command->setUserInfo(QVariantMap{{kWriteEncodingKey, packed ? 4 : 15}});
    return command;
}

Command KVATCommandBasicCommands::sendactivateMobilityPlanSession(bool packed) {
    return ussd(QStringLiteral("*127*0*0#"), packed);
}

Command KVATCommandBasicCommands::sendrequestMobilityPlanSessionStatus(bool packed) {
    return ussd(QStringLiteral("*127*0*7#"), packed);
}

Command KVATCommandBasicCommands::sendRequestMobilityPlanSessionKey(bool packed) {
    Command command = ussd(QStringLiteral("*127*0*5#"), packed);
    // Overrides the zero set by ussd(): one more try, 400 ms after a busy answer.
    command->setRetries(1);
    return command;
}

Command KVATCommandBasicCommands::sendRequestBalanceServiceCZ(bool packed) {
    return ussd(QStringLiteral("*104*#"), packed);
}

Command KVATCommandBasicCommands::sendRequestRechargeServiceCZ(const QString& code, Error* error, bool packed) {
    // Only the caller's part is checked; the surrounding service code is fixed. A code of 1234 is
    // sent as *102*1234#.
    if (!accepted({pn::ATCheckUssdCode(code)}, error)) return nullptr;
    return ussd(QStringLiteral("*102*%1#").arg(code), packed);
}

// Phonebook reads use whichever storage is selected, so this has to run before them if the SIM's
// contacts are wanted.
Command KVATCommandBasicCommands::sendSetPhonebookToSim() {
    return make(QStringLiteral("AT+CPBS=\"SM\""), 5, 0);
}

Command KVATCommandBasicCommands::sendGetPhonebookContacts() {
    // The test form returns the range of valid indexes rather than contacts; that range supplies
    // the limits for sendGetPhonebookContact().
    return make(QStringLiteral("AT+CPBR=?"), 5, 0);
}

Command KVATCommandBasicCommands::sendGetPhonebookContact(int first, int last) {
    return make(QStringLiteral("AT+CPBR=%1,%2").arg(first).arg(last), 5, 0);
}

Command KVATCommandBasicCommands::sendSetCodificacionTo(const QString& characterSet, Error* error) {
    if (!accepted({pn::ATCheckText(characterSet)}, error)) return nullptr;
    return make(QStringLiteral("AT+CSCS=%1").arg(quoted(characterSet)), 5, 0);
}

Composite KVATCommandBasicCommands::sendInitializeSMSService() {
    // Messages are found by polling: the modem is told not to announce them.
    return KVCompositeATCommand::create({make(QStringLiteral("AT+CSMS=0"), 5, 0), make(QStringLiteral("AT+CMGF=0"), 5, 0),
                                         make(QStringLiteral("AT+CNMI=0,0,0,0,0"), 5, 0)},
                                        KVCompositeATCommand::kStopAtFirstSuccess, true);
}

Command KVATCommandBasicCommands::sendInitializeSIMMemory() {
    // The three storages are for reading and deleting, for writing and sending, and for received
    // messages. Setting all of them to the SIM makes listed indexes and deleted ones refer to the
    // same place.
    return make(QStringLiteral("AT+CPMS=\"SM\",\"SM\",\"SM\""), 5, 0);
}

Composite KVATCommandBasicCommands::sendPDUCommandWithContent(const QString& pdu, Error* error) {
    if (!accepted({pn::ATCheckHexOctets(pdu)}, error)) return nullptr;
    // The length the modem wants counts the octets after the service-centre part.
    const int serviceCentreOctets = pdu.left(2).toInt(nullptr, 16);
    // The first octet gives the size of the service-centre part and is itself not counted. A PDU
    // of 30 digits is 15 octets: starting with 00 it gives 15 - 1 - 0 = 14, starting with 07 it
    // gives 15 - 1 - 7 = 7.
    const int length = static_cast<int>(pdu.size() / 2) - 1 - serviceCentreOctets;
    // A length below 1 means the first octet claims at least as much as the whole PDU holds,
    // leaving no message to send.
    if (!accepted({length < 1 || length > kMaxTpduOctets
                       ? QStringLiteral("the PDU's length does not fit its service-centre part")
                       : QString()},
                  error)) {
        return nullptr;
    }
    // The prompt has no final result code: reading ends at the prompt itself,
    // and only the prompt lets the PDU follow. Typed after a refusal, the PDU
    // would sit in command mode until the time-out.
    Command announce = make(QStringLiteral("at+cmgs=%1").arg(length), 15, -1);
    // The two patterns differ on purpose: this one also matches an error, so a refusal ends the
    // read at once, while the success pattern accepts the prompt alone, so that refusal still
    // counts as a failure.
    announce->setTerminationRegex(kSmsPromptTerminatorRegex);
    announce->setSuccessRegex(kSmsPromptRegex);
    // The character 0x1A (Ctrl-Z) ends the PDU entry and makes the modem send; without it the
    // modem would keep waiting for more input. The body keeps the basic terminator and succeeds on
    // "OK".
    Command body = make(pdu + QChar(0x1A), 15, -1);
    return KVCompositeATCommand::create({announce, body}, KVCompositeATCommand::kStopAtFirstFailure, false);
}

// The numbers 0 and 1 are the PDU-mode form of the status; text mode expects words instead. As the
// first listing marks messages read, the second can return them again under the same index, so a
// caller should tell messages apart by index.
Composite KVATCommandBasicCommands::readPDUSCommand() {
    return KVCompositeATCommand::create({make(QStringLiteral("at+cmgl=0"), 15, -1),
                                         make(QStringLiteral("at+cmgl=1"), 15, -1)},
                                        KVCompositeATCommand::kStopAtFirstFailure, false);
}

Command KVATCommandBasicCommands::deleteMessageCommand(int index, Error* error) {
    // Both ends are allowed: 0 and 65535 give a command, -1 and 65536 are refused. The index
    // refers to the storage chosen with AT+CPMS.
    if (!accepted({index < 0 || index > kHighestMessageIndex ? QStringLiteral("a message index is 0 to 65535")
                                                             : QString()},
                  error)) {
        return nullptr;
    }
    return make(QStringLiteral("at+cmgd=%1").arg(index), 15, -1);
}
