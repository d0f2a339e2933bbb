// The SIM-facing services of the modem: the contract type by zone, SIM files
// read with generic or restricted access, the own number, the home zone, the
// SIM phonebook and the operator selection.

#include <QRegularExpression>

#include "PultaroApp/modem/commands/ATArgumentChecks.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/HomeZoneAnswer.h"
#include "PultaroApp/modem/answers/MsisdnRecord.h"
#include "PultaroApp/modem/answers/PhonebookAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"
#include "logcore/LCLogMacros.h"

using Commands = KVATCommandBasicCommands;

namespace {

// Group identifier level 1 says prepaid with this first octet.
constexpr int kPrepaidGroupIdentifier = 0x10;
// The UK contract files, selected by path, and the read of their first octet.
const QString kUKContractFiles[] = {QStringLiteral("00A40804047F436F02"), QStringLiteral("00A40804047F206F38")};
const QString kReadFirstOctet = QStringLiteral("00B0000001");
// READ RECORD 1, absolute mode, with the record's length.
const QString kReadRecordOne = QStringLiteral("00B20104%1");

// The returned bytes live until the end of the full expression. Their constData() can go straight
// into a log call, but the pointer must not be kept.
QByteArray utf8Bytes(const QString& text) { return text.toUtf8(); }

// The restricted read's data, when the SIM answered with success.
std::optional<QByteArray> restrictedReadData(bool succeeded, const std::shared_ptr<KVATCommand>& command) {
    // Callers run the command while passing the first argument, so the response is read here only
    // after execute() has returned.
    if (!succeeded) return std::nullopt;
    const auto answer = pn::answers::parseSimAccess(command->response().value_or(QString()));
    if (!answer || !answer->isSuccess()) return std::nullopt;
    return answer->data;
}

// Unlike restrictedReadData(), this does not judge the status words. An answer with an error
// status still comes back, and callers must test sw1 and sw2 themselves.
std::optional<pn::answers::SimAccessResponse> genericAnswer(bool succeeded,
                                                            const std::shared_ptr<KVATCommand>& command) {
    if (!succeeded) return std::nullopt;
    return pn::answers::parseGenericSimAccess(command->response().value_or(QString()));
}

// 0x91 is a success too: the SIM adds that it has a command of its own waiting. The second status
// byte is not looked at.
bool isReadSuccess(const pn::answers::SimAccessResponse& answer) { return answer.sw1 == 0x90 || answer.sw1 == 0x91; }

}  // namespace

// ---- Contract type ----

void KVWWANDevice::setPrepaid(bool prepaid) { change(isPrepaid_, prepaid, &KVWWANDevice::isPrepaidChanged); }

void KVWWANDevice::updateContractInfo(int zone, const QString& method) {
    // The forced prepaid setting wins over the zone, and no command is sent to the SIM.
    if (fakePrepay_) {
        setPrepaid(true);
        return;
    }
    switch (zone) {
        case kContractZoneUK:
            updateUKContractInfo();
            break;
        case kContractZoneDE:
            updateDEContractInfoWithmethod(method);
            break;
        case kContractZoneDAX:
            updateDAXContractInfo();
            break;
        // An unknown zone leaves the contract type as it was.
        default:
            break;
    }
}

void KVWWANDevice::updateDAXContractInfo() {
    const auto command = Commands::readDAXContractInfo();
    const auto data = restrictedReadData(execute(command), command);
    // A failed read keeps the earlier contract type. A successful read with no data is different:
    // it counts as postpaid below.
    if (!data) return;
    // The empty test must come first, as front() needs at least one byte.
    const bool prepaid = !data->isEmpty() && static_cast<uint8_t>(data->front()) == kPrepaidGroupIdentifier;
    LC_LOG_VERBOSE(prepaid ? "SIM DAX PREPAY" : "SIM DAX POSTPAY");
    setPrepaid(prepaid);
}

void KVWWANDevice::updateUKContractInfo() {
    // The files are tried in order and the first readable octet decides. If neither file gives
    // one, the contract type stays unchanged.
    for (const QString& select : kUKContractFiles) {
        services_.scheduler.pause(kContractFilePause);
        const std::optional<QString> answer = readSimFile(select, kReadFirstOctet);
        // The data is hexadecimal text, so one octet takes two characters.
        if (!answer || answer->size() < 2) {
            LC_LOG_VERBOSE("Unable to read sim file");
            continue;
        }
        const QString firstByte = answer->left(2);
        LC_LOG_VERBOSE("Contract info %s first byte %s", utf8Bytes(*answer).constData(), utf8Bytes(firstByte).constData());
        bool scanned = false;
        const int octet = firstByte.toInt(&scanned, 16);
        if (!scanned) continue;
        // The lowest bit marks postpaid. "01" scans to 1, whose bit is set, so the SIM is
        // postpaid; "10" scans to 16, whose bit is clear, so it is prepaid.
        const bool postpaid = (octet & 0x01) != 0;
        LC_LOG_VERBOSE(postpaid ? "SIM UK POSTPAY" : "SIM UK PREPAY");
        setPrepaid(!postpaid);
        return;
    }
}

void KVWWANDevice::updateDEContractInfoWithmethod(const QString& method) {
    QString imsi = imsi_;
    // A known IMSI skips the loop. Otherwise the SIM is asked up to kContractImsiAttempts times,
    // with a pause after each empty answer, the last included.
    for (int attempt = 0; imsi.isEmpty() && attempt < kContractImsiAttempts; ++attempt) {
        imsi = getTheImsi();
        if (imsi.isEmpty()) services_.scheduler.pause(kContractImsiPause);
    }
    // A method without the prefix means not prepaid, whatever the IMSI and even when there is
    // none.
    if (!method.startsWith(kMatchImsiMethodPrefix)) {
        setPrepaid(false);
        return;
    }
    // Without an IMSI nothing can be matched, so the contract type is left alone and not set to
    // postpaid.
    if (imsi.isEmpty()) {
        LC_LOG_VERBOSE("No IMSI for the contract test");
        return;
    }
    const QRegularExpression expression(method.mid(kMatchImsiMethodPrefix.size()));
    if (!expression.isValid()) {
        LC_LOG_WARN("Invalid IMSI expression in the prepay method");
        return;
    }
    // The pattern may match anywhere in the IMSI unless it carries its own anchors: "99" matches
    // 001990000000001, "^99" does not.
    setPrepaid(expression.match(imsi).hasMatch());
}

void KVWWANDevice::isCRPrepayPostpay() {
    const auto command = Commands::sendPrepayPostpayCR();
    const auto data = restrictedReadData(execute(command), command);
    if (!data || data->isEmpty()) return;
    // One octet becomes two hexadecimal characters, so "10" stands for the byte 0x10. The result
    // is only logged, and isPrepaid_ is not changed.
    const QByteArray prepayInfo = data->left(1).toHex().toUpper();
    if (prepayInfo == "10") LC_LOG_VERBOSE("Prepay YES");
    if (prepayInfo == "01") LC_LOG_VERBOSE("Prepay NO");
}

// ---- SIM files ----

std::optional<QString> KVWWANDevice::readSimFile(const QString& selectApdu, const QString& readApdu) {
    // The selection must come first: the read command names no file and works on the one selected
    // last. A command sent between the two that selects another file would change what is read.
    const auto select = Commands::sendReadSimFile_Select(selectApdu);
    const auto selected = genericAnswer(execute(select), select);
    if (!selected || !pn::answers::isSelectSuccess(*selected)) return std::nullopt;
    LC_LOG_VERBOSE("File Selection succeed");
    const auto read = Commands::sendReadSimFile_Read(readApdu);
    const auto answer = genericAnswer(execute(read), read);
    if (!answer || !isReadSuccess(*answer)) return std::nullopt;
    // Upper-case text with two characters per octet. updateUKContractInfo() relies on this when it
    // takes the first two as the first octet.
    const QString data = QString::fromLatin1(answer->data.toHex().toUpper());
    LC_LOG_VERBOSE("raw reponse %s", utf8Bytes(data).constData());
    return data;
}

// Two kinds of "no number" come back. No value means that the SIM answered the selection but did
// not accept it; an empty string means that a command failed, the record could not be read or it
// held no number.
std::optional<QString> KVWWANDevice::readMSISDNFromSIM() {
    const auto select = Commands::send_Select_ReadSimFilePrePayUKCommand();
    const bool selectRan = execute(select);
    const auto selected = pn::answers::parseGenericSimAccess(select->response().value_or(QString()));
    if (!selectRan || !selected) {
        LC_LOG_VERBOSE("Error in send_Select_ReadSimFilePrePayUKCommand");
        return QString();
    }
    if (!pn::answers::isSelectSuccess(*selected)) return std::nullopt;
    LC_LOG_VERBOSE("File Selection succeed");
    auto read = Commands::send_Read_ReadSimFilePrePayUKCommand();
    auto answer = genericAnswer(execute(read), read);
    // A SIM that wants the record's exact length says so (0x6C, length).
    if (answer && answer->sw1 == 0x6C && answer->sw2 > 0) {
        // The length goes in as two hexadecimal digits: sw2 = 28 gives "1c", and the whole command
        // becomes 00B201041C.
        read = Commands::sendReadSimFile_Read(kReadRecordOne.arg(answer->sw2, 2, 16, QLatin1Char('0')).toUpper());
        // The second answer replaces the first and passes through the same checks below. There is
        // one such repeat, so another 0x6C ends as an unreadable file.
        answer = genericAnswer(execute(read), read);
    }
    if (!answer) {
        LC_LOG_VERBOSE("Error in send_Read_ReadSimFilePrePayUKCommand");
        return QString();
    }
    if (!isReadSuccess(*answer) || answer->data.isEmpty()) {
        LC_LOG_VERBOSE("Unable to read sim file");
        return QString();
    }
    const auto record = pn::answers::parseMsisdnRecord(answer->data);
    return record ? record->number : QString();
}

std::optional<QString> KVWWANDevice::getUICCNumber() {
    const auto command = Commands::sendGetUICCNumber();
    const auto data = restrictedReadData(execute(command), command);
    if (!data || data->isEmpty()) {
        LC_LOG_VERBOSE("Error reading the UICC number");
        return std::nullopt;
    }
    return QString::fromLatin1(data->toHex().toUpper());
}

// ---- Home zone ----

bool KVWWANDevice::isMultiZoneEnabledSim() {
    const auto command = Commands::sendMultiZoneEnabledSim();
    const auto data = restrictedReadData(execute(command), command);
    // A SIM that cannot be read counts as one without multi-zone support.
    if (!data) return false;
    return pn::answers::isMultiZoneSupport(
        pn::answers::decodeMultiZoneSupport(QString::fromLatin1(data->toHex().toUpper())));
}

bool KVWWANDevice::isMultiZoneEnabled() {
    // -1 means not asked yet. After the first call the stored 0 or 1 answers, with no further
    // command to the SIM.
    if (multizoneEnabled_ == -1) multizoneEnabled_ = isMultiZoneEnabledSim() ? 1 : 0;
    return multizoneEnabled_ == 1;
}

void KVWWANDevice::updateCurrentZone() {
    const auto command = Commands::sendUpdateCurrentZone();
    // A failed command keeps the last known zone.
    if (!execute(command)) return;
    const QVariantMap parsed = command->parsedResponse().value_or(QVariantMap());
    // A key that is absent gives a null string, which the overload taking two strings treats as no
    // zone.
    updateCurrentZone(parsed.value(QStringLiteral("current_zone_raw")).toString(),
                      parsed.value(QStringLiteral("flags")).toString());
}

void KVWWANDevice::applyCurrentZone(bool isHomeZone, const QString& zone) {
    // The zone text is set before the flag, so whoever reacts to isHomeZoneChanged already finds
    // the new zone.
    change(currentZone_, zone, &KVWWANDevice::currentZoneChanged);
    change(isHomeZone_, isHomeZone, &KVWWANDevice::isHomeZoneChanged);
}

void KVWWANDevice::updateCurrentZone(const QString& zoneRaw, const QString& flags) {
    // The test is for null, not for empty: an empty but present text still goes to the decoder.
    // When either is null only the flag is cleared, and currentZone_ keeps its text.
    if (zoneRaw.isNull() || flags.isNull()) {
        change(isHomeZone_, false, &KVWWANDevice::isHomeZoneChanged);
        return;
    }
    const pn::answers::CurrentZone zone = pn::answers::currentZoneFromRecord(zoneRaw, flags);
    applyCurrentZone(zone.isHomeZone, zone.zone);
    // The carrier's shown name goes with the zone: its observers refresh.
    if (zone.isHomeZone) emit carrierNameChanged();
}

// ---- Phonebook ----

bool KVWWANDevice::initDeviceForContactImport() {
    if (!execute(Commands::sendSetPhonebookToSim())) {
        LC_LOG_VERBOSE("Error in sendSetPhonebookToSim");
        return false;
    }
    // The character set in force is put back after the import.
    const auto current = KVATCommand::create(QStringLiteral("AT+CSCS?"));
    current->setTimeout(5);
    current->setRetries(0);
    // Cleared before the query, so that if the query fails endContactImport() does not restore a
    // set left from an earlier import.
    characterSetBeforeImport_.clear();
    if (execute(current)) {
        // Lines that do not carry the prefix or a quoted name are passed over. From +CSCS: "GSM"
        // the name GSM is kept.
        for (QStringView line : pn::answers::answerLines(current->response().value_or(QString()))) {
            const auto value = pn::answers::valueAfterPrefix(line, u"+CSCS");
            const auto name = value ? pn::answers::unquoted(*value) : std::nullopt;
            // The name will be put into a command again by endContactImport(), so it is kept only
            // when ATCheckText() returns nothing for it.
            if (name && !name->isEmpty() && pn::ATCheckText(name->toString()).isEmpty()) {
                characterSetBeforeImport_ = name->toString();
                break;
            }
        }
    }
    // UCS2 is set only after the query, which would otherwise report UCS2 as the set to put back.
    // A query that failed does not stop the import.
    if (!execute(Commands::sendSetCodificacionTo(QStringLiteral("UCS2")))) {
        LC_LOG_VERBOSE("Error in sendSetCodificacionTo");
        return false;
    }
    return true;
}

bool KVWWANDevice::endContactImport() {
    // Nothing was remembered, so there is nothing to put back, and that counts as success.
    if (characterSetBeforeImport_.isEmpty()) return true;
    const bool restored = execute(Commands::sendSetCodificacionTo(characterSetBeforeImport_));
    if (!restored) LC_LOG_VERBOSE("Error in sendSetCodificacionTo");
    // Forgotten even when the command failed, so a second call sends nothing and returns true.
    characterSetBeforeImport_.clear();
    return restored;
}

std::optional<QVariantMap> KVWWANDevice::getSIMContacts() {
    const auto command = Commands::sendGetPhonebookContacts();
    const auto range = execute(command)
                           ? pn::answers::parsePhonebookRange(command->response().value_or(QString()))
                           : std::nullopt;
    if (!range) {
        LC_LOG_VERBOSE("Error in sendGetPhonebookContacts");
        return std::nullopt;
    }
    // These are the first and last index of the phonebook, not a count of contacts. They suit the
    // bounds getSIMContact() takes.
    return QVariantMap{{QStringLiteral("min"), range->first}, {QStringLiteral("max"), range->last}};
}

std::optional<QString> KVWWANDevice::getSIMContact(int first, int last) {
    // Both ends are included: 5 to 5 asks for one entry, while 5 to 4 is refused before a command
    // is built.
    if (first < 0 || last < first || last > pn::answers::kHighestPhonebookIndex) return std::nullopt;
    const auto command = Commands::sendGetPhonebookContact(first, last);
    if (!execute(command)) return std::nullopt;
    // The modem's text is returned unparsed. An empty string means that the command worked without
    // a response, unlike no value, which means a refused range or a failure.
    return command->response().value_or(QString());
}

// ---- Operator selection ----

bool KVWWANDevice::sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier, Error* error) {
    const auto command = Commands::sendchangeToCarrierCommand(carrier, error);
    // No command was built from this carrier, so nothing is sent. The error pointer goes only to
    // the builder; when execute() fails below, this method writes nothing to it.
    if (!command) return false;
    return execute(command);
}
