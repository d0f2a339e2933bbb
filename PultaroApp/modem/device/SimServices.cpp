/*
 * Reads the contract type, SIM files, own number, home zone and phonebook through commands that
 * are waited for, and searches for operators asynchronously. Most methods run a command, pass its
 * response to a parser in `answers`, and on failure return an empty value or leave the stored
 * property as it was. SIM file access takes a select followed by a read that acts on the selected
 * file, so the two must stay together. A contact import is bracketed by
 * initDeviceForContactImport() and endContactImport(), which share the saved character set.
 */
#include "PultaroApp/modem/device/SimServices.h"

#include <QPointer>
#include <QRegularExpression>

#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/CharacterSet.h"
#include "PultaroApp/modem/answers/HomeZoneAnswer.h"
#include "PultaroApp/modem/answers/MsisdnRecord.h"
#include "PultaroApp/modem/answers/PhonebookAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"
#include "PultaroApp/modem/commands/ATArgumentChecks.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/device/CommandChannel.h"
#include "PultaroApp/modem/device/PropertyChange.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

using Commands = KVATCommandBasicCommands;

// Group identifier level 1 says prepaid with this first octet.
constexpr int kPrepaidGroupIdentifier = 0x10;
// The UK contract files, selected by path, and the read of their first octet.
const QString kUKContractFiles[] = {QStringLiteral("00A40804047F436F02"), QStringLiteral("00A40804047F206F38")};
// The read names no file; it acts on whichever one the preceding select made current.
const QString kReadFirstOctet = QStringLiteral("00B0000001");
// READ RECORD 1, absolute mode, with the record's length.
const QString kReadRecordOne = QStringLiteral("00B20104%1");



// The restricted read's data, when the SIM answered with success.
std::optional<QByteArray> restrictedReadData(bool succeeded, const std::shared_ptr<KVATCommand>& command) {
    // A command that ran can still carry a refusal from the SIM, so both the command's result and
    // the SIM's own status are checked. Present but empty data is passed on, and callers treat it
    // separately.
    if (!succeeded) return std::nullopt;
    const auto answer = answers::parseSimAccess(command->response().value_or(QString()));
    if (!answer || !answer->isSuccess()) return std::nullopt;
    return answer->data;
}

// Unlike restrictedReadData(), this keeps answers with an error status, because callers need the
// status bytes, for example to retry with another length.
std::optional<answers::SimAccessResponse> genericAnswer(bool succeeded, const std::shared_ptr<KVATCommand>& command) {
    if (!succeeded) return std::nullopt;
    return answers::parseGenericSimAccess(command->response().value_or(QString()));
}

// 0x91 is also a success: the data is good and the SIM merely has a command of its own waiting.
bool isReadSuccess(const answers::SimAccessResponse& answer) { return answer.sw1 == 0x90 || answer.sw1 == 0x91; }

// "AT+CSCS?" asked once, without retries: a modem that does not know it answers at once.
std::shared_ptr<KVATCommand> characterSetQuery() {
    auto command = KVATCommand::create(QStringLiteral("AT+CSCS?"));
    command->setTimeout(5);
    command->setRetries(0);
    return command;
}

}  // namespace

SimServices::SimServices(const CommandChannel& channel, bool fakePrepay, std::function<QString()> imsi,
                         QObject* parent)
    : QObject(parent), channel_(channel), fakePrepay_(fakePrepay), imsi_(std::move(imsi)) {}

// ---- Contract type ----

void SimServices::setPrepaid(bool prepaid) { changeProperty(this, isPrepaid_, prepaid, &SimServices::isPrepaidChanged); }

void SimServices::updateContractInfo(int zone, const QString& method) {
    // The debug setting wins over every zone, and no command is sent.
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
        default:
            // An unknown zone leaves the stored contract type untouched.
            break;
    }
}

void SimServices::updateDAXContractInfo() {
    const auto command = Commands::readDAXContractInfo();
    const auto data = restrictedReadData(channel_.execute(command), command);
    if (!data) return;
    // Only the first octet counts: data 10 FF is prepaid and 01 FF is postpaid. Empty data from a
    // successful read also means postpaid, whereas a failed read has already returned with the
    // flag unchanged.
    const bool prepaid = !data->isEmpty() && static_cast<uint8_t>(data->front()) == kPrepaidGroupIdentifier;
    LC_LOG_VERBOSE(prepaid ? "SIM DAX PREPAY" : "SIM DAX POSTPAY");
    setPrepaid(prepaid);
}

void SimServices::updateUKContractInfo() {
    // The files are tried in order and the first one with a readable octet decides. If neither can
    // be read, isPrepaid_ keeps its value. The pause comes before each file, the first included.
    for (const QString& select : kUKContractFiles) {
        channel_.scheduler().pause(kContractFilePause);
        const std::optional<QString> answer = readSimFile(select, kReadFirstOctet);
        // The answer is hex text with two characters per octet, so fewer than two means there is
        // no octet to test.
        if (!answer || answer->size() < 2) {
            LC_LOG_VERBOSE("Unable to read sim file");
            continue;
        }
        const QString firstByte = answer->left(2);
        LC_LOG_VERBOSE("Contract info %s first byte %s", qUtf8Printable(*answer), qUtf8Printable(firstByte));
        bool scanned = false;
        const int octet = firstByte.toInt(&scanned, 16);
        if (!scanned) continue;
        // The lowest bit set means postpaid: 0x31 gives 1 and so postpaid, 0x1E gives 0 and so
        // prepaid.
        const bool postpaid = (octet & 0x01) != 0;
        LC_LOG_VERBOSE(postpaid ? "SIM UK POSTPAY" : "SIM UK PREPAY");
        setPrepaid(!postpaid);
        return;
    }
}

void SimServices::updateDEContractInfoWithmethod(const QString& method) {
    QString imsi;
    // The IMSI may not be available yet, so it is asked for up to kContractImsiAttempts times,
    // with a pause after each empty result. This happens before the method is looked at, so a
    // method that needs no IMSI waits too.
    for (int attempt = 0; imsi.isEmpty() && attempt < kContractImsiAttempts; ++attempt) {
        imsi = imsi_ ? imsi_() : QString();
        if (imsi.isEmpty()) channel_.scheduler().pause(kContractImsiPause);
    }
    // A method without the prefix has no test to run and means postpaid.
    if (!method.startsWith(kMatchImsiMethodPrefix)) {
        setPrepaid(false);
        return;
    }
    // Without an IMSI the test can't be decided, so the flag stays as it was rather than turning
    // to postpaid.
    if (imsi.isEmpty()) {
        LC_LOG_VERBOSE("No IMSI for the contract test");
        return;
    }
    // What follows the prefix is the expression itself. The match is not anchored: for IMSI
    // 001010123456789 both "^00101" and "0101" match, so an expression meant for the leading
    // digits needs its own "^".
    const QRegularExpression expression(method.mid(kMatchImsiMethodPrefix.size()));
    if (!expression.isValid()) {
        LC_LOG_WARN("Invalid IMSI expression in the prepay method");
        return;
    }
    setPrepaid(expression.match(imsi).hasMatch());
}

void SimServices::isCRPrepayPostpay() {
    const auto command = Commands::sendPrepayPostpayCR();
    const auto data = restrictedReadData(channel_.execute(command), command);
    if (!data || data->isEmpty()) return;
    // The result is only logged; isPrepaid_ is not touched. An octet other than 10 or 01 logs
    // nothing.
    const QByteArray prepayInfo = data->left(1).toHex().toUpper();
    if (prepayInfo == "10") LC_LOG_VERBOSE("Prepay YES");
    if (prepayInfo == "01") LC_LOG_VERBOSE("Prepay NO");
}

// ---- SIM files ----

std::optional<QString> SimServices::readSimFile(const QString& selectApdu, const QString& readApdu) {
    // The read runs only after a successful select, since otherwise it would return data from
    // whatever file was current before. An empty optional means that either step failed, while an
    // empty string means a successful read without data. Octets 0A FF come back as "0AFF".
    const auto select = Commands::sendReadSimFile_Select(selectApdu);
    const auto selected = genericAnswer(channel_.execute(select), select);
    if (!selected || !answers::isSelectSuccess(*selected)) return std::nullopt;
    LC_LOG_VERBOSE("File Selection succeed");
    const auto read = Commands::sendReadSimFile_Read(readApdu);
    const auto answer = genericAnswer(channel_.execute(read), read);
    if (!answer || !isReadSuccess(*answer)) return std::nullopt;
    const QString data = QString::fromLatin1(answer->data.toHex().toUpper());
    LC_LOG_VERBOSE("raw reponse %s", qUtf8Printable(data));
    return data;
}

// There are three outcomes: none when the SIM answered the select but refused it, an empty string
// when a command or the read failed or the record holds no readable number, and otherwise the
// number.
std::optional<QString> SimServices::readMSISDNFromSIM() {
    const auto select = Commands::send_Select_ReadSimFilePrePayUKCommand();
    const bool selectRan = channel_.execute(select);
    const auto selected = answers::parseGenericSimAccess(select->response().value_or(QString()));
    if (!selectRan || !selected) {
        LC_LOG_VERBOSE("Error in send_Select_ReadSimFilePrePayUKCommand");
        return QString();
    }
    if (!answers::isSelectSuccess(*selected)) return std::nullopt;
    LC_LOG_VERBOSE("File Selection succeed");
    auto read = Commands::send_Read_ReadSimFilePrePayUKCommand();
    auto answer = genericAnswer(channel_.execute(read), read);
    // A SIM that wants the record's exact length says so (0x6C, length).
    if (answer && answer->sw1 == 0x6C && answer->sw2 > 0) {
        // The length goes in as two hex digits: a second status byte of 0x1C turns the template
        // into 00B201041C. The select still holds, so only the read is repeated, and only once.
        read = Commands::sendReadSimFile_Read(kReadRecordOne.arg(answer->sw2, 2, 16, QLatin1Char('0')).toUpper());
        answer = genericAnswer(channel_.execute(read), read);
    }
    if (!answer) {
        LC_LOG_VERBOSE("Error in send_Read_ReadSimFilePrePayUKCommand");
        return QString();
    }
    // This also catches a second wrong-length answer, which has a status but no success.
    if (!isReadSuccess(*answer) || answer->data.isEmpty()) {
        LC_LOG_VERBOSE("Unable to read sim file");
        return QString();
    }
    const auto record = answers::parseMsisdnRecord(answer->data);
    return record ? record->number : QString();
}

std::optional<QString> SimServices::getUICCNumber() {
    const auto command = Commands::sendGetUICCNumber();
    const auto data = restrictedReadData(channel_.execute(command), command);
    if (!data || data->isEmpty()) {
        LC_LOG_VERBOSE("Error reading the UICC number");
        return std::nullopt;
    }
    // The octets are written in the order the SIM stores them, without swapping digits: 98 10
    // becomes "9810".
    return QString::fromLatin1(data->toHex().toUpper());
}

// ---- Home zone ----

bool SimServices::isMultiZoneEnabledSim() {
    const auto command = Commands::sendMultiZoneEnabledSim();
    const auto data = restrictedReadData(channel_.execute(command), command);
    // A failed read counts as no support, so callers can't tell it from a SIM without zones.
    if (!data) return false;
    return answers::isMultiZoneSupport(answers::decodeMultiZoneSupport(QString::fromLatin1(data->toHex().toUpper())));
}

bool SimServices::isMultiZoneEnabled() {
    // -1 stands for not asked yet. The result is kept either way, so a failed read is stored as 0
    // and the SIM is not asked again while that value stands.
    if (multizoneEnabled_ == -1) multizoneEnabled_ = isMultiZoneEnabledSim() ? 1 : 0;
    return multizoneEnabled_ == 1;
}

void SimServices::updateCurrentZone() {
    const auto command = Commands::sendUpdateCurrentZone();
    if (!channel_.execute(command)) return;
    // A key absent from the map yields a null string, which the overload below takes as no zone
    // read. A failed command has already returned and changes nothing.
    const QVariantMap parsed = command->parsedResponse().value_or(QVariantMap());
    updateCurrentZone(parsed.value(QStringLiteral("current_zone_raw")).toString(),
                      parsed.value(QStringLiteral("flags")).toString());
}

void SimServices::applyCurrentZone(bool isHomeZone, const QString& zone) {
    // The zone is stored first, so a listener to isHomeZoneChanged already sees the matching zone.
    changeProperty(this, currentZone_, zone, &SimServices::currentZoneChanged);
    changeProperty(this, isHomeZone_, isHomeZone, &SimServices::isHomeZoneChanged);
}

void SimServices::updateCurrentZone(const QString& zoneRaw, const QString& flags) {
    // The test is for null, not empty: an empty string that was really read goes on to the parser.
    // Here only the home flag is cleared, and currentZone_ keeps its last value.
    if (zoneRaw.isNull() || flags.isNull()) {
        changeProperty(this, isHomeZone_, false, &SimServices::isHomeZoneChanged);
        return;
    }
    const answers::CurrentZone zone = answers::currentZoneFromRecord(zoneRaw, flags);
    applyCurrentZone(zone.isHomeZone, zone.zone);
    // Sent for each home zone record, without comparing it to the previous one.
    if (zone.isHomeZone) emit carrierNameChanged();
}

// ---- Phonebook ----

bool SimServices::initDeviceForContactImport() {
    if (!channel_.execute(Commands::sendSetPhonebookToSim())) {
        LC_LOG_VERBOSE("Error in sendSetPhonebookToSim");
        return false;
    }
    // The character set in force is put back after the import.
    const auto current = characterSetQuery();
    // Cleared first, so that a name from an earlier import can't be restored by mistake. If the
    // query fails or gives no usable name, it stays empty and the import goes on, with nothing to
    // put back.
    characterSetBeforeImport_.clear();
    if (channel_.execute(current)) {
        for (QStringView line : answers::answerLines(current->response().value_or(QString()))) {
            const auto value = answers::valueAfterPrefix(line, u"+CSCS");
            const auto name = value ? answers::unquoted(*value) : std::nullopt;
            // The name is later sent back inside a command, so one that ATCheckText objects to is
            // not kept.
            if (name && !name->isEmpty() && ATCheckText(name->toString()).isEmpty()) {
                characterSetBeforeImport_ = name->toString();
                break;
            }
        }
    }
    // If this fails, the saved name remains, so endContactImport() can still send the earlier
    // character set.
    if (!channel_.execute(Commands::sendSetCodificacionTo(QStringLiteral("UCS2")))) {
        LC_LOG_VERBOSE("Error in sendSetCodificacionTo");
        return false;
    }
    return true;
}

bool SimServices::endContactImport() {
    // With no saved name there is nothing to restore, which counts as success and sends no
    // command.
    if (characterSetBeforeImport_.isEmpty()) return true;
    const bool restored = channel_.execute(Commands::sendSetCodificacionTo(characterSetBeforeImport_));
    if (!restored) LC_LOG_VERBOSE("Error in sendSetCodificacionTo");
    // Forgotten even when restoring failed, so a second call sends nothing and returns true.
    characterSetBeforeImport_.clear();
    return restored;
}

std::optional<QVariantMap> SimServices::getSIMContacts() {
    const auto command = Commands::sendGetPhonebookContacts();
    const auto range = channel_.execute(command)
                           ? answers::parsePhonebookRange(command->response().value_or(QString()))
                           : std::nullopt;
    if (!range) {
        LC_LOG_VERBOSE("Error in sendGetPhonebookContacts");
        return std::nullopt;
    }
    // Both ends come from the modem's answer and can serve as the bounds for getSIMContact().
    return QVariantMap{{QStringLiteral("min"), range->first}, {QStringLiteral("max"), range->last}};
}

std::optional<QString> SimServices::getSIMContact(int first, int last) {
    // Bounds are checked before a command is built. A single entry, such as 5 to 5, is valid; 6 to
    // 5 is not.
    if (first < 0 || last < first || last > answers::kHighestPhonebookIndex) return std::nullopt;
    const auto command = Commands::sendGetPhonebookContact(first, last);
    if (!channel_.execute(command)) return std::nullopt;
    return command->response().value_or(QString());
}

// ---- Operators ----

bool SimServices::sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier, Error* error) {
    const auto command = Commands::sendchangeToCarrierCommand(carrier, error);
    // No command means the carrier was not accepted, and nothing is sent. When the modem refuses a
    // command that was built, the result is also false, but `error` is not filled in here.
    if (!command) return false;
    return channel_.execute(command);
}

void SimServices::searchCarriersWhenFinishedSendSelector(CarrierSearchHandler handler) {
    // The names come in the modem's character set, which is asked first.
    const QPointer<SimServices> self(this);
    channel_.executeAsync(characterSetQuery(), [self, handler](KVATCommand& asked, const QVariantMap& answer) {
        // If this object went away during the first query, the search is not started, but the
        // handler still gets its call, with the character set query as its command and no
        // operators.
        if (!self) {
            handler(asked, std::nullopt);
            return;
        }
        // A modem that doesn't answer the query doesn't stop the search; its names are then read
        // as plain text.
        const auto charset = answers::parseCharacterSet(KVATCommand::responseIn(answer)).value_or(answers::CharacterSet::Text);
        // The inner callback captures only the handler and the character set, so delivering the
        // result doesn't depend on this object.
        self->channel_.executeAsync(
            Commands::searchCarriers(), [handler, charset](KVATCommand& finished, const QVariantMap& result) {
                std::optional<QList<answers::OperatorListEntry>> operators;
                // A failed search leaves `operators` without a value, so the handler can tell it
                // from a list that was read.
                if (finished.isSuccessful()) operators = answers::parseOperatorList(KVATCommand::responseIn(result), charset);
                handler(finished, operators);
            });
    });
}

}  // namespace pn
