/*
 * Turns USSD and SMS requests into commands on the modem's channel and turns the answers back into
 * text or PDUs. A USSD request goes out as text until one is refused; a flag shared by plain codes
 * and operator services then makes later requests go packed. The USSD methods return at once and
 * finish in callbacks that survive this object's destruction, while SIM set-up and the reading of
 * messages wait for the modem.
 */
#include "PultaroApp/modem/device/MessagingService.h"

#include <QPointer>

#include "PultaroApp/modem/answers/MessageListAnswer.h"
#include "PultaroApp/modem/answers/UssdAnswer.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/device/CommandChannel.h"
#include "logcore/LCLogMacros.h"
#include "platform/scheduler/Scheduler.h"

namespace pn {

namespace {

using Commands = KVATCommandBasicCommands;

// The words of the step that refused (e.g. "+CMS ERROR: 500" to the
// announcement): a composite answers only with a successful step's answer.
QVariantMap withRefusal(const KVATCommand& command, QVariantMap result) {
    // True under the error key means success, so such a result passes unchanged.
    if (result.value(KVATCommand::kErrorCodeKey).toBool()) return result;
    const auto* steps = dynamic_cast<const KVCompositeATCommand*>(&command);
    if (!steps) return result;
    // Searching from the last step back finds the latest words. With answers "OK", "+CMS ERROR:
    // 500" and a blank one, the blank is skipped and the second becomes the response. If every
    // step is blank, the result keeps its own response.
    for (auto step = steps->commands().rbegin(); step != steps->commands().rend(); ++step) {
        const QString answer = *step ? (*step)->response().value_or(QString()) : QString();
        if (answer.trimmed().isEmpty()) continue;
        result.insert(KVATCommand::kResponseKey, answer);
        break;
    }
    return result;
}

}  // namespace

MessagingService::MessagingService(const CommandChannel& channel, QObject* parent)
    : QObject(parent), channel_(channel) {}

// ---- USSD ----

bool MessagingService::sendUSSD(const QString& code, USSDAnswerHandler handler, Error* error) {
    // This first command is never sent: building it lets the builder refuse the code and fill in
    // the error. The handler then goes through the scheduler instead of being called from inside
    // this call.
    if (!Commands::sendUSSDCommandWithCode(code, kUSSDWriteText, error)) {
        channel_.scheduler().soon([handler] { handler(std::nullopt); });
        return false;
    }
    sendUSSDCommand(code, shouldUseGSM7USSD_ ? kUSSDWritePacked : kUSSDWriteText, std::move(handler));
    return true;
}

void MessagingService::sendUSSDCommand(const QString& code, int writeEncoding, USSDAnswerHandler handler) {
    // The packed retry in manageUSSDCommand takes the code from this member.
    ussdCommand_ = code;
    const auto command = Commands::sendUSSDCommandWithCode(code, writeEncoding);
    const QPointer<MessagingService> self(this);
    const bool packed = writeEncoding == kUSSDWritePacked;
    channel_.executeAsync(command, [self, packed, handler, code](KVATCommand&, const QVariantMap& result) {
        if (!self) {
            handler(std::nullopt);
            return;
        }
        // A packed request is the last attempt, so its answer is final even when it is a refusal.
        if (packed) {
            self->finishedUSSDCommand(result, handler);
        } else {
            // The code travels with its own request: another may have started meanwhile.
            self->ussdCommand_ = code;
            self->manageUSSDCommand(result, handler);
        }
    });
}

void MessagingService::manageUSSDCommand(const QVariantMap& result, USSDAnswerHandler handler) {
    const QString response = KVATCommand::responseIn(result);
    if (!shouldUseGSM7USSD_ && !answers::ussdRequestRefused(response)) {
        finishedUSSDCommand(result, handler);
        return;
    }
    // The modem takes USSD only packed, now and for the rest of its life.
    shouldUseGSM7USSD_ = true;
    // The retry cannot loop, because the result of a packed request no longer comes through this
    // method.
    sendUSSDCommand(ussdCommand_, kUSSDWritePacked, std::move(handler));
}

void MessagingService::finishedUSSDCommand(const QVariantMap& result, const USSDAnswerHandler& handler) {
    ussdCommand_.clear();
    const auto answer = answers::parseUssdResponse(KVATCommand::responseIn(result));
    // The status is kept even when the answer has no text, so a handler that gets nothing can
    // still ask for it. An unreadable answer resets it to none.
    lastUssdStatus_ = answer ? std::optional<int>(answer->status) : std::nullopt;
    if (!answer || !answer->text) {
        handler(std::nullopt);
        return;
    }
    LC_LOG_VERBOSE("Final ussd %s", answer->text->toUtf8().constData());
    // The way this request was written is read from its own result, since the shared flag may have
    // changed after it was sent.
    const bool packed = result.value(Commands::kWriteEncodingKey).toInt() == kUSSDWritePacked;
    const int dcs = answer->dcs.value_or(kUSSDWriteText);
    // The answer's coding outranks the request's form: a UCS2 answer to a packed request records
    // 72, any other answer to it records 4, and a text request records 15.
    if (answers::ussdAlphabet(dcs) == answers::UssdAlphabet::Ucs2)
        ussdWriteEncoding_ = kUSSDWriteUcs2;
    else
        ussdWriteEncoding_ = packed ? kUSSDWritePacked : kUSSDWriteText;
    // Hexadecimal that can't be read is shown as it came.
    const QString text = answers::decodeUssdText(*answer->text, dcs, packed).value_or(*answer->text);
    handler(text.isEmpty() ? kUSSDDecodingErrorAnswer : text);
}

// ---- Operator USSD services ----

QString MessagingService::parseMobilityPlanResponse(const QString& response, bool packed) {
    // Static, so that a callback can still read an answer after the service is gone.
    const auto answer = answers::parseUssdResponse(response);
    if (!answer || !answer->text) return {};
    const int dcs = answer->dcs.value_or(kUSSDWriteText);
    LC_LOG_VERBOSE("Encoding %d", dcs);
    // A text request's answer is already readable unless it is UCS2, so only packed or UCS2
    // answers are decoded. If decoding fails, the raw text is returned.
    if (!packed && answers::ussdAlphabet(dcs) != answers::UssdAlphabet::Ucs2) return *answer->text;
    return answers::decodeUssdText(*answer->text, dcs, packed).value_or(*answer->text);
}

// The same encoding road as sendUSSD: packed once the modem has refused text,
// and a text request it refuses now goes again packed.
void MessagingService::requestOperatorUSSD(OperatorRequest request, USSDTextHandler handler) {
    // Captured by value, so the callback judges the answer by the form this request really had.
    const bool packed = shouldUseGSM7USSD_;
    const auto command = request(packed);
    const QPointer<MessagingService> self(this);
    channel_.executeAsync(command, [self, packed, request = std::move(request), handler](KVATCommand&,
                                                                                         const QVariantMap& result) {
        const QString response = KVATCommand::responseIn(result);
        // The flag is set before the repeat, so the second pass is packed and cannot come back
        // here. If the service is gone there is no repeat, and the refusal is parsed like any
        // other answer so that the handler still runs.
        if (self && !packed && answers::ussdRequestRefused(response)) {
            self->shouldUseGSM7USSD_ = true;
            self->requestOperatorUSSD(request, handler);
            return;
        }
        handler(parseMobilityPlanResponse(response, packed));
    });
}

void MessagingService::requestMobilityPlanSessionKey(USSDTextHandler handler) {
    // The builder itself serves as the factory: it is called with false for text and, after a
    // refusal, again with true.
    requestOperatorUSSD(&Commands::sendRequestMobilityPlanSessionKey, std::move(handler));
}

void MessagingService::activateMobilityPlanSession(USSDTextHandler handler) {
    requestOperatorUSSD(&Commands::sendactivateMobilityPlanSession, std::move(handler));
}

void MessagingService::requestMobilityPlanSessionStatus(USSDTextHandler handler) {
    requestOperatorUSSD(&Commands::sendrequestMobilityPlanSessionStatus, std::move(handler));
}

void MessagingService::requestBalanceServiceCZ(USSDTextHandler handler) {
    requestOperatorUSSD(&Commands::sendRequestBalanceServiceCZ, std::move(handler));
}

bool MessagingService::requestRechargeServiceCZ(const QString& voucher, USSDTextHandler handler, Error* error) {
    if (!Commands::sendRequestRechargeServiceCZ(voucher, error)) {
        channel_.scheduler().soon([handler] { handler(QString()); });
        return false;
    }
    // The voucher is copied into the factory because the command may have to be built twice, as
    // text and then packed.
    requestOperatorUSSD(
        [voucher](bool packed) { return Commands::sendRequestRechargeServiceCZ(voucher, nullptr, packed); },
        std::move(handler));
    return true;
}

// ---- SMS ----

void MessagingService::initializeSMSDevice() { channel_.execute(Commands::sendInitializeSMSService()); }

bool MessagingService::initializeSIMMemory() {
    if (channel_.execute(Commands::sendInitializeSIMMemory())) return true;
    LC_LOG_VERBOSE("SIM SMS memory initialized failed rery in a seconds ..");
    return false;
}

bool MessagingService::sendPDU(const QString& pdu, CommandResultHandler handler, QVariantMap userInfo, Error* error) {
    const auto command = Commands::sendPDUCommandWithContent(pdu, error);
    // An empty map travels as no user info. The same value goes into the failure result below.
    const std::optional<QVariantMap> info =
        userInfo.isEmpty() ? std::nullopt : std::optional<QVariantMap>(std::move(userInfo));
    if (!command) {
        if (handler) channel_.scheduler().soon([handler, info] { handler(CommandChannel::failedResult(info)); });
        return false;
    }
    command->setUserInfo(info);
    // The finished command is needed besides its result, because withRefusal searches its steps.
    channel_.executeAsync(command, [handler](KVATCommand& done, const QVariantMap& result) {
        if (handler) handler(withRefusal(done, result));
    });
    return true;
}

QStringList MessagingService::readPDUS(const std::function<bool(const QStringList& pdus)>& handOver) {
    const auto listing = Commands::readPDUSCommand();
    channel_.execute(listing);
    // The second step holds the listing, and its success alone decides. A failure elsewhere in the
    // composite does not discard messages already read.
    const std::shared_ptr<KVATCommand>& readMessages = listing->commands().at(1);
    if (!readMessages->isSuccessful()) return {};
    const QList<answers::ListedMessage> messages =
        answers::parseMessageList(readMessages->response().value_or(QString()));
    QStringList pdus;
    for (const auto& message : messages) pdus << message.pdu;
    // With nothing listed, handOver is not called. When it answers false, the PDUs are still
    // returned but stay stored.
    if (pdus.isEmpty() || (handOver && !handOver(pdus))) return pdus;
    // Only what was taken goes; a message the listing did not yield whole stays for a later look.
    for (const auto& message : messages) {
        // The index is the modem's own, not the position in the list. A failed deletion does not
        // stop the others.
        if (!channel_.execute(Commands::deleteMessageCommand(message.index)))
            LC_LOG_VERBOSE("Error deleting the message at %d", message.index);
    }
    return pdus;
}

}  // namespace pn
